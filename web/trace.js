// The timeline in the beltsim-trace line format ("T start CUE loops=N",
// "T stop CUE", "T end CUE", "T log TEXT"; T in ms since start-up). A start
// line ends with " tap=MS" for a cue started by a tap (pointer event to start
// call) and " gap=MS" for a cue started by another's completion (gap on the
// audio clock). Captions show each cue's caption from the library as it
// starts: its words, or a bracketed description of the effect.

export class Trace {
  constructor(panel, captions) {
    this.panel = panel;
    this.captions = captions;
    this.lines = [];
    this.shown = 0;
    this.captionsOn = false;
  }

  add(t, body) {
    const line = { t, body, tap: null, gap: null };
    this.lines.push(line);
    return line;
  }

  static text(line) {
    let s = `${line.t} ${line.body}`;
    if (line.tap !== null) s += ` tap=${line.tap.toFixed(1)}`;
    if (line.gap !== null) s += ` gap=${line.gap.toFixed(1)}`;
    return s;
  }

  all() {
    return this.lines.map(Trace.text);
  }

  // Writes new lines to the page panel; a start line's gap can arrive later
  // (its cue was still decoding), so the last lines are rewritten.
  render() {
    if (!this.panel || this.panel.hidden || this.shown === this.lines.length && !this.pendingGap) return;
    const keep = 400;
    const from = Math.max(0, this.lines.length - keep);
    this.panel.textContent = this.lines.slice(from).map(Trace.text).join('\n');
    this.panel.scrollTop = this.panel.scrollHeight;
    this.shown = this.lines.length;
    this.pendingGap = false;
  }

  caption(text) {
    if (!this.captionsOn || !this.captions || !text) return;
    const item = document.createElement('div');
    item.textContent = text;
    this.captions.append(item);
    while (this.captions.childElementCount > 3) this.captions.firstElementChild.remove();
    setTimeout(() => item.remove(), 2500);
  }

  setCaptions(on) {
    this.captionsOn = on;
    if (this.captions) {
      this.captions.hidden = !on;
      if (!on) this.captions.replaceChildren();
    }
  }
}
