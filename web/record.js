// The record button's module, loaded on its first tap. A recording is a
// timeline of the audio engine's plays from the moment it starts: each
// play's decoded buffer (a pack's too), its start on the audio clock, its
// repetitions, its volume and its stop. Once it ends, that timeline is
// rendered into a 16-bit stereo WAV file with OfflineAudioContexts, half a
// second at a time, never from the live output: the file holds exactly what was
// played however busy the phone was, and recording changes nothing of what
// plays. Stops fade out over 5 ms and a peak limiter keeps the mix from
// clipping, as beltsim-trace --render does.

const maxSec = 60, fadeSec = 0.005, ceiling = 0.98, releaseMs = 50;

export class Recorder {
  constructor(audio) {
    this.audio = audio;
    this.entries = [];
    this.t0 = 0;
    this.t1 = 0;
  }

  get recording() { return this.audio.recorder === this; }
  elapsed() { return Math.min(maxSec, this.audio.ctx.currentTime - this.t0); }

  begin() {
    const a = this.audio;
    this.entries = [];
    this.t0 = a.ctx.currentTime;
    a.recorder = this;
    // What already sounds is heard from now on too.
    for (const p of new Set([...a.active.values(), ...a.tails])) if (p.src) this.started(p);
  }

  // The engine's hooks: a play's source was started, or silenced.
  started(play) {
    const a = this.audio;
    play.rec = {
      play, cue: play.s.cue, buffer: play.s.buffer, span: play.s.span, when: play.when,
      offset: Math.max(0, play.startMs / 1000), times: Math.max(1, play.repeatCount), loops: play.repeatCount,
      gain: a.out.gain.value * (play.repeatCount >= 999 ? a.loops.gain.value : 1), stopAt: Infinity,
    };
    this.entries.push(play.rec);
  }

  stopped(play) {
    if (play.rec) play.rec.stopAt = this.audio.ctx.currentTime;
  }

  end() {
    this.t1 = this.t0 + this.elapsed();
    this.audio.recorder = null;
    for (const e of this.entries) e.play.rec = null;
  }

  // Start and stop of each play in the recording, in seconds from its
  // start (for tests).
  timeline() {
    return this.entries.map((e) => ({
      cue: e.cue, loops: e.loops, at: e.when - this.t0, stop: e.stopAt - this.t0,
    }));
  }

  // Schedules entry e's part within [c0, c1) (seconds into the recording) on ctx.
  place(ctx, e, c0, c1) {
    if (!e.buffer) return;
    const from = e.span ? e.span.start : 0;
    const dur = e.span ? e.span.duration : e.buffer.duration;
    const start = e.when - this.t0;
    const cut = Math.min(e.stopAt, this.t1) - this.t0;
    const end = Math.min(start + Math.max(0, dur * e.times - e.offset), cut + fadeSec);
    const at = Math.max(start, c0);
    if (end <= at || at >= c1) return;
    const src = ctx.createBufferSource();
    src.buffer = e.buffer;
    if (e.times > 1) {
      src.loop = true;
      src.loopStart = from;
      src.loopEnd = from + dur;
    }
    const g = ctx.createGain();
    src.connect(g).connect(ctx.destination);
    const pos = e.offset + (at - start);
    src.start(at - c0, from + (e.times > 1 ? pos % dur : pos));
    src.stop(end - c0);
    const level = (t) => e.gain * Math.max(0, Math.min(1, 1 - (t - cut) / fadeSec));
    g.gain.value = level(at);
    if (cut < c1) {
      const f = Math.max(cut, at);
      g.gain.setValueAtTime(level(f), f - c0);
      g.gain.linearRampToValueAtTime(0, cut + fadeSec - c0);
    }
  }

  // The WAV file, built a piece at a time and written as it is made (see
  // storedSink): the page holds half a second of it, never the whole file.
  // Should the private storage fail (full, say), it is made again in memory.
  async render() {
    const stored = await storedSink();
    if (stored) {
      try {
        return await this.renderInto(stored);
      } catch (e) { /* made again below */ }
    }
    return this.renderInto(memorySink());
  }

  async renderInto(file) {
    this.keptIn = file.where;
    const rate = this.audio.ctx.sampleRate;
    const frames = Math.max(1, Math.round((this.t1 - this.t0) * rate));
    // The header as little-endian words ("RIFF", size, "WAVE", "fmt ", 16,
    // PCM and 2 channels, rate, bytes a second, 4 bytes a frame and 16 bits,
    // "data", size), as every browser's typed arrays are.
    const head = new Uint32Array([0x46464952, 36 + frames * 4, 0x45564157, 0x20746d66, 16, 0x20001, rate, rate * 4,
      0x100004, 0x61746164, frames * 4]);
    await file.write(head);
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    const release = Math.exp(-1000 / (releaseMs * rate));
    const pcm = (v) => Math.round(Math.max(-1, Math.min(1, v)) * 32767);
    let gain = 1;
    // Half a second at a time, into arrays made once, so that rendering
    // leaves next to nothing for the collector.
    const chunk = Math.ceil(rate / 2), samples = new Int16Array(2 * chunk);
    const left = new Float32Array(chunk), right = new Float32Array(chunk);
    // Mono cues sound the same on both sides: rendered once, written twice.
    const channels = this.entries.some((e) => e.buffer && e.buffer.numberOfChannels > 1) ? 2 : 1;
    for (let f0 = 0; f0 < frames; f0 += chunk) {
      const n = Math.min(chunk, frames - f0);
      const ctx = new Offline(channels, n, rate);
      for (const e of this.entries) this.place(ctx, e, f0 / rate, (f0 + n) / rate);
      const out = await ctx.startRendering();
      out.copyFromChannel(left, 0);
      out.copyFromChannel(right, channels - 1);
      for (let i = 0; i < n; ++i) {
        const peak = Math.max(Math.abs(left[i]), Math.abs(right[i]));
        gain = 1 - (1 - gain) * release;
        if (peak * gain > ceiling) gain = ceiling / peak;
        samples[2 * i] = pcm(left[i] * gain);
        samples[2 * i + 1] = pcm(right[i] * gain);
      }
      await file.write(samples.subarray(0, 2 * n));
    }
    return file.done();
  }
}

