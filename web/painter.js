// Canvas 2D drawing of the display list: used by the drawing worker, or on
// the page itself where a canvas can't be handed to a worker. Each shape's
// path is built once; shapes that only take taps are never drawn.

export const fieldsPerEntry = 15;  // DisplayList::fieldsPerEntry
// A list sent to the drawing worker starts with its entry count and the view:
// width, height, k, ox, oy, stageWidth, stageHeight.
export const viewFields = 8;
export const background = '#1b1f2b';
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

export class Painter {
  // symbols: index -> prepared symbol (prepareSymbols).
  constructor(ctx, symbols) {
    this.ctx = ctx;
    this.symbols = symbols;
  }

  // Draws count entries of list (a Float64Array from offset) into a canvas of
  // width x height device px, the stage at scale k and offset (ox, oy).
  draw(list, offset, count, { width, height, k, ox, oy, stageWidth, stageHeight }) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    // The bars around the stage only when the view changed: the canvas keeps
    // its pixels from frame to frame, and filling all of them costs time
    // every frame.
    const bars = `${width} ${height} ${k} ${ox} ${oy} ${stageWidth} ${stageHeight}`;
    if (bars !== this.bars) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, width, height);
      this.bars = bars;
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(ox, oy, stageWidth * k, stageHeight * k);
    ctx.clip();
    ctx.fillStyle = background;
    ctx.fillRect(ox, oy, stageWidth * k, stageHeight * k);
    let font = '';
    for (let i = 0; i < count; ++i) {
      const e = offset + i * fieldsPerEntry;
      const sym = this.symbols(list[e]);
      if (!sym || !sym.shapes.length) continue;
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
    ctx.restore();
  }
}
