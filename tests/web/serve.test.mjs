// The page's server: every file with its type and the page's security headers, and no request
// that stops it (a bad address, a file that cannot be read, a request that is not HTTP).
import assert from "node:assert/strict";
import {
  appendFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync,
  writeFileSync,
} from "node:fs";
import { spawn } from "node:child_process";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { kConnectionsPerClient, kContentSecurityPolicy, serve } from "../../web/serve.mjs";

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
  // Outside the folder: the process's memory, whose read fails, is refused before any read.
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
      { path: "/unreadable.txt", status: 404 },
      { path: "/empty/", status: 404 },
      { path: "/missing.txt", status: 404 },
      { path: "/..%2f..%2fetc%2fpasswd", status: 403 },
      // Names too long for the file system: the whole path, and one part of it.
      { path: "/" + "a".repeat(5000), status: 404 },
      { path: "/" + "b/".repeat(2500) + "a.txt", status: 404 },
      { path: "/" + "c".repeat(300) + ".txt", status: 404 },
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

// A server on the folder for the test's body, closed and the folder removed afterwards.
async function withServer(folder, body) {
  const server = await serve(folder, 0);
  try {
    await body(`http://127.0.0.1:${server.address().port}`, server.address().port);
  } finally {
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
  }
}

test("a file the server may not open is a 500 (a write-only kernel attribute, where there is one)", async (t) => {
  // A write-only attribute of the kernel's, which not even root may open for reading.
  const kernel = "/sys/bus/pci";
  if (!existsSync(join(kernel, "rescan"))) {
    t.skip(`no ${kernel}/rescan on this machine`);
    return;
  }
  await withServer(kernel, async (address) => {
    assert.equal((await fetch(address + "/rescan")).status, 500);
  });
});

test("no file whose real path leaves the folder is served, through any link", async () => {
  const outside = mkdtempSync(join(tmpdir(), "tovalen-outside-"));
  const folder = mkdtempSync(join(tmpdir(), "tovalen-serve-"));
  writeFileSync(join(outside, "secret.txt"), "secret");
  writeFileSync(join(outside, "index.html"), "<p>outside</p>");
  writeFileSync(join(folder, "a.txt"), "text");
  mkdirSync(join(folder, "inner"));
  symlinkSync(join(outside, "secret.txt"), join(folder, "secret.txt"));
  symlinkSync(outside, join(folder, "out"));
  symlinkSync(join(outside, "index.html"), join(folder, "inner", "index.html"));
  symlinkSync(join(folder, "a.txt"), join(folder, "inner", "a.txt"));
  symlinkSync("../a.txt", join(folder, "inner", "relative.txt"));
  try {
    await withServer(folder, async (address) => {
      const kCases = [
        { path: "/secret.txt", status: 404 },
        { path: "/out/secret.txt", status: 404 },
        { path: "/out/", status: 404 },
        { path: "/inner/", status: 404 },
        { path: "/inner/a.txt", status: 200, body: "text" },
        { path: "/inner/relative.txt", status: 200, body: "text" },
      ];
      for (const c of kCases) {
        const response = await fetch(address + c.path);
        assert.equal(response.status, c.status, c.path);
        const body = await response.text();
        if (c.body) assert.equal(body, c.body, c.path);
        assert.doesNotMatch(body, /secret|outside/, c.path);
      }
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  }
});

// A raw GET whose answer is read in two parts: handed the first data, `between` runs before the
// rest is read, with the server held back meanwhile by the unread data. Resolves to the
// announced length and the body received.
function getInTwoParts(port, path, between) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => {
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    });
    const chunks = [];
    let first = true;
    socket.on("data", (chunk) => {
      chunks.push(chunk);
      if (!first) return;
      first = false;
      socket.pause();
      Promise.resolve(between()).then(() => socket.resume(), reject);
    });
    socket.on("end", () => {
      const reply = Buffer.concat(chunks);
      const headEnd = reply.indexOf("\r\n\r\n");
      const head = reply.subarray(0, headEnd).toString();
      const length = /\r\ncontent-length: *([0-9]+)/i.exec(head);
      resolve({ head, length: length ? Number(length[1]) : null, body: reply.subarray(headEnd + 4) });
    });
    socket.on("error", reject);
  });
}

