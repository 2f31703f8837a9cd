// The stage on the page: the mapping between page and stage coordinates and
// the drawing of the display list the C++ side writes each frame. The stage
// keeps its aspect ratio and takes the largest size that fits the area it is
// given, at the device pixel ratio. Drawing happens in a worker that owns the
// canvas (draw-worker.js), or here where a canvas can't be handed over.

import { Painter, fieldsPerEntry, prepareSymbols, viewFields } from './painter.js';

function num(v, fallback) {
  return typeof v === 'number' && Number.isFinite(v) ? v : fallback;
}

export class Stage {
  // The stage's size comes later, from the library (setManifest). worker is
  // the drawing worker boot.js started, which fetches the manifest itself,
  // with what it said before this listened (early); without one the page
  // draws the stage itself.
  constructor(canvas, { onWarning = () => {}, worker = null, early = [] } = {}) {
    this.canvas = canvas;
    this.width = 1280;
    this.height = 720;
    this.inset = { top: 0, right: 0, bottom: 0, left: 0 };  // page px kept free (safe areas, the trace panel)
    this.dirty = true;
    // How strongly the transformed belt's light shows (0 for none): the page's
    // effects set it from the cues that start and the belt's state.
    this.glow = 0;
    this.onDrawn = null;
    this.worker = null;
    this.painter = null;
    if (worker) {
      worker.onmessage = (e) => {
        if (e.data.type === 'drawn' && this.onDrawn) this.onDrawn(e.data.count);
        else if (e.data.type === 'warning') onWarning(e.data.text);
      };
      worker.onerror = (e) => onWarning(`drawing worker: ${e.message || 'failed'}`);
      for (const e of early) worker.onmessage(e);
      try {
        const offscreen = canvas.transferControlToOffscreen();
        // The backing store's size comes along, so the worker makes it while it waits.
        const r = canvas.getBoundingClientRect();
        const dpr = window.devicePixelRatio || 1;
        worker.postMessage({ type: 'init', canvas: offscreen,
          width: Math.round(Math.max(1, r.width) * dpr), height: Math.round(Math.max(1, r.height) * dpr) }, [offscreen]);
        this.worker = worker;
      } catch (e) {
        onWarning(`drawing on the page (${e.message})`);
        worker.terminate();
      }
    }
    this.resize();
  }

  setManifest(manifest) {
    this.width = num(manifest.stage && manifest.stage.width, 1280);
    this.height = num(manifest.stage && manifest.stage.height, 720);
    if (!this.worker) {
      // A restored context starts blank, and frames draw only what changed.
      if (!this.painter) this.canvas.addEventListener('contextrestored', () => this.painter.repaint());
      this.painter = new Painter(this.canvas.getContext('2d', { alpha: false }), prepareSymbols(manifest));
    }
    this.resize();
  }

  // Recomputes the fit from the canvas's size on the page.
  resize() {
    const rect = this.canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const cssW = Math.max(1, rect.width), cssH = Math.max(1, rect.height);
    this.deviceWidth = Math.round(cssW * dpr);
    this.deviceHeight = Math.round(cssH * dpr);
    if (!this.worker) {
      this.canvas.width = this.deviceWidth;
      this.canvas.height = this.deviceHeight;
    }
    const { top, right, bottom, left } = this.inset;
    const availW = Math.max(1, cssW - left - right), availH = Math.max(1, cssH - top - bottom);
    this.scale = Math.min(availW / this.width, availH / this.height);
    this.offsetX = left + (availW - this.width * this.scale) / 2;
    this.offsetY = top + (availH - this.height * this.scale) / 2;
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
    const view = {
      width: this.deviceWidth, height: this.deviceHeight, k: this.scale * this.dpr,
      ox: this.offsetX * this.dpr, oy: this.offsetY * this.dpr, stageWidth: this.width, stageHeight: this.height,
      glow: this.glow,
    };
    this.dirty = false;
    if (this.worker) {
      // One bare buffer per frame, the view in its head: the cheapest message
      // to send. Single precision is plenty for drawing, and half the bytes.
      const n = count * fieldsPerEntry;
      // A new buffer each time rather than the worker's back: a message back
      // for every frame would be a task of the main thread's, which a tap
      // could find it busy with.
      const list = new Float32Array(viewFields + n);
      list[0] = count;
      list[1] = view.width;
      list[2] = view.height;
      list[3] = view.k;
      list[4] = view.ox;
      list[5] = view.oy;
      list[6] = view.stageWidth;
      list[7] = view.stageHeight;
      list[8] = view.glow;
      list.set(heap.subarray(offset, offset + n), viewFields);
      this.worker.postMessage(list.buffer, [list.buffer]);
      return;
    }
    if (!this.painter) return;
    this.painter.draw(heap, offset, count, view);
    if (this.onDrawn) this.onDrawn(count);
  }
}
