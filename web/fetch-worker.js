// Fetches the library's sound files for the audio engine, off the page's
// main thread. Each fetch made by the page costs its main thread a few tasks
// (the request, the body, the promise steps): a thousand of them, while the
// sounds load, would hold the first taps up. The page gets the answers a few
// at a time, their bytes moved, not copied.
//
// In: [{ id, url, urgent }]; { hurry: id } for one already asked for that a
// tap now waits on; { cache: name } to keep each file fetched in that cache
// too (for offline use, before the service worker runs).
// Out: [{ id, bytes } or { id, error }].

const gatherMs = 20;  // answers gathered at most this long before they go
const out = [];
const hurried = new Set();
let inFlight = 0;
let timer = 0;
let cache = null;  // a promise of the cache to keep the files in, or null

function flush() {
  clearTimeout(timer);
  timer = 0;
  const batch = out.splice(0);
  postMessage(batch, batch.filter((r) => r.bytes).map((r) => r.bytes));
}

function answer(r) {
  --inFlight;
  out.push(r);
  // A cue a tap waits on goes at once, and so does the last answer owed.
  if (hurried.delete(r.id) || inFlight === 0) flush();
  else if (!timer) timer = setTimeout(flush, gatherMs);
}

self.onmessage = (e) => {
  if (!Array.isArray(e.data)) {
    if (e.data.cache) {
      cache = self.caches ? caches.open(e.data.cache).catch(() => null) : null;
      return;
    }
    hurried.add(e.data.hurry);
    if (out.some((r) => r.id === e.data.hurry)) flush();
    return;
  }
  for (const { id, url, urgent } of e.data) {
    ++inFlight;
    if (urgent) hurried.add(id);
    fetch(url)
      .then((r) => {
        if (!r.ok) throw new Error(`HTTP ${r.status}`);
        if (cache && r.status === 200) {
          const copy = r.clone();
          cache.then((c) => c && c.put(url, copy)).catch(() => { /* kept uncached: the service worker fetches it */ });
        }
        return r.arrayBuffer();
      })
      .then((bytes) => answer({ id, bytes }), (err) => answer({ id, error: String(err && err.message) }));
  }
};
