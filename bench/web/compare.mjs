// Side by side in one browser run: the beltsim web app against two peer pages
// that play the same library's cues, one on howler.js and one on
// HTMLAudioElement, on a desktop and on a phone emulation (844x390 landscape,
// device scale 3, touch, CPU throttled). Measures, the same way on every page,
// the delay from a pointer event to the first sound start call it causes,
// chain gaps on the audio clock, start-up, and the download of beltsim's
// js + wasm; prints each figure with its ratio to the peers'.
//
//   bench/web/compare.sh [--taps N] [--peer-taps N] [--cpu-throttle N] [--json FILE]
//
// HOWLER_JS names the howler.min.js to serve (compare.sh installs it from npm
// into a temporary folder). Uses beltsim-serve and the library of
// BELTSIM_BUILD_DIR (default build/release), like the browser tests.

import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { paths, root, startServer } from '../../tests/e2e/support.mjs';
import { seeded, summary } from './stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// playwright-core as the browser tests install it.
const { chromium } = createRequire(path.join(root, 'tests/e2e/package.json'))('playwright-core');
const { values: opts } = parseArgs({
  options: {
    taps: { type: 'string', default: '36' },
    'peer-taps': { type: 'string', default: '36' },
    'cpu-throttle': { type: 'string', default: '4' },
    seed: { type: 'string', default: '7' },
    json: { type: 'string' },
    shots: { type: 'string', default: path.join(here, 'artifacts') },
  },
});
mkdirSync(opts.shots, { recursive: true });
const wantTaps = Number(opts.taps);
const wantPeerTaps = Number(opts['peer-taps']);
const throttle = Number(opts['cpu-throttle']);

const { random, pick } = seeded(opts.seed);
// How long beltsim's page is left idle before each tap, after the harness's
// own work on it (finding the target, a screenshot).
const settleMs = 300;

// Runs before any page script: the pointer events and sound start calls of
// every page, timed alike. A tap's delay is from its pointer event's time
// stamp to the first start call made while that event is handled; one-sample
// sources (audio unlocking) are not cues.
function instrument() {
  const bench = { taps: [], queued: [], handled: [], starts: [], pending: null, dispatched: 0, pointerDowns: 0,
    longTasks: [] };
  window.__bench = bench;
  addEventListener('pointerdown', (e) => {
    ++bench.pointerDowns;
    bench.pending = e.timeStamp;
    bench.dispatched = performance.now();
    setTimeout(() => { bench.pending = null; }, 0);
  }, { capture: true });
  const note = (when, bufferDuration) => {
    const now = performance.now();
    if (bench.pending !== null) {
      // The whole delay, and its two parts: waiting for the page to take the
      // event, and the page's own handling up to the start call.
      bench.taps.push(now - bench.pending);
      bench.queued.push(bench.dispatched - bench.pending);
      bench.handled.push(now - bench.dispatched);
      bench.pending = null;
    }
    bench.starts.push({ at: now, when, bufferDuration });
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when, ...rest) {
    if (this.buffer && this.buffer.length > 1) note(Math.max(when || 0, this.context.currentTime), this.buffer.duration);
    return start.call(this, when, ...rest);
  };
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (...args) {
    note(-1, this.duration || 0);
    return play.apply(this, args);
  };
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) bench.longTasks.push(e.duration);
    }).observe({ type: 'longtask', buffered: true });
  } catch (e) { /* no long task timing here */ }
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

const modes = {
  desktop: { context: { viewport: { width: 1280, height: 720 } }, throttle: 1, touch: false },
  phone: {
    context: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    throttle,
    touch: true,
  },
};

async function newPage(browser, mode) {
  const context = await browser.newContext(modes[mode].context);
  await context.addInitScript(instrument);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  if (modes[mode].throttle > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: modes[mode].throttle });
  }
  const tapAt = async (x, y) => {
    if (modes[mode].touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  };
  return { context, page, errors, tapAt };
}

const bench = (page) => page.evaluate(() => ({
  taps: window.__bench.taps, queued: window.__bench.queued, handled: window.__bench.handled,
  starts: window.__bench.starts, pointerDowns: window.__bench.pointerDowns, longTasks: window.__bench.longTasks,
}));

// --- beltsim -------------------------------------------------------------

