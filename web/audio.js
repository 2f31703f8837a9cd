// Web Audio playback of the library's cues.
//
// Every cue's compressed bytes are fetched up front; only the cues the screen
// on show and the selected key can play are kept decoded (the "needed" tier,
// told by the C++ side), plus the other screens' cues while they fit in a
// share of the budget ("nearby"). Cues decode at their own sample rate, not
// the output's, which more than halves what voice cues hold.
//
// Chains are gapless: a completion is delivered to C++ a little before the
// cue ends on the audio clock (the lookahead), and a cue started during that
// delivery is scheduled at the exact end of its predecessor. A stop of such a
// successor also silences the rest of its predecessor.

// first: the needed cues that can start at once, fetched before the rest.
const tier = { none: 0, nearby: 1, needed: 2, first: 3 };
const urgentRank = 4;

// The sample rate of an MPEG audio stream, from its first frame header.
function mp3SampleRate(bytes) {
  const b = new Uint8Array(bytes);
  let i = 0;
  if (b.length > 10 && b[0] === 0x49 && b[1] === 0x44 && b[2] === 0x33) {
    i = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  }
  const rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
  for (const end = Math.min(b.length - 4, i + 8192); i < end; ++i) {
    if (b[i] !== 0xff || (b[i + 1] & 0xe0) !== 0xe0) continue;
    const version = (b[i + 1] >> 3) & 3, layer = (b[i + 1] >> 1) & 3, rateIndex = (b[i + 2] >> 2) & 3;
    if (version === 1 || layer === 0 || rateIndex === 3) continue;
    return rates[version][rateIndex];
  }
  return 0;
}

// Samples an MP3 decoder puts before the first sample of the source: the
// encoder's delay (LAME writes it into its Info tag; without the tag it is
// LAME's default of 576) plus the decoder's own 529.
function mp3LeadSamples(bytes) {
  const b = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 4096));
  for (let i = 0; i + 200 < b.length; ++i) {
    if (b[i] !== 0x4c || b[i + 1] !== 0x41 || b[i + 2] !== 0x4d || b[i + 3] !== 0x45) continue;  // "LAME"
    const tag = String.fromCharCode(...b.subarray(Math.max(0, i - 120), i));
    if (!/Xing|Info/.test(tag)) continue;
    return ((b[i + 21] << 4) | (b[i + 22] >> 4)) + 529;
  }
  return 576 + 529;
}

// The part of a decoded cue that is the source's own samples: decoders keep
// the codec's delay at the start and its padding at the end, which would put
// some 70 ms of silence between two chained cues. The library gives each
// cue's length. A cue plays (and loops) only that part of its buffer, so
// that decoding copies nothing: { start, duration } in seconds, { length }
// in samples, or null when the whole buffer plays.
function sourceSpan(buffer, durationMs, bytes) {
  const length = Math.round((durationMs / 1000) * buffer.sampleRate);
  const excess = buffer.length - length;
  if (length <= 0 || excess <= 32) return null;
  const lead = Math.min(excess, mp3LeadSamples(bytes));
  return { start: lead / buffer.sampleRate, duration: length / buffer.sampleRate, length };
}

const spareSources = 4;  // more than the cues one tap starts, as a rule

const fetchBytes = (url) => fetch(url).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`HTTP ${r.status}`))));

// Fetches files in a worker (fetch-worker.js), so that loading the library
// costs the page's main thread one short task per few files rather than a
// few tasks per file. Where no worker can be made, or it fails, the page
// fetches them itself.
class Fetcher {
  constructor(useWorker, cacheName) {
    this.worker = null;
    this.pending = new Map();  // id -> { url, resolve, reject }
    this.outbox = [];
    this.nextId = 1;
    if (!useWorker || typeof Worker !== 'function') return;
    try {
      this.worker = new Worker(new URL('fetch-worker.js', import.meta.url));
      this.worker.onmessage = (e) => this.answered(e.data);
      this.worker.onerror = (e) => {
        e.preventDefault();
        this.fallBack();
      };
      if (cacheName) this.worker.postMessage({ cache: cacheName });
    } catch (e) {
      this.worker = null;
    }
  }

