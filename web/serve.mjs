// Serves a folder on 127.0.0.1: node serve.mjs FOLDER [PORT]. Port 0 takes any free port. Prints
// the address to open once it listens. No request can stop it: a bad address is 400, a file
// that cannot be read 500.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".bmp": "image/bmp",
  ".txt": "text/plain; charset=utf-8",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// The page's policy (index.html carries it too, for any other host): nothing but the page's own
// files, no inline script or style, and the page in no one's frame.
export const kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' data:; " +
    "style-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; " +
    "form-action 'none'";

const kHeaders = {
  "Content-Security-Policy": kContentSecurityPolicy,
  "X-Content-Type-Options": "nosniff",
  "Cache-Control": "no-cache",
};

function fail(response, status) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  response.writeHead(status, kHeaders).end();
}

// The file a request's path names under root: {path, size}, or {status} when there is none to
// give. Only plain files are served: a folder gives its index.html.
function fileFor(root, request) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes("\0")) return { status: 400 };
  let path = normalize(join(root, name));
  if (path !== root && !path.startsWith(root + sep)) return { status: 403 };
  try {
    if (statSync(path).isDirectory()) path = join(path, "index.html");
    const status = statSync(path);
    return status.isFile() ? { path, size: status.size } : { status: 404 };
  } catch {
    return { status: 404 };
  }
}

export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const found = fileFor(root, request);
    if (found.status) {
      fail(response, found.status);
      return;
    }
    // The headers wait for the first bytes, so that a file that cannot be read is a 500; a read
    // that fails later cuts the answer short.
    const file = createReadStream(found.path);
    let started = false;
    const start = () => {
      if (started) return;
      started = true;
      response.writeHead(200, {
        ...kHeaders,
        "Content-Type": kTypes[extname(found.path)] || "application/octet-stream",
        "Content-Length": found.size,
      });
    };
    file.on("data", (chunk) => {
      start();
      if (!response.write(chunk)) file.pause();
    });
    response.on("drain", () => file.resume());
    file.on("end", () => {
      start();
      response.end();
    });
    file.on("error", () => fail(response, 500));
    response.on("close", () => file.destroy());
  });
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  return new Promise((done) => {
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] ?? 8080);
  const server = await serve(folder, port);
  console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/`);
}
