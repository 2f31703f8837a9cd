// What is on screen, for tests and outside checks: every drawn label
// {text, x, y, w, h, px, path} and every tappable part {path, x, y, w, h}, in
// CSS px of the page. The stage's come from the display list (symbol, frame,
// matrix, alpha per entry) with each entry's clip path and whether taps reach
// it (list()), read against the manifest's shapes; the page's own controls
// (the gear, CC, the settings sheet) come from the DOM. Paths stop at the
// first unnamed clip: its taps and texts are its named ancestor's. A label's
// path is the part it belongs to; it names every part whose path starts its own.

import { fieldsPerEntry, textFont } from './painter.js';

// Per symbol: its texts and its tap shapes' boxes, with their frame spans.
function shapesOf(manifest) {
  return (manifest.symbols || []).map((s) => {
    const texts = [], hits = [];
    const last = s.frames || 1;
    for (const d of s.shapes || []) {
      const span = { from: d.from ?? 1, to: d.to ?? last };
      if (d.kind === 'text') {
        if (d.text) texts.push({ ...span, text: d.text, x: d.x || 0, y: d.y || 0, w: d.w || 0, h: d.h || 0,
          size: d.size ?? 16, align: d.align || 'center' });
      } else if (d.hit !== false) {
        const xs = d.kind === 'polygon' ? d.points.map((p) => p[0]) : [d.x || 0, (d.x || 0) + (d.w || 0)];
        const ys = d.kind === 'polygon' ? d.points.map((p) => p[1]) : [d.y || 0, (d.y || 0) + (d.h || 0)];
        hits.push({ ...span, box: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)] });
      }
    }
    return { texts, hits };
  });
}

// The page box of a box [x0, y0, x1, y1] of stage units through matrix m.
function pageBox(b, m, stage) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const [x, y] of [[b[0], b[1]], [b[2], b[1]], [b[0], b[3]], [b[2], b[3]]]) {
    const p = stage.toPage(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
    x0 = Math.min(x0, p.x); y0 = Math.min(y0, p.y); x1 = Math.max(x1, p.x); y1 = Math.max(y1, p.y);
  }
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

const covers = (a, b) => a.x <= b.x + 1 && a.y <= b.y + 1 && a.x + a.w >= b.x + b.w - 1 && a.y + a.h >= b.y + b.h - 1;
const meets = (r, b) => b.x < r.right && b.x + b.w > r.left && b.y < r.bottom && b.y + b.h > r.top;
// Shown, and not scrolled out of its sheet (a sheet scrolls: what lies past
// its fold is reached by scrolling, not cut off).
const visible = (e) => {
  if (!e || e.closest('[hidden]') || !e.getClientRects().length || getComputedStyle(e).visibility === 'hidden') return false;
  const sheet = e.parentElement && e.parentElement.closest('[role=dialog]');
  if (!sheet) return true;
  const r = e.getBoundingClientRect(), s = sheet.getBoundingClientRect();
  return r.top >= s.top && r.bottom <= s.bottom;
};

// The page's own controls and their texts.
function domLayout() {
  const parts = [], labels = [];
  const pathOf = (e) => e.id ? `#${e.id}` : `#${e.closest('[id]').id}/${e.name || e.textContent.trim()}`;
  for (const e of document.querySelectorAll('body button, body input:not([type=file]), body select')) {
    if (!visible(e)) continue;
    const r = e.getBoundingClientRect();
    // Under an open sheet it is out of sight and reach.
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!top || !(top === e || e.contains(top) || top.contains(e))) continue;
    parts.push({ path: pathOf(e), x: r.left, y: r.top, w: r.width, h: r.height });
  }
  const sheets = [...document.querySelectorAll('[role=dialog]')].filter(visible);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const text = n.textContent.trim();
    const e = n.parentElement;
    if (!text || !visible(e) || e.closest('#trace, #safeArea, noscript, #loading')) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    const r = range.getBoundingClientRect();
    if (!r.width || !r.height) continue;
    if (sheets.some((d) => !d.contains(e) && meets(d.getBoundingClientRect(), { x: r.left, y: r.top, w: r.width, h: r.height })))
      continue;
    const owner = e.closest('button, label');
    const control = owner && (owner.matches('button') ? owner : owner.querySelector('input, select'));
    // Text the page writes into a clip of the stage names that clip (data-path).
    const into = e.closest('[data-path]:not(#hintRing)');
    labels.push({ text, x: r.left, y: r.top, w: r.width, h: r.height, px: parseFloat(getComputedStyle(e).fontSize),
      path: control ? pathOf(control) : into ? into.dataset.path : `#${(e.closest('[id]') || { id: '' }).id}` });
  }
  return { parts, labels };
}

export function createLayout({ manifestUrl, stage, list }) {
  let symbols = null;
  const measure = new OffscreenCanvas(1, 1).getContext('2d');
  return async () => {
    if (!symbols) symbols = shapesOf(await (await fetch(manifestUrl)).json());
    const whole = stage.stageRect();
    const stageBox = { x: whole.left, y: whole.top, w: whole.width, h: whole.height };
    let labels = [], parts = [];
    const { entries, paths } = list();
    for (let i = 0; i < paths.length; ++i) {
      const e = entries.subarray(i * fieldsPerEntry, (i + 1) * fieldsPerEntry);
      // An unnamed clip is art of the nearest named one: a tap on it is that one's.
      const [full, sensitive] = paths[i].split('\t');
      const path = full.split('/<')[0];
      const sym = symbols[e[0]], frame = e[1], m = e.subarray(2, 8), alpha = e[8];
      if (!sym) continue;
      const hits = sym.hits.filter((h) => frame >= h.from && frame <= h.to);
      if (sensitive === '1' && hits.length) {
        const box = hits.map((h) => h.box).reduce((a, b) =>
          [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])]);
        const part = { path, ...pageBox(box, m, stage) };
        // A part over the whole stage (a menu's backdrop) takes every tap:
        // what lies under it is out of reach and dimmed.
        if (covers(part, stageBox)) { labels = []; parts = []; }
        parts.push(part);
      }
      if (alpha < 0.1) continue;
      const scale = Math.hypot(m[2], m[3]) * stage.scale;
      for (const t of sym.texts) {
        if (frame < t.from || frame > t.to) continue;
        measure.font = textFont(t.size);
        const w = measure.measureText(t.text).width;
        const x = t.align === 'left' ? t.x : t.align === 'right' ? t.x + t.w - w : t.x + t.w / 2 - w / 2;
        const mid = t.y + t.h / 2;
        labels.push({ text: t.text, ...pageBox([x, mid - t.size / 2, x + w, mid + t.size / 2], m, stage),
          px: t.size * scale, path });
      }
    }
    // The stage under an open sheet is out of sight and out of reach, and
    // all of it under a modal sheet's backdrop.
    const sheets = [...document.querySelectorAll('[role=dialog]')].filter(visible).map((e) => e.getBoundingClientRect());
    const backdrop = document.getElementById('sheetBackdrop');
    const modal = Boolean(backdrop && visible(backdrop));
    const shown = (b) => !modal && !sheets.some((r) => meets(r, b));
    const dom = domLayout();
    return { labels: labels.filter(shown).concat(dom.labels), parts: parts.filter(shown).concat(dom.parts) };
  };
}