async function beltsimSession(browser, mode, appUrl) {
  const { context, page, errors, tapAt } = await newPage(browser, mode);
  await page.goto(appUrl);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().tapCanSoundMs !== null, null,
    { timeout: 90000, polling: 50 });
  const startup = await page.evaluate(() => window.beltsim.stats());
  const clip = (p) => page.evaluate((q) => window.beltsim.clip(q), p);
  const wait = (ms) => page.waitForTimeout(ms);
  // Finding the target takes two evaluates, work and garbage on the page's
  // main thread that the peers, tapped at fixed places, never have; garbage
  // collection they set off would run in front of the tap. A screenshot
  // resizes the page's surface to device pixels and back, with rendering
  // steps of its own, and a touch within a few frames of those waits for the
  // next display refresh. A finger brings neither, so every tap comes once
  // the page has been idle a while.
  const tap = async (p) => {
    const c = await clip(p);
    if (!c || !c.shown) return false;
    const at = await page.evaluate((q) => window.beltsim.locate(q), p);
    if (!at) return false;
    await wait(settleMs);
    await tapAt(at.x, at.y);
    return true;
  };
  const shot = (name) => page.screenshot({ path: path.join(opts.shots, name) });
  const sounding = async () => (await page.evaluate(() => window.__bench.taps.length));
  const key = (slot, part) => `areaVantorDriver/${slot}/areaTembrilkey/ridecard/${part}`;

  await tap('playButton');
  await wait(1500);
  const playSounded = (await sounding()) > 0 ? 1 : 0;
  if (mode === 'phone') await shot('phone-landscape-main.png');
  let rounds = 0;
  const deadline = Date.now() + 15 * 60 * 1000;
  while ((await sounding()) < wantTaps + playSounded && Date.now() < deadline) {
    ++rounds;
    if (!(await tap('displaySelectLumbrel/activeButton'))) {
      await tap('displaySelectLumbrel/removeButton');
      await wait(900);
      await tap('displaySelectLumbrel/activeButton');
    }
    await wait(600);
    const menu = await clip('areaMenuList/areaBuckle');
    if (!menu) continue;
    if (rounds === 1 && mode === 'phone') await shot('phone-landscape-key-menu.png');
    const pages = menu.names.filter((n) => n.startsWith('menuSelect'));
    if (pages.length) {
      await tap(`areaMenuList/areaBuckle/${pick(pages)}`);
      await wait(400);
    }
    const items = (await clip('areaMenuList/areaBuckle')).names.filter((n) => n.startsWith('menuItem'));
    if (!items.length) continue;
    await tap(`areaMenuList/areaBuckle/${pick(items)}`);
    await wait(700);
    for (const [p, ms] of [
      [key('areaKeyOver', 'baseTembril'), 2200], [key('areaKeyOver', 'baseTembril'), 900],
      [key('areaKeyOver', 'baseTembril'), 900], [key('areaKeyUnder', 'baseTembril'), 2500],
      [key('areaKeyUnder', 'activeButtonOver'), 1200], [key('areaKeyUnder', 'activeButtonOver'), 1200],
      [key('areaKeyUnder', 'baseTembril'), 1800], ['areaVantorDriver/impactButton', 600],
      [key('areaKeyUnder', 'baseTembril'), 1800],
    ]) {
      await tap(p);
      await wait(ms * (0.7 + random() * 0.6));
    }
    if (rounds === 1 && mode === 'phone') await shot('phone-landscape-transformed.png');
    await tap('displaySelectLumbrel/removeButton');
    await wait(900);
  }
  const b = await bench(page);
  // Every belt on screen in turn: what each holds decoded, and whether any cue came late.
  const belts = [];
  if (mode === 'desktop') {
    for (const item of ['menuItemMirel', 'menuItemQuelm', 'menuItemOlvatdriver', 'menuItemBrennock', 'menuItemCalvenor',
      'menuItemYorvaneShot', 'menuItemYorvaneSlash', 'menuItemDunmarr', 'menuItemEssavel', 'menuItem01']) {
      if (!(await tap('beltMenuButton/activeButton'))) break;
      await wait(500);
      await tap(`areaMenuOther/${item}`);
      await wait(2500);
      const st = await page.evaluate(() => window.beltsim.stats());
      belts.push({ item, decodedMB: +(st.decodedBytes / 1048576).toFixed(1), peakMB: +(st.peakDecodedBytes / 1048576).toFixed(1),
        late: st.late });
    }
  }
  const end = await page.evaluate(() => window.beltsim.stats());
  await context.close();
  return {
    rounds,
    // Like the peers' first tap, the play tap unlocks audio (and changes the
    // screen): every page's first sounding tap is left out alike.
    playTapMs: playSounded ? +b.taps[0].toFixed(2) : null,
    tapToStartMs: summary(b.taps.slice(playSounded)),
    tapQueuedMs: summary(b.queued.slice(playSounded)),
    tapHandledMs: summary(b.handled.slice(playSounded)),
    // Each sounding tap in order (the play tap first when it sounded): whole, waiting, handling.
    eachTapMs: b.taps.map((t, i) => [+t.toFixed(1), +b.queued[i].toFixed(1), +b.handled[i].toFixed(1)]),
    pointerDowns: b.pointerDowns,
    ownTapDelayMs: summary(end.tapDelays),
    chainGapMs: summary(end.gaps),
    libraryReadMs: +(startup.libraryReadMs - Math.max(startup.moduleReadyMs, startup.manifestLoadedMs)).toFixed(1),
    splashDrawnMs: +startup.splashDrawnMs.toFixed(0),
    tapCanSoundMs: +startup.tapCanSoundMs.toFixed(0),
    decodedPeakBytes: end.peakDecodedBytes,
    late: end.late,
    lateCues: end.lateCues,
    belts,
    longTasksMs: summary(b.longTasks),
    errors,
  };
}

