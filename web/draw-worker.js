// Draws the stage off the page's main thread, so that rasterising a frame
// never holds up a tap. The page hands over its canvas and the library's
// manifest, then sends each new display list; a list that arrives while one is drawn replaces any still
// waiting, since only the newest matters.

import { Painter, prepareSymbols } from './painter.js';

let canvas = null;
let painter = null;
let pending = null;
let scheduled = false;
let announced = false;

function drawPending() {
  scheduled = false;
  if (!painter || !pending) return;
  const { list, count, view } = pending;
  pending = null;
  if (canvas.width !== view.width) canvas.width = view.width;
  if (canvas.height !== view.height) canvas.height = view.height;
  painter.draw(list, 0, count, view);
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

self.onmessage = (event) => {
  const m = event.data;
  if (m.type === 'init') {
    canvas = m.canvas;
  } else if (m.type === 'library') {
    let manifest = { symbols: [] };
    try {
      manifest = JSON.parse(new TextDecoder().decode(m.bytes));
    } catch (e) {
      self.postMessage({ type: 'warning', text: `the drawing worker could not read the manifest (${e.message})` });
    }
    const symbols = prepareSymbols(manifest);
    painter = new Painter(canvas.getContext('2d', { alpha: false }), symbols);
    if (pending && !scheduled) drawPending();
    else warmUp(symbols, manifest.symbols ? manifest.symbols.length : 0);
  } else if (m.type === 'draw') {
    pending = m;
    if (!scheduled) {
      scheduled = true;
      // Lists sent in one burst collapse to the last.
      setTimeout(drawPending, 0);
    }
  }
};
