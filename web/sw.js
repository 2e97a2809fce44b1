// Keeps the whole site in the browser's cache so that Tavorin starts without a network once it
// has been loaded. The build writes the site's digest into the cache name: a new build is a new
// service worker, which caches the new files and drops the old ones.
'use strict';

const kCache = 'tavorin-@SITE_DIGEST@';
// What the program cannot start without: without one of them no offline copy is made (and the
// copy there is stays).
const kFiles = [
  './',
  'index.html',
  'start.js',
  'tavorin_page.js',
  'screen_reader.js',
  'touch.js',
  'progress_store.js',
  'tavorin.js',
  'tavorin.wasm',
  'manifest.webmanifest',
  'icon.svg',
  'icon-192.png',
  'icon-512.png',
];
// What a site may go without, as the native program goes without it: the splash picture.
const kOptionalFiles = ['TAVORIN.DRV'];

// Each file as the server has it now, never from the browser's HTTP cache: a host that lets
// browsers keep its files for a while would otherwise hand the new worker the old ones.
async function fetchFresh(file) {
  return fetch(new Request(file, { cache: 'reload' }));
}

async function install() {
  const cache = await caches.open(kCache);
  const store = async (file, optional) => {
    const response = await fetchFresh(file).catch((error) => {
      if (optional) {
        return null;
      }
      throw error;
    });
    if (response !== null && response.ok) {
      await cache.put(file, response);
    } else if (!optional) {
      throw new Error(`${file}: ${response.status}`);
    }
  };
  try {
    await Promise.all([
      ...kFiles.map((file) => store(file, false)),
      ...kOptionalFiles.map((file) => store(file, true)),
    ]);
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name))),
      )
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(event.request)),
  );
});
