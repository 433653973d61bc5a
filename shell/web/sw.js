// The offline copy: every file of the game is cached on the first visit, and every request is
// answered from the cache first, so that with no network a reload plays the whole game. The
// build fills in the list and a version named by the files' contents; a new version replaces the
// old cache when it takes over.
'use strict';
const VERSION = 'pizza-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own language's packs, which no list can name beforehand.
self.addEventListener('message', (event) => {
  const keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  const answer = (text) => event.ports[0] && event.ports[0].postMessage(text);
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(keep))
    .then(() => answer('kept'), (err) => answer('cannot keep the language: ' + err)));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page's options (?start=...) do not make another page.
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
