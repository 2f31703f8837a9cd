// Canvas 2D drawing of the display list: used by the drawing worker, or on
// the page itself where a canvas can't be handed to a worker. Each shape's
// path is built once; shapes that only take taps are never drawn.

export const fieldsPerEntry = 15;  // DisplayList::fieldsPerEntry
// A list sent to the drawing worker starts with its entry count and the view:
// width, height, k, ox, oy, stageWidth, stageHeight, glow.
export const viewFields = 9;
// The colour under everything, the backdrop's (parts.BACKGROUND): the band
// beside a stage narrower or wider than the screen shows it, not black bars.
export const background = '#18202c';
// The face of every text the library draws.
export const textFont = (size) => `bold ${size}px system-ui, "Helvetica Neue", Arial, sans-serif`;

function parseColour(text) {
  if (typeof text !== 'string' || text === '') return null;
  let m = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text);
  if (m) {
    const v = parseInt(m[1], 16);
    return { r: v >> 16, g: (v >> 8) & 255, b: v & 255, a: m[2] ? parseInt(m[2], 16) / 255 : 1, css: text };
  }
  m = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(text);
  if (m) {
    const [r, g, b] = [m[1], m[2], m[3]].map((h) => parseInt(h + h, 16));
    return { r, g, b, a: 1, css: text };
  }
  return { r: 0, g: 0, b: 0, a: 1, css: text, named: true };
}

function num(v, fallback) {
  return typeof v === 'number' && Number.isFinite(v) ? v : fallback;
}

function pathOf(s) {
  const p = new Path2D();
  if (s.kind === 'ellipse') {
    if (s.w <= 0 || s.h <= 0) return null;
    p.ellipse(s.x + s.w / 2, s.y + s.h / 2, s.w / 2, s.h / 2, 0, 0, Math.PI * 2);
  } else if (s.kind === 'polygon') {
    if (s.points.length < 2) return null;
    p.moveTo(s.points[0][0], s.points[0][1]);
    for (let i = 1; i < s.points.length; ++i) p.lineTo(s.points[i][0], s.points[i][1]);
    p.closePath();
  } else if (s.kind === 'roundrect' && s.radius > 0) {
    const r = Math.min(s.radius, Math.abs(s.w) / 2, Math.abs(s.h) / 2);
    p.moveTo(s.x + r, s.y);
    p.arcTo(s.x + s.w, s.y, s.x + s.w, s.y + s.h, r);
    p.arcTo(s.x + s.w, s.y + s.h, s.x, s.y + s.h, r);
    p.arcTo(s.x, s.y + s.h, s.x, s.y, r);
    p.arcTo(s.x, s.y, s.x + s.w, s.y, r);
    p.closePath();
  } else {
    p.rect(s.x, s.y, s.w, s.h);
  }
  return p;
}

// The drawing of one symbol, with the same defaults the C++ library applies.
function prepareSymbol(s) {
  if (!s || typeof s !== 'object') return { name: '', shapes: [] };
  const frames = Math.max(1, Math.trunc(num(s.frames, 1)));
  const shapes = [];
  for (const d of s.shapes || []) {
    if (!d || typeof d !== 'object') continue;
    const shape = {
      kind: typeof d.kind === 'string' ? d.kind : 'rect',
      from: Math.trunc(num(d.from, 1)),
      to: Math.trunc(num(d.to, frames)),
      x: num(d.x, 0), y: num(d.y, 0), w: num(d.w, 0), h: num(d.h, 0),
      radius: num(d.radius, 0),
      fill: parseColour(d.fill),
      stroke: parseColour(d.stroke),
      strokeWidth: num(d.strokeWidth, 0),
      text: typeof d.text === 'string' ? d.text : '',
      size: num(d.size, 16),
      align: typeof d.align === 'string' ? d.align : 'center',
      points: Array.isArray(d.points) ? d.points.filter((p) => Array.isArray(p) && p.length === 2) : [],
      path: null,
    };
    if (shape.kind === 'text') {
      if (!shape.text) continue;
      shape.font = textFont(shape.size);
    } else {
      if (!shape.fill && !(shape.stroke && shape.strokeWidth > 0)) continue;  // a tap area only
      shape.path = pathOf(shape);
      if (!shape.path) continue;
    }
    shapes.push(shape);
  }
  return { name: s.name, shapes };
}

// The manifest's symbols, each prepared for drawing the first time it is
// drawn: the first screen needs only a few of them.
export function prepareSymbols(manifest) {
  const raw = Array.isArray(manifest.symbols) ? manifest.symbols : [];
  const prepared = new Array(raw.length);
  return (index) => {
    if (index < 0 || index >= raw.length) return null;
    return prepared[index] || (prepared[index] = prepareSymbol(raw[index]));
  };
}

function channel(v, mul, off) {
  const c = v * mul + off;
  return c < 0 ? 0 : c > 255 ? 255 : Math.round(c);
}