test("a file that grows while it is sent is sent at the length announced, as it was", async () => {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-serve-"));
  // Far more than the system's socket buffers hold, so the server is still reading the file
  // when the first bytes arrive.
  const original = Buffer.alloc(24 * 1024 * 1024, "a");
  writeFileSync(join(folder, "big.bin"), original);
  try {
    await withServer(folder, async (address, port) => {
      const reply = await getInTwoParts(port, "/big.bin", () => {
        appendFileSync(join(folder, "big.bin"), Buffer.alloc(4 * 1024 * 1024, "b"));
      });
      assert.match(reply.head, /^HTTP\/1\.1 200 /);
      assert.equal(reply.length, original.length);
      assert.equal(reply.body.length, original.length);
      assert.ok(reply.body.equals(original), "the body is not the file as announced");
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// Connections from the address from that send the start of a request and never the rest (but
// read what the server answers); resolves once each is open or refused, to { closed() (how many
// the server has closed so far), end() }.
async function halfSentRequests(port, from, count) {
  const sockets = [];
  let closed = 0;
  await Promise.all(Array.from({ length: count }, () => new Promise((settled) => {
    const socket = connect({ port, host: "127.0.0.1", localAddress: from }, () => {
      socket.write("GET /a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n");
      settled();
    });
    socket.resume();
    socket.on("error", settled);
    socket.on("close", () => {
      ++closed;
      settled();
    });
    sockets.push(socket);
  })));
  return { closed: () => closed, end: () => sockets.forEach((socket) => socket.destroy()) };
}

// Polls until test() holds, failing with what() after the deadline.
async function until(test, what, deadline = 20000) {
  const end = Date.now() + deadline;
  while (!test()) {
    if (Date.now() > end) assert.fail(what());
    await new Promise((done) => setTimeout(done, 50));
  }
}

test("a client holding thousands of half-sent requests leaves a server of 256 files answering others", async () => {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-serve-"));
  writeFileSync(join(folder, "a.txt"), "text");
  // The server in a process of its own, allowed 256 open files.
  const server = spawn("bash", ["-c", 'ulimit -n 256 && exec node "$0" "$1" 0',
                                join(root, "web/serve.mjs"), folder],
                       { stdio: ["ignore", "pipe", "inherit"] });
  let held = null;
  try {
    const port = await new Promise((resolve, reject) => {
      let printed = "";
      server.stdout.on("data", (chunk) => {
        printed += chunk;
        const match = /127\.0\.0\.1:([0-9]+)\//.exec(printed);
        if (match) resolve(Number(match[1]));
      });
      server.on("exit", (status) => reject(new Error("the server ended: " + status)));
    });
    // Another address of the machine's own: the server sees it as another client.
    held = await halfSentRequests(port, "127.0.0.2", 3000);
    const response = await fetch(`http://127.0.0.1:${port}/a.txt`,
                                 { signal: AbortSignal.timeout(10000) });
    assert.equal(response.status, 200);
    assert.equal(await response.text(), "text");
    await until(() => held.closed() >= 3000 - kConnectionsPerClient,
                () => `the server closed ${held.closed()} of 3000 connections, not all but ` +
                      `${kConnectionsPerClient}`);
  } finally {
    held?.end();
    server.kill();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a request not sent whole within the time limit is closed", async () => {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-serve-"));
  writeFileSync(join(folder, "a.txt"), "text");
  const server = await serve(folder, 0, { headers: 500, request: 1000 });
  const held = await halfSentRequests(server.address().port, "127.0.0.1", 10);
  try {
    await until(() => held.closed() === 10,
                () => `${10 - held.closed()} of 10 half-sent requests are still open`);
    assert.equal((await fetch(`http://127.0.0.1:${server.address().port}/a.txt`)).status, 200);
  } finally {
    held.end();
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
