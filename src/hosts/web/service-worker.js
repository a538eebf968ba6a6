"use strict";
// The page's service worker, registered only when the page is served over http(s), so that the
// game plays with the network off after the first visit. It keeps one copy of the build it
// belongs to, known whole: at install it takes each file of the build's list below (written
// by assemble_page.mjs) and keeps it only if its size and SHA-256 are the list's; a file that
// is not fails the install, and the copy kept before stays. Nothing else is ever kept.
// The page comes from the network first, past the HTTP cache, so a new build shows on the next
// visit; the kept copy answers when the network fails or answers with something that is not
// a whole page of a build (an error, a server's folder listing, a damaged copy of this build).
// The program's parts carry their digest in their names: the kept copy answers for them.
/* the build */
const CacheName = "vestrel-" + Build.version;
const Scope = new URL("./", self.location).pathname;
const Kept = new Map(Build.files.map(file => [file.url, file]));

const hex = buffer => Array.from(new Uint8Array(buffer), byte => byte.toString(16).padStart(2, "0")).join("");
async function isWhole(bytes, file) {
  return bytes.byteLength === file.size && hex(await crypto.subtle.digest("SHA-256", bytes)) === file.sha256;
}

// A file of the list, whole, as a response to keep. The program's parts (their names never
// change their bytes) may come from the HTTP cache, where the page's own download left them;
// the rest is asked of the server again (a "304 Not Modified" costs no download). The page is
// asked for as "./" first, the address a visit and the manifest's start use, whose copy the
// HTTP cache holds.
async function fetchWhole(file) {
  const tries = /^vestrel-[0-9a-f]{16}\./.test(file.url) ? [[file.url, "force-cache"], [file.url, "reload"]]
    : file.url === "index.html" ? [["./", "no-cache"], [file.url, "no-cache"], [file.url, "reload"]]
      : [[file.url, "no-cache"], [file.url, "reload"]];
  let problem = "";
  for (const [url, cache] of tries) {
    try {
      const response = await fetch(url, { cache });
      if (!response.ok) {
        problem = `status ${response.status}`;
        continue;
      }
      const bytes = await response.arrayBuffer();
      if (await isWhole(bytes, file))
        return new Response(bytes, { headers: { "Content-Type": response.headers.get("Content-Type") || "" } });
      problem = `${bytes.byteLength} bytes, not the build's ${file.size}, or other bytes`;
    } catch (error) {
      problem = error.message;
    }
  }
  throw new Error(`${file.url}: ${problem}`);
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    try {
      for (const file of Build.files) {
        if (!(await cache.match(file.url))) await cache.put(file.url, await fetchWhole(file));
      }
    } catch (error) {
      // Half a copy is no copy: the one kept before (if any) stays.
      await caches.delete(CacheName);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith("vestrel-") && name !== CacheName)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Whether the network's page is a whole page of a build: this build's page exactly, or the
// page of another build (which its own worker checks).
async function isBuildPage(response) {
  const bytes = await response.arrayBuffer();
  const text = new TextDecoder().decode(bytes);
  const version = /<meta name="vestrel-build" content="([0-9a-f]+)">/.exec(text);
  if (!version || !/<\/html>\s*$/.test(text)) return false;
  return version[1] !== Build.version || isWhole(bytes, Kept.get("index.html"));
}

async function page(request) {
  try {
    const response = await fetch(request.url, { cache: "no-cache", credentials: "same-origin" });
    if (response.ok && await isBuildPage(response.clone())) return response;
  } catch (error) {
    // The network is off or the server gone: the kept page answers.
  }
  const kept = await caches.match("index.html", { cacheName: CacheName });
  return kept || Response.error();
}

async function part(request, name) {
  const kept = await caches.match(name, { cacheName: CacheName });
  return kept || fetch(request);
}

self.addEventListener("fetch", event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin || !url.pathname.startsWith(Scope)) return;
  const name = url.pathname.slice(Scope.length);
  // "./", "index.html" and the page with a query (?without=FILE) are the one page.
  if (name === "" || name === "index.html") {
    event.respondWith(page(request));
  } else if (Kept.has(name) && url.search === "") {
    event.respondWith(part(request, name));
  }
});
