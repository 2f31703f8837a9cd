// The page: loads the settings, the library and the WebAssembly module, and
// runs the app's event loop from the page clock, its drawing from animation
// frames, its taps from pointer events and its cues through Web Audio.

import createBeltsim from './beltsim.js';
import { AudioEngine } from './audio.js';
import { Banner } from './ads.js';
import { IdleBeat, pageHost } from './beat.js';
import { Probe } from './net.js';
import { installHints, installSettings } from './settings.js';
import { textFont } from './painter.js';
import { Stage } from './stage.js';
import { Trace } from './trace.js';

const params = new URLSearchParams(location.search);
const traceMode = params.get('trace') === '1';
const framesMode = params.get('frames') === '1';
const libraryUrl = new URL('library/', location.href);
const el = (id) => document.getElementById(id);

// Times in ms since navigation started.
const marks = {
  manifestLoadedMs: null, moduleReadyMs: null, libraryReadMs: null, startedMs: null, splashDrawnMs: null,
  splashReadyMs: null, firstDecodedMs: null, neededDecodedMs: null, tapCanSoundMs: null, soundsFetchedMs: null,
};

function showProblem(text) {
  const box = el('loading');
  box.hidden = false;
  box.classList.add('problem');
  box.querySelector('.text').textContent = text;
}

async function fetchBytes(url, what) {
  const r = await fetch(url);
  if (!r.ok) throw new Error(`${what}: HTTP ${r.status}`);
  return new Uint8Array(await r.arrayBuffer());
}

// early: the response boot.js asked for, if any.
async function loadSettings(early) {
  let settings = {};
  try {
    const r = await (early || fetch('settings.json'));
    if (r.ok) settings = JSON.parse(await r.text());
  } catch (e) {
    console.warn(`beltsim: settings.json is unusable (${e.message}); using the defaults`);
  }
  // The default probe is the server's own probe endpoint.
  const probe = typeof settings.probeUrl === 'string' && settings.probeUrl !== '' ? settings.probeUrl : 'probe';
  let probeUrl = probe;
  try { probeUrl = new URL(probe, location.href).href; } catch (e) { /* left as written: C++ reports it */ }
  return { bannerUnitId: typeof settings.bannerUnitId === 'string' ? settings.bannerUnitId : '', probeUrl };
}

// The safe-area insets of the screen in CSS px (notches, rounded corners).
function safeAreas() {
  const probe = el('safeArea');
  if (!probe) return { top: 0, right: 0, bottom: 0, left: 0 };
  const cs = getComputedStyle(probe);
  const px = (v) => parseFloat(v) || 0;
  return { top: px(cs.paddingTop), right: px(cs.paddingRight), bottom: px(cs.paddingBottom), left: px(cs.paddingLeft) };
}

const offlineUse = 'serviceWorker' in navigator && params.get('sw') !== '0';
function registerServiceWorker() {
  if (!offlineUse) return;
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`beltsim: no offline use (${e.message})`));
}

// The first text drawn looks its font up, which takes long; when the page
// draws the stage itself, measuring a word first, while the page waits on
// the network, makes the first picture's text cheap (the drawing worker
// does the same for itself).
function warmTextFace() {
  try {
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.font = textFont(16);
    ctx.measureText('beltsim');
  } catch (e) { /* drawn without the head start */ }
}

