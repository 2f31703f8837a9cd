// The painter redraws only what changed from one display list to the next.
// The lists a real session sends to the drawing worker are replayed into one
// painter, list after list, and the picture it has at points along the way
// must be the one a fresh painter draws from that list alone, up to the
// antialiasing of edges.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { readScenario, runScenario, serverAndBrowser } from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// Keeps a copy of every display list the page sends to the drawing worker.
function recordLists() {
  window.__lists = [];
  const send = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (m, ...rest) {
    if (m instanceof ArrayBuffer && window.__lists.length < 4000) window.__lists.push(m.slice(0));
    return send.call(this, m, ...rest);
  };
}

describe('stage painter', () => {
  it('draws a session list by list to the same pixels as each list drawn whole', { timeout: 120000 }, async () => {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.addInitScript(recordLists);
    await page.goto(server.url);
    await page.waitForFunction(() => window.beltsim && window.beltsim.stats().splashDrawnMs !== null, null,
      { timeout: 20000 });
    await runScenario(page, readScenario('TransformOnMainBelt.scn'));

    const result = await page.evaluate(async () => {
      const { Painter, prepareSymbols, viewFields } = await import(new URL('painter.js', location.href).href);
      const manifest = await (await fetch(new URL('library/manifest.json', location.href))).json();
      const lists = window.__lists.map((b) => new Float32Array(b));
      const viewOf = (l) => ({ width: l[1], height: l[2], k: l[3], ox: l[4], oy: l[5], stageWidth: l[6], stageHeight: l[7] });
      const canvas = new OffscreenCanvas(1, 1);
      const painter = new Painter(canvas.getContext('2d', { alpha: false }), prepareSymbols(manifest));
      const compared = [];
      const compare = (list, l, view) => {
        const whole = new OffscreenCanvas(view.width, view.height);
        new Painter(whole.getContext('2d', { alpha: false }), prepareSymbols(manifest)).draw(l, viewFields, l[0], view);
        const a = canvas.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        const b = whole.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        let differing = 0, worst = 0, at = -1;
        for (let p = 0; p < a.length; p += 4) {
          const d = Math.max(Math.abs(a[p] - b[p]), Math.abs(a[p + 1] - b[p + 1]), Math.abs(a[p + 2] - b[p + 2]));
          if (d > 8) ++differing;
          if (d > worst) { worst = d; at = p / 4; }
        }
        compared.push({ list, differing, worst, x: at % view.width, y: Math.floor(at / view.width) });
      };
      for (let i = 0; i < lists.length; ++i) {
        const l = lists[i], view = viewOf(l);
        if (canvas.width !== view.width) canvas.width = view.width;
        if (canvas.height !== view.height) canvas.height = view.height;
        painter.draw(l, viewFields, l[0], view);
        if (i % 20 === 19 || i === lists.length - 1) compare(i, l, view);
      }
      // A canvas that lost its pixels gets all of the last list again.
      const last = lists[lists.length - 1];
      canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
      painter.repaint();
      compare('repainted', last, viewOf(last));
      return { lists: lists.length, frames: painter.frames, compared };
    });

    assert.ok(result.lists >= 50, `the session drew ${result.lists} lists`);
    // The check means something only when most lists were drawn in part.
    assert.ok(result.frames.partial > result.lists / 2, JSON.stringify(result.frames));
    assert.ok(result.compared.length >= 3);
    // A curve cut by the edge of a redrawn area is rasterised in pieces, which
    // moves its antialiased edge by a few levels in a few pixels; something
    // left behind or drawn out of order differs by far more, over its area.
    for (const c of result.compared) {
      const where = `list ${c.list}: ${c.differing} px differ by more than 8, up to ${c.worst} (at ${c.x}, ${c.y})`;
      assert.ok(c.differing < 100 && c.worst <= 96, where);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
