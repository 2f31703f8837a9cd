// A long scripted session of the web app in Debian's chromium, by real taps:
// measures start-up, tap-to-start delays, chain gaps, decoded audio held and
// how often a cue was asked for before it was decoded.
//
//   node bench/web/session.mjs [--seconds N] [--cpu-throttle N] [--seed N] [--json FILE]
//
// Uses beltsim-serve and the library of BELTSIM_BUILD_DIR (default build/release),
// like the browser tests.

import { statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { clip, launchBrowser, paths, startServer, stats, tap } from '../../tests/e2e/support.mjs';
import { seeded, summary } from './stats.mjs';

const { values: opts } = parseArgs({
  options: {
    seconds: { type: 'string', default: '240' },
    'cpu-throttle': { type: 'string', default: '1' },
    seed: { type: 'string', default: '7' },
    json: { type: 'string' },
  },
});
const seconds = Number(opts.seconds);
const throttle = Number(opts['cpu-throttle']);

const { random, pick } = seeded(opts.seed);

const server = await startServer();
const browser = await launchBrowser();
let result;
try {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  if (throttle > 1) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  }
  await page.goto(`${server.url}?trace=1`);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().tapCanSoundMs !== null, null,
    { timeout: 60000, polling: 50 });
  const startup = await stats(page);

  const wait = (ms) => page.waitForTimeout(ms);
  const tapIfShown = async (p) => {
    const c = await clip(page, p);
    if (!c || !c.shown) return false;
    await tap(page, p).catch(() => {});
    return true;
  };
  const key = (slot, part) => `areaVantorDriver/${slot}/areaTembrilkey/ridecard/${part}`;

  await tap(page, 'playButton');
  await wait(2500);
  const until = Date.now() + seconds * 1000;
  let rounds = 0;
  while (Date.now() < until) {
    ++rounds;
    // Pick a key from a random page of the key menu.
    if (!(await tapIfShown('displaySelectLumbrel/activeButton'))) {
      await tapIfShown('displaySelectLumbrel/removeButton');
      await wait(1500);
      await tapIfShown('displaySelectLumbrel/activeButton');
    }
    await wait(700);
    const menu = await clip(page, 'areaMenuList/areaBuckle');
    if (!menu) continue;
    const pages = menu.names.filter((n) => n.startsWith('menuSelect'));
    if (pages.length) {
      await tapIfShown(`areaMenuList/areaBuckle/${pick(pages)}`);
      await wait(500);
    }
    const items = (await clip(page, 'areaMenuList/areaBuckle')).names.filter((n) => n.startsWith('menuItem'));
    if (!items.length) continue;
    await tapIfShown(`areaMenuList/areaBuckle/${pick(items)}`);
    await wait(600 + random() * 600);
    // Walk it through the belt: scan, lid, ready, press, then the top button and finishes.
    for (const [p, ms] of [
      [key('areaKeyOver', 'baseTembril'), 3500], [key('areaKeyOver', 'baseTembril'), 1500],
      [key('areaKeyOver', 'baseTembril'), 1500], [key('areaKeyUnder', 'baseTembril'), 4000],
      [key('areaKeyUnder', 'activeButtonOver'), 2000], [key('areaKeyUnder', 'activeButtonOver'), 2000],
      [key('areaKeyUnder', 'baseTembril'), 3000], ['areaVantorDriver/impactButton', 800],
      [key('areaKeyUnder', 'baseTembril'), 3000],
    ]) {
      await tapIfShown(p);
      await wait(ms * (0.6 + random() * 0.8));
    }
    await tapIfShown('displaySelectLumbrel/removeButton');
    await wait(1500);
  }
  const end = await stats(page);
  const traceLines = await page.evaluate(() => window.beltsim.lines());
  const size = (f) => statSync(path.join(paths.app, f)).size;
  result = {
    seconds, cpuThrottle: throttle, rounds,
    wasmBytes: size('beltsim.wasm'), jsBytes: size('beltsim.js'),
    navigationToSplashDrawnMs: +startup.splashDrawnMs.toFixed(0),
    navigationToFirstTapThatCanSoundMs: +startup.tapCanSoundMs.toFixed(0),
    splashReadyMs: +startup.splashReadyMs.toFixed(0),
    neededDecodedMs: +startup.neededDecodedMs.toFixed(0),
    plays: end.plays,
    late: end.late,
    lateCues: end.lateCues,
    lateWaitMs: summary(end.lateWaitMs),
    tapDelayMs: summary(end.tapDelays),
    chainGapMs: summary(end.gaps),
    lookaheadMarginMs: summary(end.marginsMs),
    decodedBytesNow: end.decodedBytes,
    decodedBytesPeak: end.peakDecodedBytes,
    decodedCuesNow: end.decodedCount,
    neededCuesNow: end.neededCount,
    budgetBytes: end.budgetBytes,
    compressedBytes: end.compressedBytes,
    wholeLibraryDecodedAtOutputRateBytes: end.fullDecodeBytesAtOutputRate,
    decodes: end.decodes,
    evictions: end.evictions,
    traceLines: traceLines.length,
    consoleErrors: errors,
  };
} finally {
  await browser.close();
  await server.stop();
}

console.log(JSON.stringify(result, null, 2));
if (opts.json) writeFileSync(opts.json, JSON.stringify(result, null, 2));
