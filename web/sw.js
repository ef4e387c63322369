// Claw Ward offline: every file of one build in one cache named after that build. The page's
// files all come from the same cache, so an old game never runs against new content; a new
// build (a new name here) fills its own cache, then the old ones are dropped.
'use strict';
const CACHE = 'clawward-@CLAWWARD_BUILD_VERSION@';
const FILES = ['./', 'index.html', 'clawward.js', 'clawward.wasm', 'clawward.data',
               'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('clawward-') && n !== CACHE)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