// Where a recording's bytes go as they are rendered: a file in the origin's
// private storage where the browser has one, so that a minute of 48 kHz
// stereo (11.5 MB) sits on disk, not in the phone's memory (null where it
// has none); a Blob otherwise. Each recording takes the place of the one
// before. write() has taken its bytes when it resolves, so the caller may
// reuse them.
async function storedSink() {
  try {
    const handle = await (await navigator.storage.getDirectory()).getFileHandle('recording.wav', { create: true });
    const out = await handle.createWritable();
    return {
      where: 'storage',
      write: (bytes) => out.write(bytes),
      done: async () => { await out.close(); return new Blob([await handle.getFile()], { type: 'audio/wav' }); },
    };
  } catch (e) {
    return null;
  }
}

function memorySink() {
  let blob = new Blob([]);
  return {
    where: 'memory',
    write: async (bytes) => { blob = new Blob([blob, bytes]); },
    done: async () => new Blob([blob], { type: 'audio/wav' }),
  };
}

const node = (tag, props = {}, ...children) => {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
};
const clock = (sec) => `${Math.floor(sec / 60)}:${String(Math.floor(sec % 60)).padStart(2, '0')}`;
const two = (n) => String(n).padStart(2, '0');

// The button's behaviour and the sheet that offers the file once a
// recording ends. name() gives "belt\tkey" for the file's name.
export function recordControl({ audio, button, name }) {
  const recorder = new Recorder(audio);
  const time = button.querySelector('.time');
  const status = node('p', { className: 'status' });
  const play = node('button', { type: 'button', name: 'play', textContent: 'Play' });
  const save = node('a', { className: 'button', textContent: 'Save' });
  const share = node('button', { type: 'button', name: 'share', textContent: 'Share', hidden: true });
  const close = node('button', { type: 'button', name: 'close', textContent: 'Close' });
  const sheet = node('div', { id: 'recordSheet', role: 'dialog', ariaLabel: 'Recording', hidden: true },
    status, node('div', { className: 'actions' }, play, save, share, close));
  document.body.append(sheet);
  let timer = 0, url = '', file = null, player = null, rendering = false;

  const forget = () => {
    if (player) player.pause();
    player = null;
    if (url) URL.revokeObjectURL(url);
    url = '';
    file = null;
  };
  close.addEventListener('click', () => { forget(); sheet.hidden = true; });
  play.addEventListener('click', () => {
    if (!url) return;
    if (player && !player.paused) {
      player.pause();
      player.currentTime = 0;
      return;
    }
    player = player || new Audio(url);
    player.play().catch(() => {});
  });
  share.addEventListener('click', () => {
    if (file) navigator.share({ files: [file], title: file.name }).catch(() => {});
  });

  const fileName = (at) => {
    const [belt, key] = name().split('\t');
    const stamp = `${at.getFullYear()}${two(at.getMonth() + 1)}${two(at.getDate())}-${two(at.getHours())}${two(at.getMinutes())}${two(at.getSeconds())}`;
    return `${[belt || 'beltsim', key].filter(Boolean).join('-')}-${stamp}.wav`;
  };

  const stop = async () => {
    clearInterval(timer);
    recorder.end();
    button.classList.remove('recording');
    button.setAttribute('aria-pressed', 'false');
    time.textContent = '';
    forget();
    const fileTitle = fileName(new Date());
    status.textContent = `Preparing ${clock(recorder.t1 - recorder.t0)}\u2026`;
    for (const b of [play, save, share]) b.hidden = true;
    sheet.hidden = false;
    const started = performance.now();
    rendering = true;
    let blob;
    try {
      blob = await recorder.render();
    } catch (e) {
      status.textContent = `The recording could not be made (${e.message || e}).`;
      return;
    } finally {
      rendering = false;
    }
    recorder.renderMs = performance.now() - started;
    file = new File([blob], fileTitle, { type: 'audio/wav' });
    url = URL.createObjectURL(file);
    save.href = url;
    save.download = fileTitle;
    status.textContent = `${fileTitle} (${clock(recorder.t1 - recorder.t0)})`;
    play.hidden = save.hidden = false;
    share.hidden = !(navigator.canShare && navigator.canShare({ files: [file] }));
    sheet.dataset.ready = '1';
  };

  const toggle = () => {
    if (recorder.recording) return stop();
    if (rendering) return null;  // the timeline is still being read
    forget();
    sheet.hidden = true;
    delete sheet.dataset.ready;
    recorder.begin();
    button.classList.add('recording');
    button.setAttribute('aria-pressed', 'true');
    const tick = () => {
      time.textContent = clock(recorder.elapsed());
      if (recorder.elapsed() >= maxSec) stop();
    };
    tick();
    timer = setInterval(tick, 250);
    return null;
  };
  return { recorder, toggle };
}
