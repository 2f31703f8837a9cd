// Offline use: after the first visit the app and its library come from this
// cache when the network is away. Online, files come from the network (so a
// rebuilt app or library shows at once) and refresh the cache. The
// connectivity probe always goes to the network.

const appVersion = "dev";  // replaced by the build with a hash of the app's files
const cacheName = `beltsim-${appVersion}`;
// The sound files keep a cache of their own, from one build to the next: the
// page's fetch worker fills it as the sounds load on the first visit, so that
// installing doesn't fetch them all again while the toy is played. Named in
// main.js too.
const soundCacheName = 'beltsim-library';
const libraryBase = new URL('library/', self.registration.scope);
const isSoundFile = (url) => url.pathname.startsWith(libraryBase.pathname) && !url.pathname.endsWith('.json');
const appFiles = [
  './', 'index.html', 'style.css', 'boot.js', 'main.js', 'audio.js', 'ads.js', 'net.js', 'stage.js', 'painter.js', 'draw-worker.js', 'fetch-worker.js',
  'trace.js', 'settings.js', 'sheet.js', 'packs.js', 'unzip.js', 'beat.js', 'record.js',
  'beltsim.js', 'beltsim.wasm', 'settings.json', 'manifest.webmanifest',
  'icons/icon-180.png', 'icons/icon-192.png', 'icons/icon-512.png',
];

async function cacheLibrary(cache) {
  const manifestUrl = new URL('manifest.json', libraryBase);
  const response = await fetch(manifestUrl);
  if (!response.ok) return;
  const manifest = await response.clone().json();
  await cache.put(manifestUrl, response);
  // The module's compact core of the manifest, where the library has one.
  const coreUrl = new URL('core.json', libraryBase);
  const core = await fetch(coreUrl).catch(() => null);
  if (core && core.ok) await cache.put(coreUrl, core);
  const sounds = await caches.open(soundCacheName);
  const kept = new Set((await sounds.keys()).map((r) => r.url));
  const missing = [...new Set((manifest.sounds || []).map((s) => s.file).filter(Boolean))]
    .map((f) => new URL(f, libraryBase)).filter((url) => !kept.has(url.href));
  // What the page didn't cache as it loaded (all of it when it couldn't),
  // fetched while the toy is played: a few at a time with a rest between, so
  // that the browser's own threads, which carry the taps to the page, are
  // never busy with them for long.
  const batch = 8;
  for (let i = 0; i < missing.length; i += batch) {
    if (i > 0) await new Promise((resolve) => setTimeout(resolve, 50));
    await sounds.addAll(missing.slice(i, i + batch));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(appFiles);
    await cacheLibrary(cache);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('beltsim-') && name !== cacheName && name !== soundCacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

const opened = new Map();
function openCache(name) {
  if (!opened.has(name)) opened.set(name, caches.open(name));
  return opened.get(name);
}

function isProbe(request, url) {
  return request.cache === 'no-store' || url.pathname.endsWith('/probe');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || isProbe(request, url)) return;
  event.respondWith((async () => {
    const cache = await openCache(isSoundFile(url) ? soundCacheName : cacheName);
    try {
      const response = await fetch(request);
      if (response.ok && response.status === 200) cache.put(request, response.clone()).catch(() => {});
      return response;
    } catch (err) {
      // The page's own address may carry options (?trace=1); files never do.
      const cached = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (cached) return cached;
      throw err;
    }
  })());
});
