// The service worker: keeps a copy of the whole site in the browser, so that the page opens,
// plays, loads its levels and opens level links without a network. The build fills in the two
// lines below: its name, and every file of the site with the SHA-256 of its content.
//
// One build per page: a build is kept only whole and exactly as the build wrote it (a file the
// server answers with other content, as in the middle of an upload, fails the install, and the
// next check for an update tries again). Each build is kept under a name of its own; a new one
// waits beside the running one until no page of the old one is open, or until a page asks for
// it ("Update now"), and then every page of another build is reloaded into it. A page this
// worker did not serve is asked which build it runs: a page of another build is never given
// this build's files.
"use strict";

const kBuild = "";
const kSiteFiles = [];

// The copies of one place (a site may be served beside others from the same origin).
const kPrefix = "tovalen-site " + self.registration.scope + " ";
const kCache = kPrefix + kBuild;
// The ids of the pages of other builds that were open when this build took over, kept beside
// its copy so that the worker still knows them after the browser has stopped and restarted it.
const kOtherPages = kCache + " other pages";
const kOtherPagesEntry = "other-pages";
// How long a page has to say which build it runs; one that does not answer counts as another
// build's.
const kAnswerTime = 3000;

// The page's one document: an address of the site's folder, whatever its query and hash.
function isPage(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + "index.html";
}

function hexadecimal(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// One file of the build, straight from the server (never from the browser's HTTP cache, which
// may hold files of an earlier build), refused unless its content is the build's.
async function fetchOfBuild([path, hash]) {
  const request = new Request(path.split("/").map(encodeURIComponent).join("/"),
                              { cache: "reload" });
  const response = await fetch(request);
  if (!response.ok) throw new Error(path + ": " + response.status);
  const bytes = await response.arrayBuffer();
  if (hexadecimal(await crypto.subtle.digest("SHA-256", bytes)) !== hash) {
    throw new Error(path + " is not the file of build " + kBuild);
  }
  return [request, new Response(bytes, { status: response.status,
                                         statusText: response.statusText,
                                         headers: response.headers })];
}

// Every file is fetched and checked before any is kept, so a refused build leaves nothing.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const files = await Promise.all(kSiteFiles.map(fetchOfBuild));
    const cache = await caches.open(kCache);
    await Promise.all(files.map(([request, response]) => cache.put(request, response)));
  })());
});

// The build a page runs, as the page says it (null when it does not answer in time).
function buildOf(client) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(null), kAnswerTime);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      resolve(typeof event.data === "string" ? event.data : null);
    };
    client.postMessage({ askBuild: kBuild }, [channel.port2]);
  });
}

let otherPages = null;

function otherPagesKept() {
  otherPages ??= caches.open(kOtherPages)
      .then((cache) => cache.match(kOtherPagesEntry))
      .then((kept) => (kept ? kept.json() : []))
      .then((ids) => new Set(ids), () => new Set());
  return otherPages;
}

async function keepOtherPages(ids) {
  otherPages = Promise.resolve(new Set(ids));
  const cache = await caches.open(kOtherPages);
  await cache.put(kOtherPagesEntry, new Response(JSON.stringify(ids)));
}

// Taking over: the copies of other builds are deleted, every open page and worker of the site
// is taken, those of other builds are marked so that they get none of this build's files, and
// every page of another build is told to reload.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const earlier = (await caches.keys())
        .filter((name) => name.startsWith(kPrefix) && !name.startsWith(kCache));
    await Promise.all(earlier.map((name) => caches.delete(name)));
    // Every client of the origin, less those of other sites beside this one. A page says which
    // build it runs; a worker (the checker's) cannot, and is taken for one of the build before
    // this one when there was one, and for one of this build on a first visit.
    const open = (await self.clients.matchAll({ includeUncontrolled: true, type: "all" }))
        .filter((client) => client.url.startsWith(self.registration.scope));
    const workersBuild = earlier.length > 0 ? null : kBuild;
    const builds = await Promise.all(
        open.map((client) => (client.type === "window" ? buildOf(client) : workersBuild)));
    await keepOtherPages(open.filter((client, at) => builds[at] !== kBuild)
        .map((client) => client.id));
    await self.clients.claim();
    for (const client of open) {
      if (client.type === "window") client.postMessage({ running: kBuild });
    }
  })());
});

// "Update now" from a page, sent to this worker while it waits.
self.addEventListener("message", (event) => {
  if (event.data && event.data.update === true) event.waitUntil(self.skipWaiting());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    // A page of another build may load again (into this one), but gets none of its files.
    const navigation = request.mode === "navigate";
    if (!navigation && (await otherPagesKept()).has(event.clientId)) return Response.error();
    const cache = await caches.open(kCache);
    const kept = navigation && isPage(url)
        ? await cache.match("index.html")
        : await cache.match(request);
    return kept ?? fetch(request);
  })());
});
