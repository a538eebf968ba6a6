"use strict";
// The page's service worker, registered only when the page is served over http(s): it keeps
// the page (the program and its pack are inside it), the manifest and the icons, so that the
// game plays with the network off after the first visit. The network comes first, so a new
// build shows as soon as it is served; the kept copy answers when the network fails.
const CacheName = "vestrel-1";
const Files = ["./", "index.html", "manifest.webmanifest", "icons/vestrel-64.png", "icons/vestrel-128.png",
  "icons/vestrel-256.png"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CacheName).then(cache => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name !== CacheName).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(response => {
    // A page asked with a query (?without=FILE) is the same page: only the plain one is kept.
    if (response.ok && new URL(request.url).search === "") {
      const copy = response.clone();
      event.waitUntil(caches.open(CacheName).then(cache => cache.put(request, copy)));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true })
    .then(kept => kept || (request.mode === "navigate" ? caches.match("./") : Response.error()))));
});