async function boot() {
  // What boot.js started before the modules loaded: the drawing worker, the
  // module's compiling and the fetches.
  const started = window.beltsimBoot || null;
  if (!(started && started.worker)) warmTextFace();
  // The host's parts exist once the library is read; the module, which only
  // calls them after that, loads meanwhile.
  let audio = null, trace = null, probe = null, banner = null;
  // Plays started whose trace line the module has not written yet, in start order.
  const unlinked = [];
  const host = {
    // The cue's start call comes first; its trace line follows once the
    // event is handled (traceStart).
    soundStart(handle, index, startMs, repeatCount, chainEndSec, chainFrom, t, tapDelayMs) {
      const play = audio.start(handle, index, startMs, repeatCount, chainEndSec, chainFrom);
      if (tapDelayMs >= 0) audio.stats.tapDelays.push(tapDelayMs);
      unlinked.push({ play, tapDelayMs });
    },
    traceStart(t, body) {
      const line = trace.add(t, body);
      const begun = unlinked.shift();
      if (!begun) return;
      if (begun.tapDelayMs >= 0) line.tap = begun.tapDelayMs;
      if (begun.play) {
        begun.play.line = line;
        if (begun.play.gapMs !== null) line.gap = begun.play.gapMs;
      }
    },
    // Handles stopped together (a view of the module's memory, read at once);
    // a stop-all also silences the cues still sounding after their completion.
    soundStop(handles, silenceTails) {
      for (let i = 0; i < handles.length; ++i) audio.stop(handles[i]);
      if (silenceTails) audio.silenceTails();
    },
    traceLine(t, body) { trace.add(t, body); },
    warning(text) { console.warn(`beltsim: ${text}`); },
    httpLoad(id, url) { probe.load(id, url); },
    httpAbandon(id) { probe.abandon(id); },
    adsInitialise() { return banner.initialise(); },
    adsShowBanner(width, height, unitId) { return banner.show(width, height, unitId); },
  };
  const canvas = el('stage');
  const tracePanel = el('trace');
  if (started && started.problem) console.warn(`beltsim: drawing on the page (${started.problem})`);
  const stage = new Stage(canvas, {
    onWarning: (text) => console.warn(`beltsim: ${text}`),
    worker: started && started.worker,
    early: started ? started.early : [],
  });
  let drawn = null;
  const firstDrawn = new Promise((resolve) => { drawn = resolve; });
  stage.onDrawn = (count) => {
    if (marks.splashDrawnMs !== null || count <= 0) return;
    marks.splashDrawnMs = performance.now();
    drawn();
  };
  // The module boot.js compiled, when it could; else the module's own loader fetches it.
  const options = { host };
  if (started && started.module) {
    options.instantiateWasm = (imports, receive) => {
      started.module.catch(() => WebAssembly.compileStreaming(fetch('beltsim.wasm')))
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => showProblem(`beltsim could not start: ${e.message}`));
      return {};
    };
  }
  const modulePromise = createBeltsim(options).then((m) => {
    marks.moduleReadyMs = performance.now();
    return m;
  });
  modulePromise.catch(() => {});  // reported where it is awaited
  // The module reads the library's compact core (boot.js fetched it); the
  // whole manifest is for drawing, which the worker fetches itself: the page
  // needs it only to draw the stage itself.
  const manifestUrl = new URL('manifest.json', libraryUrl);
  const drawings = stage.worker ? null : fetchBytes(manifestUrl, 'library/manifest.json');
  const [settings, manifestBytes] = await Promise.all([
    loadSettings(started && started.settings),
    started ? started.core : drawings,
  ]);
  marks.manifestLoadedMs = performance.now();

  let mod = await modulePromise;
  const withStrings = (strings, fn) => {
    const ptrs = strings.map((s) => {
      const n = mod.lengthBytesUTF8(s) + 1;
      const p = mod._malloc(n);
      mod.stringToUTF8(s, p, n);
      return p;
    });
    try { return fn(...ptrs); } finally { ptrs.forEach((p) => mod._free(p)); }
  };
  const clipState = (path) => withStrings([path], (p) => JSON.parse(mod.UTF8ToString(mod._beltsim_clipState(p))));

  // The library is read as soon as the module and the manifest are both
  // there; the manifest's bytes go in as they came, with a terminating zero.
  const manifestPtr = mod._malloc(manifestBytes.length + 1);
  mod.HEAPU8.set(manifestBytes, manifestPtr);
  mod.HEAPU8[manifestPtr + manifestBytes.length] = 0;
  const loaded = withStrings([JSON.stringify(settings)], (s) => mod._beltsim_load(manifestPtr, s, framesMode ? 1 : 0));
  mod._free(manifestPtr);
  marks.libraryReadMs = performance.now();

  // The page reads the library through the module; only drawing on the page
  // itself (no drawing worker) needs the manifest parsed here.
  const stageSize = { width: mod._beltsim_stageWidth() || 1280, height: mod._beltsim_stageHeight() || 720 };
  stage.setManifest(stage.worker ? { stage: stageSize } : JSON.parse(new TextDecoder().decode(await drawings)));
  trace = new Trace(tracePanel, el('captions'));
  if (traceMode) tracePanel.hidden = false;

  let t0 = performance.now();
  // The app's frames run on a timer, not on animation frames: the page itself
  // paints nothing (the stage is the drawing worker's), and a page that asks
  // for no animation frames spares its main thread the browser's rendering
  // steps, so a tap finds it idle. A frame runs when the app's next event is
  // due, or soon after something changed (see frame); frames asked for by
  // changes come at most one per display refresh.
  const refreshMs = 16;
  let frame = null, frameTimer = 0, frameAt = Infinity, lastFrame = -Infinity;
  const runFrame = () => {
    frameTimer = 0;
    frameAt = Infinity;
    if (document.hidden) return;  // the hidden page's own timer advances the app
    lastFrame = performance.now();
    frame();
  };
  // A frame in delayMs (rounded up: a timer never fires early) unless one is set sooner.
  const frameIn = (delayMs) => {
    if (!frame) return;
    const t = performance.now();
    const at = t + Math.max(0, Math.ceil(delayMs));
    if (at >= frameAt) return;
    clearTimeout(frameTimer);
    frameAt = at;
    frameTimer = setTimeout(runFrame, at - t);
  };
  const requestFrame = () => frameIn(lastFrame + refreshMs - performance.now());
  // Idle periods now and then, so that the browser's idle-time housekeeping
  // runs away from the taps (see beat.js).
  new IdleBeat(pageHost()).start();
  const now = () => performance.now() - t0;

  probe = new Probe((id, result) => {
    mod._beltsim_httpOutcome(id, result, now());
    requestFrame();
  });
  banner = new Banner(el('banner'));
  if (!loaded) {
    showProblem('The sound and picture library could not be read.');
    return;
  }
  t0 = performance.now();
  if (!mod._beltsim_start(0)) {
    showProblem('The library has no root clip.');
    return;
  }
  marks.startedMs = performance.now();
  // The first picture goes to the drawing worker at once, so that it is drawn
  // while the page sets up its sound (no cue plays before the first tap).
  stage.draw(mod.HEAPF64, mod._beltsim_displayData() >> 3, mod._beltsim_buildDisplayList());
  // The sound is set up once that picture is drawn (or after a while,
  // whatever the worker does): an AudioContext takes tens of ms to make, and
  // the sounds' fetching and decoding fill a phone's few cores, which would
  // hold the picture up. No cue plays before the splash's play button opens,
  // seconds later, and no tap is taken before then.
  await Promise.race([firstDrawn, new Promise((resolve) => setTimeout(resolve, 1000))]);

  // The transformed belt's light, drawn over the belt box: it flares as a
  // transformation's cue starts and stays, dimmer, until the belt is no
  // longer transformed (the eject) or another belt comes on; a finish's cue
  // flares it again. It follows the cues and the state; it changes neither.
  const finishRoles = new Set(['finishName', 'finish', 'finishWeapon', 'cardFinish']);
  const light = {
    on: false, flareAt: -1e9, seen: false, lit: false, screen: 0,
    started(role, inMs) {
      if (role === 'transformation') { this.on = true; this.flareAt = performance.now() + inMs; }
      else if (this.on && finishRoles.has(role)) this.flareAt = performance.now() + inMs;
      requestFrame();
    },
    // Dark until the transformation's cue sounds; steps of a twentieth, so
    // that a flare's fading costs a dozen drawings, not one a frame.
    level() {
      const since = performance.now() - this.flareAt;
      if (since < 0 && !this.lit) return 0;
      this.lit = true;
      const flare = since >= 0 && since < 900 ? 0.45 * (1 - since / 900) : 0;
      return Math.round((0.32 + flare) * 20) / 20;
    },
    fading() { return this.on && performance.now() - this.flareAt < 900; },
    update() {
      const transformed = mod._beltsim_transformed() === 1, screen = mod._beltsim_rootFrame();
      if (screen !== this.screen || (this.seen && !transformed)) this.on = this.seen = this.lit = false;
      this.screen = screen;
      if (this.on && transformed) this.seen = true;
      const glow = this.on ? this.level() : 0;
      if (glow !== stage.glow) { stage.glow = glow; stage.dirty = true; }
    },
  };
  const sounds = mod.UTF8ToString(mod._beltsim_soundList()).split('\n').filter(Boolean).map((line) => {
    const [name, file, durationMs, caption, role] = line.split('\t');
    return { name, file, durationMs: Number(durationMs), caption, role };
  });
  audio = new AudioEngine({
    sounds,
    baseUrl: libraryUrl,
    budgetBytes: Number(params.get('budgetMB') || 24) * 1e6,
    lookaheadMs: Number(params.get('lookahead') || 80),
    fetchInWorker: params.get('fetch') !== 'page',
    // On a visit the service worker doesn't serve yet, the sound files go
    // into its cache as they load (the name is sw.js's), so that it needn't
    // fetch them all again; once it serves, it keeps them itself.
    soundCache: offlineUse && !navigator.serviceWorker.controller ? 'beltsim-library' : null,
    onComplete: (handle, endSec) => {
      mod._beltsim_soundComplete(handle, endSec, now());
      requestFrame();
    },
    // A cue that can't be fetched or decoded plays from now on as one the library lacks.
    onFailed: (s) => { if (mod) mod._beltsim_soundFailed(s.index); },
    onUsable: (s) => { if (mod) mod._beltsim_soundUsable(s.index); },
    onStarted: (play) => {
      trace.caption(sounds[play.s.index].caption);
      // A chained cue is scheduled ahead, at its predecessor's end on the audio clock.
      light.started(sounds[play.s.index].role, Math.max(0, (play.when - audio.ctx.currentTime) * 1000));
      if (play.line && play.line.gap !== null) trace.pendingGap = true;
    },
  });
  // The library's check against the code only warns; it waits until the app runs.
  setTimeout(() => mod._beltsim_validate(), 1000);
  // The warm-up session (WarmUp in the module) runs the code of a round of
  // play in slices of a few ms while the sounds load, so that the first taps
  // don't wait on the engine compiling it. The play button opens seconds
  // later; a tap before then waits one slice at most.
  const warmUp = () => { if (mod._beltsim_warmUp(4)) setTimeout(warmUp, 0); };
  setTimeout(warmUp, 0);

  // Which cues to hold decoded follows what is on screen.
  const refreshDemand = () => {
    const n = mod._beltsim_computeDemand();
    if (n < 0) return;  // the same as before
    const at = mod._beltsim_demandData() >> 2;
    audio.setDemand(Array.from(mod.HEAP32.subarray(at, at + n * 2)));
  };
  refreshDemand();

  // The loading box shows how far the sounds of the screen on show have
  // come: it goes once they are in (the other screens' sounds go on loading
  // behind), and comes back for a belt chosen before its sounds are in.
  // Shown a few times a second, not once a file: each change of the page
  // costs the main thread a rendering step, and the first taps come while
  // the sounds still load. The bar's fill is a transform, set without a
  // transition, whose every step would be a rendering step too.
  const loading = el('loading');
  const loadingText = loading.querySelector('.text');
  const loadingFill = loading.querySelector('.fill');
  loadingText.textContent = 'Loading sounds';
  let progressTimer = 0;
  const showProgress = () => {
    progressTimer = 0;
    if (loading.classList.contains('problem')) return;
    const { done, total } = audio.neededProgress();
    const show = done < total;
    if (loading.hidden !== !show) loading.hidden = !show;
    if (!show) return;
    loadingFill.style.transform = `scaleX(${done / Math.max(1, total)})`;
    loadingText.textContent = `Loading sounds ${done} / ${total}`;
  };
  const progressSoon = () => { if (!progressTimer) progressTimer = setTimeout(showProgress, 250); };
  audio.onDecoded = () => { requestFrame(); progressSoon(); };
  audio.loadAll(progressSoon).then(() => {
    marks.soundsFetchedMs = performance.now();
    // Registered once the page's own loads are done, so its caching doesn't compete with them.
    registerServiceWorker();
  });

  // A tap can sound once what it can start at once is decoded: on the start
  // screen, the play tap's cue.
  const checkReady = () => {
    if (marks.tapCanSoundMs !== null && marks.neededDecodedMs !== null) return;
    if (marks.splashReadyMs === null) {
      const splash = clipState('playButton');
      if (splash && splash.frame >= 84) marks.splashReadyMs = performance.now();
    }
    if (marks.firstDecodedMs === null && audio.firstReady()) marks.firstDecodedMs = performance.now();
    if (marks.neededDecodedMs === null && audio.neededReady()) marks.neededDecodedMs = performance.now();
    if (marks.tapCanSoundMs === null && marks.splashReadyMs !== null && marks.firstDecodedMs !== null)
      marks.tapCanSoundMs = Math.max(marks.splashReadyMs, marks.firstDecodedMs);
  };

  // Taps: every pointer that goes down is a tap (multi-touch included). The
  // handler does only what the tap's cue needs; what follows from it (which
  // cues to hold decoded) waits for the next frame.
  // The audio context is let run after the tap's cues are started, still
  // within the gesture: a cue started before it runs plays from its start
  // once it does.
  let demandStale = false;
  let wantFullscreen = false, playTapped = false;
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    const p = stage.toStage(e.clientX, e.clientY);
    if (p && !ui.holdsTap(e, p)) {
      const before = playTapped ? 0 : mod._beltsim_rootFrame();
      mod._beltsim_tap(p.x, p.y, now(), e.timeStamp);
      demandStale = true;
      requestFrame();
      if (before === 1 && mod._beltsim_rootFrame() !== 1) wantFullscreen = playTapped = true;
      ui.tapped();
      hints.tapped();
    }
    audio.unlock();
  }, { passive: false });
  // The play tap takes the screen: fullscreen and landscape where the browser
  // allows it. A touch grants that only when it ends, so it is asked for then.
  const takeScreen = () => {
    if (!wantFullscreen) return;
    wantFullscreen = false;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    const lock = () => {
      try {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
      } catch (e) { /* not offered here */ }
    };
    try {
      const r = request && !document.fullscreenElement ? request.call(root, { navigationUI: 'hide' }) : null;
      if (r && r.then) r.then(lock, lock);
      else lock();
    } catch (e) { /* refused */ }
  };
  document.addEventListener('pointerup', takeScreen, { capture: true, passive: true });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  for (const type of ['pointerup', 'touchend', 'keydown'])
    document.addEventListener(type, () => audio.unlock(), { capture: true, passive: true });
  // Frames stop while the page is hidden; the probe and the completions go
  // on, on a timer that runs only then (a visible page's timers are frames).
  let hiddenTimer = 0;
  const whileHidden = () => {
    mod._beltsim_advance(now());
    audio.poll();
  };
  // Hidden, or held upright behind the turn screen (which covers every
  // control): the app's stop-all, so nothing plays on or resumes later; then
  // the context sleeps until the stage is back.
  const upright = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;
  const away = () => document.hidden || Boolean(upright && upright.matches);
  const awayChanged = () => {
    if (away()) mod._beltsim_stopAll(now());
    audio.setHidden(away());
    mod._beltsim_advance(now());
    requestFrame();
  };
  document.addEventListener('visibilitychange', () => {
    clearInterval(hiddenTimer);
    hiddenTimer = document.hidden ? setInterval(whileHidden, 250) : 0;
    awayChanged();
  });
  if (upright && upright.addEventListener) upright.addEventListener('change', awayChanged);
  if (document.hidden) hiddenTimer = setInterval(whileHidden, 250);  // opened in the background

  const layout = () => {
    const wide = window.innerWidth >= 700;
    const reserveRight = traceMode && wide ? Math.min(420, Math.round(window.innerWidth * 0.35)) : 0;
    const safe = safeAreas();
    // The page's own buttons (CC, the gear) stand in a column at the right
    // edge; a screen whose band beside the stage is narrower than that
    // column keeps it free, so that no button covers a part of the stage.
    const column = 52;
    const band = (window.innerWidth - safe.left - safe.right -
      (window.innerHeight - safe.top - safe.bottom) * stage.width / stage.height) / 2;
    const buttons = reserveRight || band >= column ? 0 : column;
    stage.inset = { ...safe, right: Math.max(safe.right, reserveRight) + buttons };
    tracePanel.style.width = reserveRight ? `${reserveRight}px` : '';
    tracePanel.classList.toggle('overlay', traceMode && !wide);
    stage.resize();
    const r = stage.stageRect();
    el('captions').style.left = `${r.left + r.width / 2}px`;
    requestFrame();
  };
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  const captionsToggle = el('captionsToggle');
  const setCaptions = (on) => {
    trace.setCaptions(on);
    captionsToggle.setAttribute('aria-pressed', String(on));
  };
  const ui = installSettings({
    audio,
    stopAll: () => mod._beltsim_stopAll(now()),
    setReducedMotion: (on) => { mod._beltsim_setReducedMotion(on ? 1 : 0); stage.dirty = true; requestFrame(); },
    hitPath: (x, y) => mod.UTF8ToString(mod._beltsim_hitPath(x, y)),
    tap: (x, y) => { mod._beltsim_tap(x, y, now(), performance.now()); demandStale = true; requestFrame(); },
    setCaptions,
  });
  captionsToggle.addEventListener('click', () => ui.settings.set('captions', !trace.captionsOn));
  // The hinted part's path and the stage rectangle to ring round it.
  const hintOut = mod._malloc(32);
  const hint = () => {
    const path = mod.UTF8ToString(mod._beltsim_hint(hintOut));
    const [x, y, w, h] = mod.HEAPF64.subarray(hintOut >> 3, (hintOut >> 3) + 4);
    return { path, x, y, w, h };
  };
  const hints = installHints({ settings: ui.settings, stage, hint, clip: clipState, libraryUrl });
  window.addEventListener('resize', () => hints.update());
  // The record button's code loads on its first tap (record.js).
  const recordButton = el('recordButton');
  let recording = null;
  recordButton.addEventListener('click', async () => {
    if (!recording) {
      const { recordControl } = await import('./record.js');
      recording = recording || recordControl({ audio, button: recordButton, name: () => mod.UTF8ToString(mod._beltsim_beltAndKey()) });
      window.beltsim.recorder = recording.recorder;
    }
    recording.toggle();
  });
  if (params.get('captions') === '1') ui.settings.set('captions', true, false);  // for this visit only

  // Each frame does only what changed: the display list is built only after
  // the app handled something, and the audio engine, which keeps its own
  // timers, is polled a few times a second as a safety net. A frame that
  // does little leaves the main thread free for the next tap.
  let lastHash = -1;
  let drawnActivity = -1, demandActivity = -1;
  let lastPoll = 0;
  frame = () => {
    mod._beltsim_advance(now());
    const activity = mod._beltsim_activity();
    light.update();
    const t = performance.now();
    if (t - lastPoll > 100) {
      lastPoll = t;
      audio.poll();
    }
    // After anything the app handled: a chain's step or a tap can bring new
    // cues in reach, and their decoding should start before they are asked for.
    if (demandStale || activity !== demandActivity) {
      demandStale = false;
      demandActivity = activity;
      refreshDemand();
      progressSoon();
    }
    if (activity !== drawnActivity || stage.dirty) {
      drawnActivity = activity;
      const count = mod._beltsim_buildDisplayList();
      const hash = mod._beltsim_displayHash();
      if (hash !== lastHash || stage.dirty) {
        stage.draw(mod.HEAPF64, mod._beltsim_displayData() >> 3, count);
        lastHash = hash;
      }
    }
    trace.render();
    checkReady();
    // The next frame comes when the app's next event is due (its animations
    // tick at the library's frame rate, so 30 fps animations cost 30 frames
    // a second), at the next refresh while the stage or the demand waits to
    // be brought up to date or the trace panel shows, and every 100 ms while
    // the start screen waits to be ready; otherwise the page sleeps until a
    // tap, a completion or a decoded cue asks for a frame.
    const next = mod._beltsim_nextEvent();
    const dueIn = next >= 0 ? next - now() : Infinity;
    if (stage.dirty || demandStale || traceMode || light.fading()) requestFrame();
    if (marks.tapCanSoundMs === null) frameIn(Math.min(dueIn, 100));
    else if (dueIn < 2 ** 30) frameIn(dueIn);
  };
  requestFrame();

  const stats = () => ({
    ...audio.snapshot(),
    ...marks,
    missing: mod.UTF8ToString(mod._beltsim_missing()).split('\n').filter(Boolean),
  });
  // Read-only views of the app for tests and benchmarks; cheap until called.
  let layoutView = null;
  window.beltsim = {
    stats,
    now: () => now(),
    lines: () => trace.all(),
    audio,
    settings: ui.settings,
    packReady: () => ui.packReady,
    // What the last frame drew: symbol name and frame of each entry.
    drawn: () => {
      const n = mod._beltsim_buildDisplayList(), base = mod._beltsim_displayData() >> 3;
      return Array.from({ length: n }, (_, i) => ({
        symbol: mod.UTF8ToString(mod._beltsim_symbolName(mod.HEAPF64[base + i * 15])), frame: mod.HEAPF64[base + i * 15 + 1],
      }));
    },
    clip: (path) => clipState(path),
    // The part the next-step ring would show now, "" for none.
    hint: () => hint().path,
    // The centre of the clip at path in page coordinates, or null when it is not visible.
    locate: (path) => {
      const out = mod._malloc(16);
      try {
        const r = withStrings([path], (p) => mod._beltsim_tapPoint(p, out));
        if (!r) return null;
        return stage.toPage(mod.HEAPF64[out >> 3], mod.HEAPF64[(out >> 3) + 1]);
      } finally {
        mod._free(out);
      }
    },
    stageRect: () => stage.stageRect(),
    // Whether a tap at a page point would reach the clip at path.
    reaches: (path, x, y) => {
      const p = stage.toStage(x, y);
      return Boolean(p) && withStrings([path], (q) => mod._beltsim_reaches(q, p.x, p.y)) === 1;
    },
    setCaptions,
    // Every label and tappable part on screen now (layout.js), as a promise.
    layout: async () => {
      if (!layoutView) {
        const { createLayout } = await import('./layout.js');
        layoutView = createLayout({ manifestUrl, stage, list: () => {
          const n = mod._beltsim_buildDisplayList(), at = mod._beltsim_displayData() >> 3;
          const paths = mod.UTF8ToString(mod._beltsim_layout()).split('\n').slice(0, n);
          return { entries: mod.HEAPF64.slice(at, at + n * 15), paths };
        } });
      }
      return layoutView();
    },
  };
}

boot().catch((err) => {
  showProblem(`beltsim could not start: ${err.message}`);
  console.error(err);
});