  get(url, urgent) {
    if (!this.worker) return fetchBytes(url);
    return new Promise((resolve, reject) => {
      const id = this.nextId++;
      this.pending.set(id, { url, resolve, reject });
      // Asked for together within a task, sent together.
      if (this.outbox.push({ id, url, urgent }) === 1) queueMicrotask(() => this.send());
    });
  }

  // A file already asked for that a tap now waits on.
  hurry(url) {
    if (!this.worker) return;
    for (const [id, p] of this.pending) if (p.url === url) this.worker.postMessage({ hurry: id });
  }

  send() {
    const batch = this.outbox;
    this.outbox = [];
    if (this.worker) this.worker.postMessage(batch);
  }

  answered(batch) {
    for (const r of batch) {
      const p = this.pending.get(r.id);
      if (!p) continue;
      this.pending.delete(r.id);
      if (r.bytes) p.resolve(r.bytes);
      else p.reject(new Error(r.error));
    }
  }

  fallBack() {
    if (!this.worker) return;
    this.worker.terminate();
    this.worker = null;
    this.outbox = [];
    for (const p of this.pending.values()) fetchBytes(p.url).then(p.resolve, p.reject);
    this.pending.clear();
  }
}

export class AudioEngine {
  constructor({ sounds, baseUrl, budgetBytes = 24e6, nearbyShare = 0.75, lookaheadMs = 80,
    fetchInWorker = true, soundCache = null, onComplete, onStarted, onFailed, onUsable }) {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    this.ctx = new Ctx({ latencyHint: 'interactive' });
    // Master volume, and below it the volume of the cues that repeat while
    // the toy waits (repeat counts of 999 and more).
    this.out = this.ctx.createGain();
    this.out.connect(this.ctx.destination);
    this.loops = this.ctx.createGain();
    this.loops.connect(this.out);
    if (navigator.audioSession) {
      try { navigator.audioSession.type = 'playback'; } catch (e) { /* not allowed here */ }
    }
    this.baseUrl = baseUrl;
    // soundCache: where the fetched files are kept for offline use, if anywhere.
    this.fetcher = new Fetcher(fetchInWorker, soundCache);
    this.budgetBytes = budgetBytes;
    this.nearbyShare = nearbyShare;
    this.lookahead = lookaheadMs / 1000;
    this.onComplete = onComplete;
    this.onStarted = onStarted;
    this.onFailed = onFailed;
    this.onUsable = onUsable;
    this.sounds = sounds.map((s, index) => ({
      index, cue: s.name.replace(/Class$/, ''), file: s.file, url: new URL(s.file, baseUrl).href,
      durationMs: s.durationMs || 0,
      bytes: null, fetching: false, buffer: null, span: null, decoding: false, failed: false,
      tier: tier.none, order: 0, urgent: false, lastUsed: 0, size: 0, playing: 0, waiters: [],
    }));
    this.active = new Map();  // C++ handle -> play
    this.stopping = [];       // sources silenced, still to be stopped
    this.stopSources = () => {
      const sources = this.stopping;
      this.stopping = [];
      for (const src of sources) {
        try { src.stop(); } catch (e) { /* already stopped */ }
        src.disconnect();
      }
    };
    // Source nodes made ahead of the taps that start them, already connected
    // to the output: making one and connecting it are the slowest steps of a
    // start call (about 10 µs each on a fast desktop; connecting waits on the
    // audio thread's lock). A source not started plays nothing. Filled up
    // again in a task of its own after they are taken.
    this.spare = [];
    this.refill = () => {
      this.refilling = false;
      while (this.spare.length < spareSources) {
        const src = this.ctx.createBufferSource();
        src.connect(this.out);
        this.spare.push(src);
      }
    };
    this.refill();
    this.tails = [];          // plays whose completion went out early, still sounding
    this.delivering = null;
    this.offline = new Map();  // sample rate -> OfflineAudioContext used to decode at that rate
    this.decodingCount = 0;
    this.fetchingCount = 0;
    this.fetched = 0;
    this.timer = 0;
    this.hiddenSuspend = false;
    this.stats = {
      decodedBytes: 0, peakDecodedBytes: 0, compressedBytes: 0, decodes: 0, evictions: 0,
      plays: 0, late: 0, lateCues: [], lateWaitMs: [], tapDelays: [], gaps: [], marginsMs: [], failed: 0,
      tailsSilenced: 0,
    };
    this.ctx.addEventListener('statechange', () => {
      // Leaving "running" unasked is an interruption (a call, another app).
      if (this.ctx.state === 'running') this.wasRunning = true;
      else if (this.wasRunning && !this.hiddenSuspend && this.onInterrupted) this.onInterrupted();
      this.poll();
    });
  }

