// Serves a folder on 127.0.0.1: node serve.mjs FOLDER [PORT]. Port 0 takes any free port. Prints
// the address to open once it listens. No request can stop it: a bad address is 400, a name too
// long for the file system 404, a file that cannot be read 500; and no client can take all its
// connections: each address holds at most kConnectionsPerClient at once, and a request must be
// sent whole within a time limit.
import { closeSync, constants, createReadStream, fstatSync, openSync, realpathSync } from "node:fs";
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

// What the file system says of a name that names no file: none there, a folder on the way that is
// not one, a loop of links, or a name longer than it takes.
const kNotFound = ["ENOENT", "ENOTDIR", "ELOOP", "ENAMETOOLONG"];

// The most connections one client address may hold at once: the page's browser opens six, and
// a few pages or tabs at once stay well under it. A connection beyond it is closed at once, so
// that no client can take every file descriptor of the server and leave others unanswered.
export const kConnectionsPerClient = 32;
// How long a client has to send a request's headers, and the whole request.
const kHeadersTime = 10000;
const kRequestTime = 20000;
// How long a connection refused with an answer stays open for the client to read it.
const kClosingTime = 1000;

// Whether a real path (links followed) lies in the real root.
function inside(root, path) {
  return path === root || path.startsWith(root + sep);
}

// The file a request's path names under root, opened: {fd, path (as named), size}, or {status}
// when there is none to give. Only plain files are served: a folder gives its index.html. A file
// whose real path leaves root, through a link, is not found. The size is the opened file's, and
// it is opened without waiting, so a FIFO put in its place cannot hold the server up.
function fileFor(root, request) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes("\0")) return { status: 400 };
  let path = normalize(join(root, name));
  if (!inside(root, path)) return { status: 403 };
  let fd = -1;
  try {
    let real = realpathSync(path);
    if (!inside(root, real)) return { status: 404 };
    fd = openSync(real, constants.O_RDONLY | constants.O_NONBLOCK);
    let status = fstatSync(fd);
    if (status.isDirectory()) {
      closeSync(fd);
      fd = -1;
      path = join(path, "index.html");
      real = realpathSync(join(real, "index.html"));
      if (!inside(root, real)) return { status: 404 };
      fd = openSync(real, constants.O_RDONLY | constants.O_NONBLOCK);
      status = fstatSync(fd);
    }
    if (!status.isFile()) {
      closeSync(fd);
      return { status: 404 };
    }
    // The type is that of the name asked for, wherever a link inside the folder leads.
    return { fd, path, size: status.size };
  } catch (error) {
    if (fd >= 0) closeSync(fd);
    return { status: kNotFound.includes(error.code) ? 404 : 500 };
  }
}

// Serves folder on port of 127.0.0.1; resolves to the server once it listens. times may shorten
// the limits for a request's headers and for the whole request ({headers, request}, in ms).
export function serve(folder, port = 0, times = {}) {
  const root = realpathSync(resolve(folder));
  const requestTime = times.request ?? kRequestTime;
  const server = createServer({
    headersTimeout: times.headers ?? kHeadersTime,
    requestTimeout: requestTime,
    // How often the limits are looked at.
    connectionsCheckingInterval: Math.min(1000, requestTime),
  }, (request, response) => {
    const found = fileFor(root, request);
    if (found.status) {
      fail(response, found.status);
      return;
    }
    // The headers wait for the first bytes, so that a file that cannot be read is a 500; a read
    // that fails later cuts the answer short. Exactly the size announced is read, however the
    // file grows meanwhile; a file that shrinks cuts the answer short.
    const headers = {
      ...kHeaders,
      "Content-Type": kTypes[extname(found.path)] || "application/octet-stream",
      "Content-Length": found.size,
    };
    if (found.size === 0) {
      closeSync(found.fd);
      response.writeHead(200, headers).end();
      return;
    }
    const file = createReadStream(null, { fd: found.fd, start: 0, end: found.size - 1 });
    let sent = 0;
    file.on("data", (chunk) => {
      if (sent === 0) response.writeHead(200, headers);
      sent += chunk.length;
      if (!response.write(chunk)) file.pause();
    });
    response.on("drain", () => file.resume());
    file.on("end", () => {
      if (sent === found.size) response.end();
      else fail(response, 500);
    });
    file.on("error", () => fail(response, 500));
    response.on("close", () => file.destroy());
  });
  const connections = new Map();
  server.on("connection", (socket) => {
    const client = socket.remoteAddress;
    const held = connections.get(client) ?? 0;
    if (held >= kConnectionsPerClient) {
      socket.destroy();
      return;
    }
    connections.set(client, held + 1);
    socket.on("close", () => {
      const left = connections.get(client) - 1;
      if (left === 0) connections.delete(client);
      else connections.set(client, left);
    });
  });
  // A request that is not HTTP, or not sent whole in time, is answered 400 and its connection
  // closed, whether or not the client reads the answer.
  server.on("clientError", (error, socket) => {
    if (socket.writable) {
      socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      setTimeout(() => socket.destroy(), kClosingTime).unref();
    } else {
      socket.destroy();
    }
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
