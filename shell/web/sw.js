// The offline copy: every file of one version of the game is kept, and every request is
// answered from it first, so that with no network a reload plays the whole game. The build fills
// in the version and each file with the hash of its bytes.
// A new version is fetched past the browser's HTTP cache and each file checked against its hash,
// so the copy never keeps an old file under the new version's name (a mixed or half-done deploy
// fails the install, and the next visit tries again). It waits while a page of the old version
// runs; the page tells it to take over at its next start, before it loads any file of the game.
'use strict';
const VERSION = 'pizza-@VERSION@';
const FILES = @FILES@;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

async function keep() {
  const cache = await caches.open(VERSION);
  try {
    // A hashed name's bytes never change, so the page's own download of it serves (no second
    // download); every other file is asked of the server again.
    const fetchChecked = async (name, hash, mode) => {
      const answer = await fetch(new Request(name, { cache: mode }));
      if (!answer.ok) throw new Error(`${name}: ${answer.status}`);
      const got = hex(await crypto.subtle.digest('SHA-256', await answer.clone().arrayBuffer()));
      return got === hash ? answer : null;
    };
    const answers = await Promise.all(FILES.map(async ([name, hash]) => {
      const hashed = name.includes(hash.slice(0, 16));
      const answer = (hashed && await fetchChecked(name, hash, 'default')) || await fetchChecked(name, hash, 'reload');
      if (!answer) throw new Error(`${name} is not this version's`);
      return [name, answer];
    }));
    for (const [name, answer] of answers) await cache.put(name, answer);
  } catch (err) {
    await caches.delete(VERSION);
    throw err;
  }
  // The first version has no page of another to wait for.
  if (!self.registration.active) await self.skipWaiting();
}

self.addEventListener('install', (event) => event.waitUntil(keep()));

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pizza-') && n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page's options (?start=...) do not make another page.
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
