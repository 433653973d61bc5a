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


self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pizza-') && n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// From a page: take over (at its start, see page.js), or keep the packs of its own screen and
// language, which no list can name beforehand; their names carry their hash, which is checked.
async function keepNamed(names) {
  const cache = await caches.open(VERSION);
  for (const name of names) {
    if (await cache.match(name)) continue;
    const answer = await fetch(name);
    const named = /\.([0-9a-f]{16})\.[a-z]+$/.exec(name);
    const got = hex(await crypto.subtle.digest('SHA-256', await answer.clone().arrayBuffer()));
    if (!answer.ok || !named || !got.startsWith(named[1])) throw new Error(`${name} is not this version's`);
    await cache.put(name, answer);
  }
}
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') return self.skipWaiting();
  const keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  const answer = (text) => event.ports[0] && event.ports[0].postMessage(text);
  event.waitUntil(keepNamed(keep).then(() => answer('kept'), (err) => answer('cannot keep the packs: ' + err)));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The page's options (?start=...) do not make another page.
  event.respondWith(caches.open(VERSION)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