  setVolumes(master, loops) {
    this.out.gain.value = master;
    this.loops.gain.value = loops;
  }

  // A sound pack's file plays for a cue instead of the library's, for the
  // length it has; prepare(ctx, decoded, bytes) gives the buffer to play.
  overlay(index, bytes, durationMs, prepare) {
    const s = this.sounds[index];
    if (!s) return;
    if (!s.pack) s.library = { bytes: s.bytes, durationMs: s.durationMs };
    this.forget(s);
    if (s.failed && this.onUsable) this.onUsable(s);
    Object.assign(s, { bytes, durationMs, pack: prepare, failed: false });
    this.decodeNext();
  }

  // Back to the library's sound (fetched again when it was never fetched).
  restore(index) {
    const s = this.sounds[index];
    if (!s || !s.pack) return;
    this.forget(s);
    if (s.failed && this.onUsable) this.onUsable(s);
    Object.assign(s, { bytes: s.library.bytes, durationMs: s.library.durationMs, pack: null, failed: false });
    if (!s.bytes) this.fetchNext();
    this.decodeNext();
  }

  forget(s) {
    if (s.buffer) this.stats.decodedBytes -= s.size;
    s.buffer = null;
    s.span = null;
    s.size = 0;
  }

  // --- loading -------------------------------------------------------------

  // Fetches every cue's compressed bytes, needed ones first.
  loadAll(onProgress, concurrency = this.fetcher.worker ? 12 : 6) {
    this.onProgress = onProgress;
    return new Promise((resolve) => {
      this.loadDone = resolve;
      for (let i = 0; i < concurrency; ++i) this.fetchNext();
      if (this.sounds.length === 0) resolve();
    });
  }

  pickFetch() {
    let best = null, bestRank = -1;
    for (const s of this.sounds) {
      if (s.bytes || s.fetching || s.failed) continue;
      // In the order the demand lists them within a tier.
      const rank = s.urgent ? urgentRank : s.tier;
      if (rank > bestRank || (rank === bestRank && s.order < best.order)) {
        best = s;
        bestRank = rank;
        if (rank === urgentRank) break;
      }
    }
    return best;
  }

  fetchNext() {
    const s = this.pickFetch();
    if (!s) {
      if (this.fetchingCount === 0 && this.loadDone) { this.loadDone(); this.loadDone = null; }
      return;
    }
    s.fetching = true;
    ++this.fetchingCount;
    this.fetcher.get(s.url, s.urgent)
      .then((bytes) => {
        if (s.pack) return;  // a pack's file took its place meanwhile
        s.bytes = bytes;
        this.stats.compressedBytes += bytes.byteLength;
      })
      .catch((err) => {
        console.warn(`beltsim: sound ${s.file} could not be loaded (${err.message})`);
        this.fail(s);
      })
      .finally(() => {
        s.fetching = false;
        --this.fetchingCount;
        ++this.fetched;
        if (this.onProgress) this.onProgress(this.fetched, this.sounds.length);
        this.decodeNext();
        this.fetchNext();
      });
  }