// --- the peers -----------------------------------------------------------

async function peerSession(browser, mode, peersUrl, engine) {
  const { context, page, errors, tapAt } = await newPage(browser, mode);
  await page.goto(`${peersUrl}?engine=${engine}`);
  await page.waitForFunction(() => window.peer && window.peer.readyMs !== null && window.peer.drawnMs !== null, null,
    { timeout: 90000, polling: 50 });
  const ready = await page.evaluate(() => ({ readyMs: window.peer.readyMs, drawnMs: window.peer.drawnMs }));
  const buttons = await page.evaluate(() => [...document.querySelectorAll('#grid button')].map((b) => {
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }));
  // The first tap unlocks audio on every page; the peers get one like beltsim's play tap.
  await tapAt(buttons[0].x, buttons[0].y);
  await page.waitForTimeout(1200);
  for (let i = 0; i < wantPeerTaps + 1; ++i) {
    const b = pick(buttons);
    await tapAt(b.x, b.y);
    await page.waitForTimeout(500 + random() * 900);
  }
  await page.waitForTimeout(2500);
  const b = await bench(page);
  const chains = await page.evaluate(() => window.peer.chains);
  // Audible gap of a chain: the next cue's start on the audio clock after the
  // end of the first one's own samples; both decoded buffers carry the same
  // codec delay in front, so it drops out.
  const gaps = chains.filter((c) => c.from >= 0 && c.to >= 0 && b.starts[c.from] && b.starts[c.to]
    && b.starts[c.from].when >= 0)
    .map((c) => (b.starts[c.to].when - b.starts[c.from].when) * 1000 - c.fromMs);
  await context.close();
  return {
    tapToStartMs: summary(b.taps.slice(1)),
    tapQueuedMs: summary(b.queued.slice(1)),
    tapHandledMs: summary(b.handled.slice(1)),
    eachTapMs: b.taps.map((t, i) => [+t.toFixed(1), +b.queued[i].toFixed(1), +b.handled[i].toFixed(1)]),
    pointerDowns: b.pointerDowns,
    chainGapMs: engine === 'howler' ? summary(gaps) : null,
    readyMs: +ready.readyMs.toFixed(0),
    drawnMs: +ready.drawnMs.toFixed(0),
    longTasksMs: summary(b.longTasks),
    errors,
  };
}

// --- sizes ---------------------------------------------------------------

function servedSizes(dir, files) {
  let raw = 0, gz = 0;
  for (const f of files) {
    const bytes = readFileSync(path.join(dir, f));
    raw += bytes.length;
    gz += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzip: gz, files: files.length };
}

// --- the run -------------------------------------------------------------

const howlerJs = process.env.HOWLER_JS;
if (!howlerJs) throw new Error('HOWLER_JS names no howler.min.js (run bench/web/compare.sh)');
const peersDir = mkdtempSync(path.join(tmpdir(), 'beltsim-peers-'));
cpSync(path.join(here, 'peers'), peersDir, { recursive: true });
cpSync(howlerJs, path.join(peersDir, 'howler.min.js'));

