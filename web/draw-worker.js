// Draws the stage off the page's main thread, so that rasterising a frame
// never holds up a tap. The worker fetches the library's manifest as soon as
// it runs, the page hands over its canvas, then the page sends each new
// display list; a list that arrives while one is drawn replaces any still
// waiting, since only the newest matters.

import { Painter, prepareSymbols, textFont, viewFields } from './painter.js';

let canvas = null;
let painter = null;
let symbols = null;
let symbolCount = 0;
let pending = null;
let scheduled = false;
let announced = false;

function drawPending() {
  scheduled = false;
  if (!painter || !pending) return;
  const list = pending;
  pending = null;
  const count = list[0];
  const view = { width: list[1], height: list[2], k: list[3], ox: list[4], oy: list[5], stageWidth: list[6], stageHeight: list[7],
    glow: list[8] };
  if (canvas.width !== view.width) canvas.width = view.width;
  if (canvas.height !== view.height) canvas.height = view.height;
  painter.draw(list, viewFields, count, view);
  // The page only wants to know when something was first drawn.
  if (!announced && count > 0) {
    announced = true;
    self.postMessage({ type: 'drawn', count });
  }
}

// While the page reads the library, the worker readies the symbols' paths,
// a few at a time so that a list to draw never waits long.
function warmUp(symbols, count) {
  let next = 0;
  const slice = () => {
    const end = Math.min(count, next + 40);
    for (; next < end; ++next) symbols(next);
    if (next < count) setTimeout(slice, 0);
  };
  setTimeout(slice, 0);
}

function readLibrary(bytes) {
  let manifest = { symbols: [] };
  if (bytes) {
    try {
      manifest = JSON.parse(new TextDecoder().decode(bytes));
    } catch (e) {
      self.postMessage({ type: 'warning', text: `the drawing worker could not read the manifest (${e.message})` });
    }
  }
  symbols = prepareSymbols(manifest);
  symbolCount = Array.isArray(manifest.symbols) ? manifest.symbols.length : 0;
  ready();
}

// Drawing starts once both the canvas and the drawings are there, whichever
// comes last.
function ready() {
  if (!canvas || !symbols || painter) return;
  painter = new Painter(canvas.getContext('2d', { alpha: false }), symbols);
  if (pending && !scheduled) drawPending();
  else warmUp(symbols, symbolCount);
}

self.onmessage = (event) => {
  const m = event.data;
  if (m instanceof ArrayBuffer) {
    // A display list (Stage.draw).
    pending = new Float32Array(m);
    if (!scheduled) {
      scheduled = true;
      // Lists sent in one burst collapse to the last.
      setTimeout(drawPending, 0);
    }
  } else if (m.type === 'init') {
    canvas = m.canvas;
    // A restored context starts blank, and frames draw only what changed.
    canvas.addEventListener('contextrestored', () => { if (painter) painter.repaint(); });
    // While the library loads: the backing store at its size, and the text
    // face looked up, which the first text drawn would otherwise wait on.
    if (m.width > 0 && m.height > 0) {
      canvas.width = m.width;
      canvas.height = m.height;
    }
    try {
      const ctx = canvas.getContext('2d', { alpha: false });
      ctx.font = textFont(16);
      ctx.measureText('beltsim');
    } catch (e) { /* drawn without the head start */ }
    ready();
  }
};

// The manifest, fetched at once rather than when the page asks: what the page
// posts reaches the worker only after the page's main thread has had a turn
// to pass it on, and the page's start-up keeps that thread busy.
const manifestUrl = 'library/manifest.json';
fetch(manifestUrl).then((r) => {
  if (!r.ok) throw new Error(`HTTP ${r.status}`);
  return r.arrayBuffer();
}).then(readLibrary, (e) => {
  self.postMessage({ type: 'warning', text: `the drawing worker could not load ${manifestUrl} (${e.message})` });
  readLibrary(null);
});
