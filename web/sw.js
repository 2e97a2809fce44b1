// Keeps the whole site in the browser's cache so that Tavorin starts without a network once it
// has been loaded. The build writes the site's digest into the cache name: a new build is a new
// service worker, which caches the new files and drops the old ones.
'use strict';

const kCache = 'tavorin-@SITE_DIGEST@';
const kFiles = [
  './', 'index.html', 'start.js', 'tavorin_page.js', 'progress_store.js', 'tavorin.js', 'tavorin.wasm', 'TAVORIN.DRV',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