// A redraw covers only what changed when that is less than this share of
// the stage; more than a few separate areas are merged into one.
const partialShare = 0.5;
const maxAreas = 6;
const edge = 2;  // device px around a changed entry, for antialiasing

// The union of two boxes [x0, y0, x1, y1].
const join = (a, b) => [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
const meets = (a, b) => a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
const area = (a) => (a[2] - a[0]) * (a[3] - a[1]);

export class Painter {
  // symbols: index -> prepared symbol (prepareSymbols).
  constructor(ctx, symbols) {
    this.ctx = ctx;
    this.symbols = symbols;
    this.bars = null;
    // The last list drawn and each entry's box on the canvas, for finding
    // what changed since.
    this.last = new Float64Array(0);
    this.lastCount = 0;
    this.lastBoxes = [];
    this.lastView = null;
    this.frames = { whole: 0, partial: 0, unchanged: 0 };  // how each list was drawn
  }

  // The box a symbol's shapes can touch in its own units, [x0, y0, x1, y1],
  // or null when it draws nothing; taken over all its frames. Strokes count
  // with their width (a polygon's miter joins with up to five times it) and
  // text with its measured width.
  symbolBox(sym) {
    if (sym.box !== undefined) return sym.box;
    let box = null;
    for (const s of sym.shapes) {
      let b;
      if (s.kind === 'text') {
        this.ctx.font = s.font;
        const w = this.ctx.measureText(s.text).width;
        const x = s.align === 'left' ? s.x : s.align === 'right' ? s.x + s.w - w : s.x + s.w / 2 - w / 2;
        const m = s.size * 0.25, y = s.y + s.h / 2;
        b = [x - m, y - s.size - m, x + w + m, y + s.size + m];
      } else {
        if (s.kind === 'polygon') {
          const xs = s.points.map((q) => q[0]), ys = s.points.map((q) => q[1]);
          b = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
        } else {
          b = [Math.min(s.x, s.x + s.w), Math.min(s.y, s.y + s.h), Math.max(s.x, s.x + s.w), Math.max(s.y, s.y + s.h)];
        }
        const m = s.stroke && s.strokeWidth > 0 ? s.strokeWidth * (s.kind === 'polygon' ? 5 : 0.5) : 0;
        b = [b[0] - m, b[1] - m, b[2] + m, b[3] + m];
      }
      box = box ? join(box, b) : b;
    }
    sym.box = box;
    return box;
  }

  // Where entry e of list lands on the canvas, in whole device px, or null.
  entryBox(list, e, k, ox, oy) {
    const sym = this.symbols(list[e]);
    const b = sym && sym.shapes.length ? this.symbolBox(sym) : null;
    if (!b) return null;
    const a = k * list[e + 2], bb = k * list[e + 3], c = k * list[e + 4], d = k * list[e + 5];
    const tx = k * list[e + 6] + ox, ty = k * list[e + 7] + oy;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const [x, y] of [[b[0], b[1]], [b[2], b[1]], [b[0], b[3]], [b[2], b[3]]]) {
      const px = a * x + c * y + tx, py = bb * x + d * y + ty;
      x0 = Math.min(x0, px); y0 = Math.min(y0, py); x1 = Math.max(x1, px); y1 = Math.max(y1, py);
    }
    if (!(x1 >= x0 && y1 >= y0)) return null;  // NaN in the transform
    return [Math.floor(x0) - edge, Math.floor(y0) - edge, Math.ceil(x1) + edge, Math.ceil(y1) + edge];
  }

  // Draws count entries of list (a Float64Array from offset) into a canvas of
  // width x height device px, the stage at scale k and offset (ox, oy). The
  // canvas keeps its pixels from frame to frame, so only the areas where an
  // entry changed (where it was and where it is) are drawn again, with every
  // entry that touches them, in order.
  draw(list, offset, count, { width, height, k, ox, oy, stageWidth, stageHeight, glow = 0 }) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // The whole canvas is drawn, not only the stage: a backdrop drawn past the
    // stage's edges reaches the screen's, whatever its aspect.
    const whole = [0, 0, width, height];
    const boxes = new Array(count);
    for (let i = 0; i < count; ++i) boxes[i] = this.entryBox(list, offset + i * fieldsPerEntry, k, ox, oy);

    // All of it when the view changed.
    // A change of the glow lights the whole belt box, so all of it is drawn then.
    const bars = `${width} ${height} ${k} ${ox} ${oy} ${stageWidth} ${stageHeight} ${glow}`;
    let areas = null;
    if (bars !== this.bars) {
      this.bars = bars;
    } else {
      areas = this.changedAreas(list, offset, count, boxes, whole);
      if (areas && !areas.length) {
        ++this.frames.unchanged;
        return;
      }
    }
    ++this.frames[areas ? 'partial' : 'whole'];
    this.remember(list, offset, count, boxes);
    this.lastView = { width, height, k, ox, oy, stageWidth, stageHeight, glow };

    ctx.save();
    ctx.beginPath();
    for (const a of areas || [whole]) ctx.rect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
    ctx.clip();
    ctx.fillStyle = background;
    ctx.fill();
    let font = '';
    for (let i = 0; i < count; ++i) {
      if (!boxes[i] || (areas && !areas.some((a) => meets(a, boxes[i])))) continue;
      const e = offset + i * fieldsPerEntry;
      const sym = this.symbols(list[e]);
      const frame = list[e + 1];
      ctx.setTransform(k * list[e + 2], k * list[e + 3], k * list[e + 4], k * list[e + 5],
        k * list[e + 6] + ox, k * list[e + 7] + oy);
      ctx.globalAlpha = Math.min(1, Math.max(0, list[e + 8]));
      const tint = list[e + 9] !== 1 || list[e + 10] !== 1 || list[e + 11] !== 1 ||
        list[e + 12] !== 0 || list[e + 13] !== 0 || list[e + 14] !== 0;
      const colour = (c) => {
        if (!c) return null;
        if (!tint || c.named) return c.css;
        return `rgba(${channel(c.r, list[e + 9], list[e + 12])},${channel(c.g, list[e + 10], list[e + 13])},` +
          `${channel(c.b, list[e + 11], list[e + 14])},${c.a})`;
      };
      for (const s of sym.shapes) {
        if (frame < s.from || frame > s.to) continue;
        if (s.kind === 'text') {
          if (s.font !== font) {
            ctx.font = s.font;
            font = s.font;
          }
          ctx.textBaseline = 'middle';
          ctx.textAlign = s.align === 'left' ? 'left' : s.align === 'right' ? 'right' : 'center';
          const x = s.align === 'left' ? s.x : s.align === 'right' ? s.x + s.w : s.x + s.w / 2;
          ctx.fillStyle = colour(s.fill) || '#ffffff';
          ctx.fillText(s.text, x, s.y + s.h / 2);
          continue;
        }
        if (s.fill) {
          ctx.fillStyle = colour(s.fill);
          ctx.fill(s.path);
        }
        if (s.stroke && s.strokeWidth > 0) {
          ctx.strokeStyle = colour(s.stroke);
          ctx.lineWidth = s.strokeWidth;
          ctx.stroke(s.path);
        }
      }
    }
    if (glow > 0) {
      // The transformed belt's light: added over the belt box (x 256-1024,
      // y 100-712 of the stage), brightest at the belt, so that nothing is
      // hidden under it.
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.globalCompositeOperation = 'lighter';
      const cx = ox + 640 * k, cy = oy + 406 * k;
      const light = ctx.createRadialGradient(cx, cy, 0, cx, cy, 390 * k);
      light.addColorStop(0, `rgba(255,214,130,${Math.min(1, glow).toFixed(3)})`);
      light.addColorStop(1, 'rgba(255,214,130,0)');
      ctx.fillStyle = light;
      ctx.fillRect(ox + 256 * k, oy + 100 * k, 768 * k, 612 * k);
      ctx.globalCompositeOperation = 'source-over';
    }
    ctx.restore();
  }

  // Draws the last list again, all of it: for a canvas that lost its pixels
  // (its context was lost and restored).
  repaint() {
    if (!this.lastView) return;
    this.bars = null;
    this.draw(this.last, 0, this.lastCount, this.lastView);
  }

  // The areas to draw again, within the canvas: [] when nothing changed, null
  // when so much changed that all of it is drawn.
  changedAreas(list, offset, count, boxes, whole) {
    let areas = [];
    const add = (b) => {
      if (!b) return;
      let a = [Math.max(b[0], whole[0]), Math.max(b[1], whole[1]), Math.min(b[2], whole[2]), Math.min(b[3], whole[3])];
      if (a[0] >= a[2] || a[1] >= a[3]) return;
      // Merged with every area it meets, until it meets none.
      for (let i = 0; i < areas.length;) {
        if (meets(areas[i], a)) {
          a = join(areas[i], a);
          areas.splice(i, 1);
          i = 0;
        } else {
          ++i;
        }
      }
      areas.push(a);
    };
    const last = this.last, n = Math.max(count, this.lastCount);
    for (let i = 0; i < n; ++i) {
      if (i < count && i < this.lastCount) {
        const e = offset + i * fieldsPerEntry, l = i * fieldsPerEntry;
        let same = true;
        for (let f = 0; f < fieldsPerEntry && same; ++f) same = list[e + f] === last[l + f];
        if (same) continue;
      }
      if (i < this.lastCount) add(this.lastBoxes[i]);
      if (i < count) add(boxes[i]);
    }
    if (areas.length > maxAreas) areas = [areas.reduce(join)];
    const total = areas.reduce((t, a) => t + area(a), 0);
    return total > partialShare * area(whole) ? null : areas;
  }

  remember(list, offset, count, boxes) {
    const n = count * fieldsPerEntry;
    if (this.last.length < n) this.last = new Float64Array(n * 2);
    for (let i = 0; i < n; ++i) this.last[i] = list[offset + i];
    this.lastCount = count;
    this.lastBoxes = boxes;
  }
}