  fail(s) {
    s.failed = true;
    ++this.stats.failed;
    // From now on the cue counts as one the library lacks: the app is told,
    // and plays waiting for its data are dropped, never completing, as a
    // missing cue never completes.
    if (this.onFailed) this.onFailed(s);
    const waiters = s.waiters;
    s.waiters = [];
    for (const p of waiters) {
      p.state = 'dropped';
      this.active.delete(p.handle);
    }
  }

  // Kept per sound: the decode picker asks for every sound each time.
  estimatedBytes(s) {
    if (s.estimateOf === s.bytes && s.estimateMs === s.durationMs) return s.estimate;
    const rate = s.bytes ? mp3SampleRate(s.bytes) || this.ctx.sampleRate : this.ctx.sampleRate;
    s.estimate = Math.ceil((s.durationMs / 1000) * rate) * 4;
    s.estimateOf = s.bytes;
    s.estimateMs = s.durationMs;
    return s.estimate;
  }

  // The most wanted sound still to decode: a late one, then a needed one,
  // then the nearby ones in the order the demand lists them, while they fit.
  pickDecode() {
    let best = null, bestRank = 0;
    const nearbyRoom = this.budgetBytes * this.nearbyShare - this.stats.decodedBytes;
    for (const s of this.sounds) {
      if (!s.bytes || s.buffer || s.decoding || s.failed) continue;
      let rank = s.urgent ? urgentRank : s.tier;
      if (rank === tier.nearby && this.estimatedBytes(s) > nearbyRoom) rank = 0;
      if (rank > bestRank || (rank === bestRank && rank > 0 && s.order < best.order)) {
        best = s;
        bestRank = rank;
        if (rank === urgentRank) break;
      }
    }
    return best;
  }

  decodeNext() {
    while (this.decodingCount < 3) {
      const s = this.pickDecode();
      if (!s) return;
      this.decode(s);
    }
  }

  decoderFor(bytes) {
    const rate = mp3SampleRate(bytes);
    if (!rate || rate === this.ctx.sampleRate) return this.ctx;
    let ctx = this.offline.get(rate);
    if (!ctx) {
      const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      try { ctx = new Offline(1, 1, rate); } catch (e) { ctx = this.ctx; }
      this.offline.set(rate, ctx);
    }
    return ctx;
  }

  decode(s) {
    s.decoding = true;
    ++this.decodingCount;
    const copy = s.bytes.slice(0);  // decoding detaches the bytes it is given
    const decoder = this.decoderFor(s.bytes);
    const decoded = new Promise((resolve, reject) => {
      const p = decoder.decodeAudioData(copy, resolve, reject);
      if (p && p.catch) p.catch(reject);
    });
    const bytes = s.bytes;
    decoded.then((decodedBuffer) => {
      if (s.bytes !== bytes) return;  // overlaid or restored meanwhile
      const buffer = s.pack ? s.pack(this.ctx, decodedBuffer, bytes) : decodedBuffer;
      const span = s.pack ? null : sourceSpan(buffer, s.durationMs, bytes);
      // Counted as all the buffer holds: the codec's padding is held too.
      const size = buffer.length * buffer.numberOfChannels * 4;
      // Room first, so that what is held never passes the budget.
      this.evict(size);
      s.buffer = buffer;
      s.span = span;
      s.size = size;
      this.stats.decodedBytes += s.size;
      this.stats.peakDecodedBytes = Math.max(this.stats.peakDecodedBytes, this.stats.decodedBytes);
      ++this.stats.decodes;
      s.urgent = false;
      const waiters = s.waiters;
      s.waiters = [];
      for (const p of waiters) {
        this.stats.lateWaitMs.push(performance.now() - p.askedAt);
        this.schedule(p);
      }
      this.evict();
    }, (err) => {
      console.warn(`beltsim: sound ${s.file} could not be decoded (${err && err.message})`);
      this.fail(s);
    }).finally(() => {
      s.decoding = false;
      --this.decodingCount;
      this.decodeNext();
      if (this.onDecoded) this.onDecoded();
    });
  }

