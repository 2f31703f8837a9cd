// The record button's render in Debian's chromium: records 60 s of play (the
// main road by real taps, played over until the recording stops itself),
// then measures how long rendering the WAV file takes and how much the
// page's JS memory (heap and array buffers) grows while it renders.
//
//   node bench/web/record.mjs [--cpu-throttle N] [--renders N] [--rate HZ] [--json FILE]
//
// --rate runs the page's audio at that sample rate (a phone's is often
// 48000): the file is rendered at the page's rate.
// Uses beltsim-serve and the library of BELTSIM_BUILD_DIR (default build/release).

import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { launchBrowser, readScenario, runScenario, startServer, tap } from '../../tests/e2e/support.mjs';

const { values: opts } = parseArgs({
  options: {
    'cpu-throttle': { type: 'string', default: '4' },
    renders: { type: 'string', default: '3' },
    rate: { type: 'string' },
    json: { type: 'string' },
  },
});
const throttle = Number(opts['cpu-throttle']);

const server = await startServer();
const browser = await launchBrowser();
let result;
try {
  const page = await browser.context.newPage();
  if (opts.rate) {
    await page.addInitScript((rate) => {
      const Ctx = window.AudioContext;
      window.AudioContext = class extends Ctx { constructor(o = {}) { super({ ...o, sampleRate: rate }); } };
    }, Number(opts.rate));
  }
  const cdp = await page.context().newCDPSession(page);
  await page.goto(server.url);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().tapCanSoundMs !== null, null,
    { timeout: 60000, polling: 50 });
  await page.click('#recordButton');
  await page.waitForFunction(() => window.beltsim.recorder && window.beltsim.recorder.recording);
  const road = readScenario('TransformOnMainBelt.scn');
  await runScenario(page, road);
  // Played over from the key menu on, until the recording has 60 s.
  const again = road.split('\n').map((l) => l.replace(/#.*/, '').trim().split(/\s+/))
    .filter(([cmd, arg]) => (cmd === 'tap' && arg !== 'playButton') || (cmd === 'wait' && arg !== '3200'));
  while (await page.evaluate(() => window.beltsim.recorder.recording)) {
    for (const [cmd, arg] of again) {
      if (cmd === 'wait') await page.waitForTimeout(Number(arg));
      else await tap(page, arg).catch(() => {});
    }
  }
  await page.waitForFunction(() => document.getElementById('recordSheet').dataset.ready === '1', null, { timeout: 60000 });

  const heap = async () => {
    const h = await cdp.send('Runtime.getHeapUsage');
    return h.usedSize + (h.backingStorageSize || 0);
  };
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const renders = [];
  for (let i = 0; i < Number(opts.renders); ++i) {
    await cdp.send('HeapProfiler.collectGarbage');
    const before = await heap();
    let peak = before, done = false;
    const rendering = page.evaluate(async () => {
      const r = window.beltsim.recorder;
      const t = performance.now();
      const blob = await r.render();
      return { ms: performance.now() - t, bytes: blob.size };
    }).finally(() => { done = true; });
    while (!done) {
      peak = Math.max(peak, await heap());
      await new Promise((r) => setTimeout(r, 20));
    }
    const { ms, bytes } = await rendering;
    // Once more, collecting garbage as it renders: what the render holds.
    // The same polling over an idle wait as long shows what the measuring
    // itself adds; the render's own share is the difference.
    const heldGrowth = async (work, arg) => {
      await cdp.send('HeapProfiler.collectGarbage');
      const from = await heap();
      let held = from, over = false;
      const running = page.evaluate(work, arg).finally(() => { over = true; });
      while (!over) {
        await cdp.send('HeapProfiler.collectGarbage');
        held = Math.max(held, await heap());
        await new Promise((r) => setTimeout(r, 20));
      }
      await running;
      return held - from;
    };
    const held = await heldGrowth(() => window.beltsim.recorder.render().then((b) => b.size));
    const idle = await heldGrowth((waitMs) => new Promise((r) => setTimeout(r, waitMs)), ms);
    renders.push({ ms: Math.round(ms), fileBytes: bytes, peakGrowthBytes: peak - before, heldGrowthBytes: held,
      idleGrowthBytes: idle });
  }
  const info = await page.evaluate(() => {
    const r = window.beltsim.recorder;
    return { seconds: r.t1 - r.t0, rate: window.beltsim.audio.ctx.sampleRate, plays: r.entries.length, keptIn: r.keptIn,
      firstRenderMs: Math.round(r.renderMs) };
  });
  result = { when: new Date().toISOString(), cpuThrottle: throttle, ...info, renders };
} finally {
  await browser.close();
  await server.stop();
}
console.log(JSON.stringify(result, null, 2));
if (opts.json) writeFileSync(opts.json, JSON.stringify(result, null, 2));
