// The first script of the page, run before the stylesheet and the page's
// modules have loaded: it starts what the first picture waits on. The module
// compiles, the library's compact core (what the module reads) and the
// settings are fetched, and the drawing worker starts up, a thread that
// fetches and reads the manifest's drawings itself, so that those bytes never
// pass through the page's main thread. main.js picks it all up from
// window.beltsimBoot; the canvas goes to the worker once it exists.

(() => {
  const params = new URLSearchParams(location.search);
  const boot = { worker: null, early: [], core: null, settings: null, module: null, problem: null };
  if (typeof WebAssembly === 'object' && typeof WebAssembly.compileStreaming === 'function') {
    boot.module = WebAssembly.compileStreaming(fetch('beltsim.wasm'));
    boot.module.catch(() => {});  // main.js compiles it itself then
  }
  // A library without a core.json is read from its manifest.
  boot.core = fetch('library/core.json').then((r) => (r.ok ? r : fetch('library/manifest.json'))).then((r) => {
    if (!r.ok) throw new Error(`library/manifest.json: HTTP ${r.status}`);
    return r.arrayBuffer();
  }).then((b) => new Uint8Array(b));
  boot.core.catch(() => {});  // reported where main.js awaits it
  boot.settings = fetch('settings.json');
  boot.settings.catch(() => {});  // main.js goes on with the defaults
  const canHandOver = typeof HTMLCanvasElement === 'function'
    && typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';
  if (params.get('draw') !== 'page' && canHandOver && typeof Worker === 'function') {
    try {
      const worker = new Worker('draw-worker.js', { type: 'module' });
      // What the worker says before the page's Stage listens is kept for it.
      worker.onmessage = (e) => boot.early.push(e);
      boot.worker = worker;
    } catch (e) {
      boot.problem = e.message;
    }
  }
  window.beltsimBoot = boot;
})();
