// The page's server: every file with its type and the page's security headers, and no request
// that stops it (a bad address, a file that cannot be read, a request that is not HTTP).
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { kContentSecurityPolicy, serve } from "../../web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

// A raw request on a socket of its own: the status line the server answers with.
function rawRequest(port, text) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(text));
    let reply = "";
    socket.on("data", (chunk) => {
      reply += chunk;
    });
    socket.on("end", () => resolve(reply.split("\r\n")[0]));
    socket.on("error", reject);
  });
}

test("the server answers every request, however bad, and keeps serving", async () => {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-serve-"));
  writeFileSync(join(folder, "index.html"), "<p>page</p>");
  writeFileSync(join(folder, "a.txt"), "text");
  writeFileSync(join(folder, "game.wasm"), "\0asm");
  mkdirSync(join(folder, "empty"));
  // Reading the process's memory from its start fails with an input/output error.
  symlinkSync("/proc/self/mem", join(folder, "unreadable.txt"));
  const server = await serve(folder, 0);
  const address = `http://127.0.0.1:${server.address().port}`;
  try {
    const kCases = [
      { path: "/", status: 200, type: "text/html; charset=utf-8" },
      { path: "/a.txt", status: 200, type: "text/plain; charset=utf-8", body: "text" },
      { path: "/game.wasm", status: 200, type: "application/wasm" },
      { path: "/%zz", status: 400 },
      { path: "/%E0%A4%A", status: 400 },
      { path: "/a.txt%00", status: 400 },
      { path: "/unreadable.txt", status: 500 },
      { path: "/empty/", status: 404 },
      { path: "/missing.txt", status: 404 },
      { path: "/..%2f..%2fetc%2fpasswd", status: 403 },
    ];
    for (const c of kCases) {
      const response = await fetch(address + c.path);
      assert.equal(response.status, c.status, c.path);
      assert.equal(response.headers.get("content-security-policy"), kContentSecurityPolicy, c.path);
      assert.equal(response.headers.get("x-content-type-options"), "nosniff", c.path);
      if (c.type) assert.equal(response.headers.get("content-type"), c.type, c.path);
      if (c.body) assert.equal(await response.text(), c.body, c.path);
    }
    assert.equal(await rawRequest(server.address().port, "NOT HTTP AT ALL\r\n\r\n"),
                 "HTTP/1.1 400 Bad Request");
    assert.equal((await fetch(address + "/a.txt")).status, 200);
  } finally {
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the page carries the server's security policy itself, for any other host", () => {
  const page = readFileSync(join(root, "web/index.html"), "utf8");
  const match = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(page);
  assert.ok(match, "no policy in index.html");
  assert.equal(match[1], kContentSecurityPolicy);
});
