// The service worker: keeps every file of one build in a cache named by the build (the game's
// version and a hash of the files), so a second visit plays offline; a new build fills its own
// cache, then takes over and drops the old.
const BUILD = '__TALVON_BUILD_ID__';
const FILES = ['__TALVON_FILES__'];
const CACHE = `talvon-${BUILD}`;

self.addEventListener('install', (event) => {
  // the files as the server sends them now (revalidated, not taken from the HTTP cache blindly)
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('talvon-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ build: BUILD });
});

// The build's own files from the cache (a page's query, such as ?scene=2, does not matter); the
// rest, and anything missing, from the network.
self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(req, { ignoreSearch: req.mode === 'navigate' });
    return hit || fetch(req);
  }));
});