  // Drops decoded cues nothing on screen can play; past the budget (with
  // incoming bytes about to be added), also the nearby ones, least recently
  // used first.
  evict(incoming = 0) {
    const drop = (s) => {
      this.stats.decodedBytes -= s.size;
      s.buffer = null;
      s.span = null;
      s.size = 0;
      ++this.stats.evictions;
    };
    for (const s of this.sounds) if (s.buffer && s.tier === tier.none && !s.playing && !s.urgent) drop(s);
    if (this.stats.decodedBytes + incoming <= this.budgetBytes) return;
    const nearby = this.sounds.filter((s) => s.buffer && s.tier === tier.nearby && !s.playing)
      .sort((a, b) => a.lastUsed - b.lastUsed);
    for (const s of nearby) {
      if (this.stats.decodedBytes + incoming <= this.budgetBytes * this.nearbyShare) break;
      drop(s);
    }
  }

  // Pairs (sound index, tier) from the C++ side.
  setDemand(pairs) {
    for (const s of this.sounds) s.tier = tier.none;
    for (let i = 0; i + 1 < pairs.length; i += 2) {
      const s = this.sounds[pairs[i]];
      if (s) {
        s.tier = pairs[i + 1];
        s.order = i;
      }
    }
    this.evict();
    this.decodeNext();
  }

  // True when every needed cue is decoded (or can't be).
  neededReady() {
    return this.sounds.every((s) => s.tier < tier.needed || s.buffer || s.failed);
  }

  // True when every cue that can start at once is decoded (or can't be).
  firstReady() {
    return this.sounds.every((s) => s.tier !== tier.first || s.buffer || s.failed);
  }

  // How many of the needed cues are decoded (or can't be), of how many.
  neededProgress() {
    let done = 0, total = 0;
    for (const s of this.sounds) {
      if (s.tier < tier.needed) continue;
      ++total;
      if (s.buffer || s.failed) ++done;
    }
    return { done, total };
  }

  // --- playback ------------------------------------------------------------

  // Starts a cue now, or at its predecessor's end; returns the play.
  // A tap's cue: the start call comes first, the bookkeeping after it.
  start(handle, index, startMs, repeatCount, chainEndSec, chainFrom) {
    const s = this.sounds[index];
    if (!s) return null;
    const play = {
      handle, s, startMs, repeatCount, line: null, gapMs: null, askedAt: 0,
      chainEnd: chainEndSec >= 0 ? chainEndSec : -1,
      pred: chainEndSec >= 0 ? this.delivering : null,
      src: null, endAt: 0, state: 'waiting',
    };
    this.active.set(handle, play);
    const ready = s.buffer || s.failed;
    if (ready) this.schedule(play);
    s.lastUsed = performance.now();
    ++this.stats.plays;
    if (ready) return play;
    play.askedAt = s.lastUsed;
    // Asked for before it was ready: decode it first, ahead of everything else.
    ++this.stats.late;
    if (this.stats.lateCues.length < 200) this.stats.lateCues.push(s.cue);
    s.urgent = true;
    s.waiters.push(play);
    if (!s.bytes && !s.fetching) this.fetchNext();
    else if (!s.bytes) this.fetcher.hurry(s.url);
    this.decodeNext();
    return play;
  }

