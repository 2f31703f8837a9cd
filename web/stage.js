// Canvas 2D drawing of the display list, and the mapping between page and
// stage coordinates. The stage keeps its aspect ratio and is letterboxed into
// the area it is given, at the device pixel ratio.

const fieldsPerEntry = 15;  // DisplayList::fieldsPerEntry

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

// The drawing of each symbol, with the same defaults the C++ library applies.
function prepareSymbols(manifest) {
  return (manifest.symbols || []).map((s) => {
    const frames = Math.max(1, Math.trunc(num(s.frames, 1)));
    const shapes = (s.shapes || []).filter((d) => d && typeof d === 'object').map((d) => ({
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
    }));
    return { name: s.name, shapes };
  });
}

function channel(v, mul, off) {
  const c = v * mul + off;
  return c < 0 ? 0 : c > 255 ? 255 : Math.round(c);
}

export class Stage {
  constructor(canvas, manifest) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.width = num(manifest.stage && manifest.stage.width, 1280);
    this.height = num(manifest.stage && manifest.stage.height, 720);
    this.symbols = prepareSymbols(manifest);
    this.reserveRight = 0;  // page px kept free at the right (the trace panel)
    this.dirty = true;
    this.resize();
  }

  // Recomputes the letterbox from the canvas's size on the page.
  resize() {
    const rect = this.canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const cssW = Math.max(1, rect.width), cssH = Math.max(1, rect.height);
    this.canvas.width = Math.round(cssW * dpr);
    this.canvas.height = Math.round(cssH * dpr);
    const availW = Math.max(1, cssW - this.reserveRight);
    this.scale = Math.min(availW / this.width, cssH / this.height);
    this.offsetX = (availW - this.width * this.scale) / 2;
    this.offsetY = (cssH - this.height * this.scale) / 2;
    this.pageLeft = rect.left;
    this.pageTop = rect.top;
    this.dpr = dpr;
    this.dirty = true;
  }

  // Page (client) coordinates to stage coordinates; null outside the stage.
  toStage(clientX, clientY) {
    const x = (clientX - this.pageLeft - this.offsetX) / this.scale;
    const y = (clientY - this.pageTop - this.offsetY) / this.scale;
    if (x < 0 || y < 0 || x > this.width || y > this.height) return null;
    return { x, y };
  }

  toPage(x, y) {
    return { x: this.pageLeft + this.offsetX + x * this.scale, y: this.pageTop + this.offsetY + y * this.scale };
  }

  // The rectangle of the stage on the page, in CSS px.
  stageRect() {
    return { left: this.pageLeft + this.offsetX, top: this.pageTop + this.offsetY,
      width: this.width * this.scale, height: this.height * this.scale };
  }

  draw(heap, offset, count) {
    const ctx = this.ctx;
    const k = this.scale * this.dpr, ox = this.offsetX * this.dpr, oy = this.offsetY * this.dpr;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(ox, oy, this.width * k, this.height * k);
    ctx.clip();
    ctx.fillStyle = '#1b1f2b';
    ctx.fillRect(ox, oy, this.width * k, this.height * k);
    for (let i = 0; i < count; ++i) {
      const e = offset + i * fieldsPerEntry;
      const sym = this.symbols[heap[e]];
      if (!sym) continue;
      const frame = heap[e + 1];
      ctx.setTransform(k * heap[e + 2], k * heap[e + 3], k * heap[e + 4], k * heap[e + 5],
        k * heap[e + 6] + ox, k * heap[e + 7] + oy);
      const alpha = heap[e + 8];
      const tint = heap[e + 9] !== 1 || heap[e + 10] !== 1 || heap[e + 11] !== 1 ||
        heap[e + 12] !== 0 || heap[e + 13] !== 0 || heap[e + 14] !== 0;
      const colour = (c) => {
        if (!c) return null;
        if (!tint || c.named) return c.css;
        return `rgba(${channel(c.r, heap[e + 9], heap[e + 12])},${channel(c.g, heap[e + 10], heap[e + 13])},` +
          `${channel(c.b, heap[e + 11], heap[e + 14])},${c.a})`;
      };
      for (const s of sym.shapes) {
        if (frame < s.from || frame > s.to) continue;
        ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
        this.drawShape(s, colour(s.fill), colour(s.stroke));
      }
    }
    ctx.restore();
    this.dirty = false;
  }

  drawShape(s, fill, stroke) {
    const ctx = this.ctx;
    if (s.kind === 'text') {
      if (!s.text) return;
      ctx.font = `bold ${s.size}px system-ui, "Helvetica Neue", Arial, sans-serif`;
      ctx.textBaseline = 'middle';
      ctx.textAlign = s.align === 'left' ? 'left' : s.align === 'right' ? 'right' : 'center';
      const x = s.align === 'left' ? s.x : s.align === 'right' ? s.x + s.w : s.x + s.w / 2;
      ctx.fillStyle = fill || '#ffffff';
      ctx.fillText(s.text, x, s.y + s.h / 2);
      return;
    }
    ctx.beginPath();
    if (s.kind === 'ellipse') {
      if (s.w <= 0 || s.h <= 0) return;
      ctx.ellipse(s.x + s.w / 2, s.y + s.h / 2, s.w / 2, s.h / 2, 0, 0, Math.PI * 2);
    } else if (s.kind === 'polygon') {
      if (s.points.length < 2) return;
      ctx.moveTo(s.points[0][0], s.points[0][1]);
      for (let i = 1; i < s.points.length; ++i) ctx.lineTo(s.points[i][0], s.points[i][1]);
      ctx.closePath();
    } else if (s.kind === 'roundrect' && s.radius > 0) {
      const r = Math.min(s.radius, Math.abs(s.w) / 2, Math.abs(s.h) / 2);
      ctx.moveTo(s.x + r, s.y);
      ctx.arcTo(s.x + s.w, s.y, s.x + s.w, s.y + s.h, r);
      ctx.arcTo(s.x + s.w, s.y + s.h, s.x, s.y + s.h, r);
      ctx.arcTo(s.x, s.y + s.h, s.x, s.y, r);
      ctx.arcTo(s.x, s.y, s.x + s.w, s.y, r);
      ctx.closePath();
    } else {
      ctx.rect(s.x, s.y, s.w, s.h);
    }
    if (fill) {
      ctx.fillStyle = fill;
      ctx.fill();
    }
    if (stroke && s.strokeWidth > 0) {
      ctx.strokeStyle = stroke;
      ctx.lineWidth = s.strokeWidth;
      ctx.stroke();
    }
  }
}