const app = await startServer();
const peers = await startServer(['--app', peersDir]);
const browser = await chromium.launch({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--autoplay-policy=user-gesture-required'],
});
const result = { when: new Date().toISOString(), cpuThrottleOnPhone: throttle };
try {
  const appFiles = readdirSync(paths.app).filter((f) => /\.(js|wasm)$/.test(f));
  result.beltsimJsWasm = servedSizes(paths.app, appFiles);
  result.howlerJs = servedSizes(peersDir, ['howler.min.js']);
  for (const mode of ['desktop', 'phone']) {
    result[mode] = {
      beltsim: await beltsimSession(browser, mode, app.url),
      howler: await peerSession(browser, mode, peers.url, 'howler'),
      media: await peerSession(browser, mode, peers.url, 'media'),
    };
  }
  // The page held upright: what it shows.
  const upright = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await upright.newPage();
  await page.goto(app.url);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().splashDrawnMs !== null, null, { timeout: 60000 });
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(opts.shots, 'phone-portrait.png') });
  await upright.close();
} finally {
  await browser.close();
  await app.stop();
  await peers.stop();
  rmSync(peersDir, { recursive: true, force: true });
}

const ratio = (a, b) => (a === null || b === null || !b ? null : +(a / b).toFixed(2));
const lines = [];
const row = (what, ours, howler, media, unit = 'ms') => {
  const fmt = (v) => (v === null || v === undefined ? '-' : `${v}`);
  lines.push(`${what.padEnd(34)} beltsim ${fmt(ours).padStart(8)} ${unit}  howler ${fmt(howler).padStart(8)}` +
    `  media ${fmt(media).padStart(8)}  ratio/howler ${fmt(ratio(ours, howler))}`);
};
for (const mode of ['desktop', 'phone']) {
  const r = result[mode];
  const label = mode === 'desktop' ? 'desktop' : `phone ${throttle}x`;
  lines.push(`== ${label}: ${r.beltsim.tapToStartMs.n} sounding taps on beltsim, ${r.howler.tapToStartMs.n} on howler, ` +
    `${r.media.tapToStartMs.n} on media`);
  row('tap -> start call, median', r.beltsim.tapToStartMs.median, r.howler.tapToStartMs.median, r.media.tapToStartMs.median);
  row('tap -> start call, p95', r.beltsim.tapToStartMs.p95, r.howler.tapToStartMs.p95, r.media.tapToStartMs.p95);
  row('tap -> start call, max', r.beltsim.tapToStartMs.max, r.howler.tapToStartMs.max, r.media.tapToStartMs.max);
  row('first (unlocking) tap, left out above', r.beltsim.playTapMs, null, null);
  row('  of it waiting for the page, p95', r.beltsim.tapQueuedMs.p95, r.howler.tapQueuedMs.p95, r.media.tapQueuedMs.p95);
  row('  of it the page handling, p95', r.beltsim.tapHandledMs.p95, r.howler.tapHandledMs.p95, r.media.tapHandledMs.p95);
  row('chain gap on the audio clock, median', r.beltsim.chainGapMs.median, r.howler.chainGapMs && r.howler.chainGapMs.median, null);
  row('chain gap on the audio clock, max', r.beltsim.chainGapMs.max, r.howler.chainGapMs && r.howler.chainGapMs.max, null);
  row('first drawn after navigation', r.beltsim.splashDrawnMs, r.howler.drawnMs, r.media.drawnMs);
  row('sounds ready after navigation', r.beltsim.tapCanSoundMs, r.howler.readyMs, r.media.readyMs);
  row('library read in the wasm', r.beltsim.libraryReadMs, null, null);
  row('long tasks, max', r.beltsim.longTasksMs.max, r.howler.longTasksMs.max, r.media.longTasksMs.max);
  lines.push(`decoded audio peak ${(r.beltsim.decodedPeakBytes / 1048576).toFixed(1)} MB, late cues ${r.beltsim.late}`);
  if (r.beltsim.belts.length)
    lines.push(`by belt (decoded now / peak MB, late): ${r.beltsim.belts.map((x) => `${x.item.replace('menuItem', '')} ` +
      `${x.decodedMB}/${x.peakMB} ${x.late}`).join(', ')}`);
}
lines.push(`beltsim js + wasm as served: ${result.beltsimJsWasm.raw} bytes raw, ${result.beltsimJsWasm.gzip} gzipped ` +
  `(${result.beltsimJsWasm.files} files); howler.min.js ${result.howlerJs.raw} raw, ${result.howlerJs.gzip} gzipped`);
console.log(JSON.stringify(result, null, 2));
console.log(lines.join('\n'));
if (opts.json) writeFileSync(opts.json, JSON.stringify(result, null, 2));