  schedule(play) {
    if (play.state !== 'waiting') return;
    const ctx = this.ctx, s = play.s;
    const now = ctx.currentTime;
    let when = now;
    if (play.chainEnd >= 0) {
      when = Math.max(play.chainEnd, now);
      const gap = (when - play.chainEnd) * 1000;
      this.stats.gaps.push(gap);
      play.gapMs = gap;
      if (play.line) play.line.gap = gap;
    }
    const times = Math.max(1, play.repeatCount);
    const offset = Math.max(0, play.startMs / 1000);
    if (s.buffer) {
      const { src, total } = this.sourceFor(ctx, s, play.repeatCount >= 999 ? this.loops : this.out, when, offset, times);
      ++s.playing;
      src.onended = () => {
        if (play.src === src) {
          play.src = null;
          --s.playing;
          src.disconnect();
        }
      };
      play.src = src;
      play.endAt = when + total;
      play.when = when;
      if (this.recorder) this.recorder.started(play);
    } else {
      // A cue that can't sound still lasts as long as the library says.
      play.endAt = when + Math.max(0, (s.durationMs / 1000) * times - offset);
    }
    play.state = 'scheduled';
    if (!this.firstOutput && s.buffer) this.watchFirstOutput(when);
    if (this.onStarted) this.onStarted(play);
    // Inside a delivery the running poll picks it up; never deliver re-entrantly.
    if (!this.polling) this.armTimer(now);
  }

  // A source playing the decoded cue s into dest from when on: its own
  // samples only, times over, from offset seconds into them. Returns it and
  // how long it sounds.
  sourceFor(ctx, s, dest, when, offset, times) {
    const from = s.span ? s.span.start : 0;
    const duration = s.span ? s.span.duration : s.buffer.duration;
    const total = Math.max(0, duration * times - offset);
    const spare = ctx === this.ctx && this.spare.length > 0;
    const src = spare ? this.spare.pop() : ctx.createBufferSource();
    src.buffer = s.buffer;
    if (!spare) {
      src.connect(dest);
    } else if (dest !== this.out) {
      src.disconnect();
      src.connect(dest);
    }
    if (times > 1) {
      src.loop = true;
      if (s.span) {
        src.loopStart = from;
        src.loopEnd = from + duration;
      }
    }
    src.start(when, from + (times > 1 ? offset % duration : Math.min(offset, duration)));
    src.stop(when + total);
    if (spare && !this.refilling) {
      this.refilling = true;
      setTimeout(this.refill, 0);
    }
    return { src, total };
  }

  stop(handle) {
    const play = this.active.get(handle);
    if (!play) return;
    this.active.delete(handle);
    this.silence(play);
    if (play.state === 'waiting') play.s.waiters = play.s.waiters.filter((p) => p !== play);
    play.state = 'stopped';
    // A cue started at its predecessor's end takes that predecessor's last
    // moments with it: a stop cancels both.
    if (play.pred) this.silence(play.pred);
  }

  // Stop-all also reaches the plays whose completion already went out but that
  // still sound. A stop-all made while a completion is delivered happens, for
  // the rules, at that cue's end: tails ending by then (the delivered cue's
  // own among them) play out, so the cue chained at that end follows seamlessly.
  silenceTails() {
    const at = this.delivering ? this.delivering.endAt : this.ctx.currentTime;
    const kept = [];
    for (const p of this.tails) {
      if (p !== this.delivering && p.endAt > at && p.src) {
        this.silence(p);
        ++this.stats.tailsSilenced;
      } else if (p.src) {
        kept.push(p);
      }
    }
    this.tails = kept;
  }

  // The play is silent from now on for the engine; its source is told once
  // the event that stopped it is handled (a microtask), so that a stop-all
  // before a tap's new cue doesn't hold up that cue's start call. Both take
  // effect on the audio thread at the same render quantum.
  silence(play) {
    const src = play.src;
    if (!src) return;
    if (this.recorder) this.recorder.stopped(play);
    play.src = null;
    --play.s.playing;
    if (this.stopping.push(src) === 1) queueMicrotask(this.stopSources);
  }

