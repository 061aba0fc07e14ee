// The service worker: keeps a copy of the whole site in the browser, so that the page opens,
// plays, loads its levels and opens level links without a network. The build fills in the two
// lines below: the site's files, and a build name taken from their contents. Each build is
// kept under a name of its own: a new one is fetched whole beside the running one and takes
// over once no page of the old one is open, so that no page ever mixes the files of two builds.
"use strict";

const kBuild = "";
const kSiteFiles = [];

// The copies of one place (a site may be served beside others from the same origin).
const kPrefix = "tovalen-site " + self.registration.scope + " ";
const kCache = kPrefix + kBuild;

// The page's one document: an address of the site's folder, whatever its query and hash.
function isPage(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + "index.html";
}

self.addEventListener("install", (event) => {
  // Straight from the server, never from the browser's HTTP cache, which may hold files of
  // an earlier build.
  const requests = kSiteFiles.map((path) => new Request(
      path.split("/").map(encodeURIComponent).join("/"), { cache: "reload" }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(requests)));
});

// A worker takes over once no page of the build before it is open: it then deletes that
// build's copy, and takes the pages opened before any worker was there.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
          .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = request.mode === "navigate" && isPage(url)
        ? await cache.match("index.html")
        : await cache.match(request);
    return kept ?? fetch(request);
  }));
});