  // Delivers the completions due within the lookahead, earliest end first.
  poll() {
    if (this.polling) return;
    this.polling = true;
    const now = this.ctx.currentTime;
    try {
      for (let guard = 0; guard < 1000; ++guard) {
        let due = null;
        for (const p of this.active.values())
          if (p.state === 'scheduled' && p.endAt - now <= this.lookahead && (!due || p.endAt < due.endAt)) due = p;
        if (!due) break;
        this.active.delete(due.handle);
        due.state = 'delivered';
        this.stats.marginsMs.push((due.endAt - now) * 1000);
        if (this.stats.marginsMs.length > 5000) this.stats.marginsMs.splice(0, 1000);
        if (due.endAt > now) this.tails.push(due);
        this.delivering = due;
        try {
          this.onComplete(due.handle, due.endAt);
        } finally {
          this.delivering = null;
        }
      }
      if (this.tails.length) this.tails = this.tails.filter((p) => p.endAt > now && p.src);
    } finally {
      this.polling = false;
    }
    this.armTimer(now);
  }

  armTimer(now) {
    clearTimeout(this.timer);
    this.timer = 0;
    if (this.ctx.state !== 'running') return;
    let next = Infinity;
    for (const p of this.active.values()) if (p.state === 'scheduled') next = Math.min(next, p.endAt - this.lookahead);
    if (next === Infinity) return;
    // Wake a little early: timers fire late, never early.
    const delayMs = Math.max(0, (next - now) * 1000 - 4);
    if (delayMs < 3e6) this.timer = setTimeout(() => this.poll(), delayMs);
  }

  // --- phones: unlock, hide, interruptions ---------------------------------

  // The first cue that sounds: when the audio clock has not passed its start
  // a second later, the system is likely muting the page (onSilent).
  watchFirstOutput(when) {
    this.firstOutput = true;
    setTimeout(() => {
      const ts = this.ctx.getOutputTimestamp ? this.ctx.getOutputTimestamp() : null;
      const heard = Math.max(ts && ts.contextTime > 0 ? ts.contextTime : 0, this.ctx.currentTime);
      if ((this.ctx.state !== 'running' || heard <= when) && this.onSilent) this.onSilent();
    }, 1000);
  }

  // Called from a user gesture: lets the context run (the first gesture
  // unlocks audio on phones) and resumes it after an interruption.
  unlock() {
    if (this.hiddenSuspend) return;
    if (this.ctx.state !== 'running') this.ctx.resume().catch(() => {});
    if (!this.unlocked) {
      this.unlocked = true;
      const b = this.ctx.createBuffer(1, 1, this.ctx.sampleRate);
      const src = this.ctx.createBufferSource();
      src.buffer = b;
      src.connect(this.out);
      src.start();
    }
  }

  setHidden(hidden) {
    this.hiddenSuspend = hidden;
    if (hidden) {
      this.stopSources();  // before the context sleeps
      if (this.ctx.state === 'running') this.ctx.suspend().catch(() => {});
    } else if (this.unlocked) {
      this.ctx.resume().catch(() => {});
    }
  }

  snapshot() {
    const st = this.stats;
    const held = this.sounds.filter((s) => s.buffer);
    return {
      ...st,
      decodedCount: held.length,
      neededCount: this.sounds.filter((s) => s.tier >= tier.needed).length,
      nearbyCount: this.sounds.filter((s) => s.tier === tier.nearby).length,
      soundsTotal: this.sounds.length,
      soundsFetched: this.fetched,
      budgetBytes: this.budgetBytes,
      fullDecodeBytesAtOutputRate: this.sounds.reduce((n, s) => n + Math.ceil(s.durationMs / 1000 * this.ctx.sampleRate) * 4, 0),
      audioState: this.ctx.state,
      unlocked: Boolean(this.unlocked),
      sampleRate: this.ctx.sampleRate,
      baseLatency: this.ctx.baseLatency,
      outputLatency: this.ctx.outputLatency,
      lookaheadMs: this.lookahead * 1000,
    };
  }
}
