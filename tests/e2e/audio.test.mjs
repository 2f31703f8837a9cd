// The audio engine's playback of a decoded cue, in Debian's chromium: a cue
// plays only the source's own samples of its decoded buffer (not the codec's
// delay in front nor its padding behind), from the asked offset, looping
// seamlessly over them. Rendered offline at the buffer's own rate, so the
// samples heard can be compared one by one with the ones decoded.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { launchBrowser, openPage, serverAndBrowser, waitForApp } from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// times: how often the cue plays over; offset: where in it playback starts, as a share of its length.
const cases = [
  { name: 'once from the start', times: 1, offset: 0 },
  { name: 'once from the middle', times: 1, offset: 0.5 },
  { name: 'three times over', times: 3, offset: 0 },
  { name: 'twice over from late in the cue', times: 2, offset: 0.8 },
];

describe('audio engine', () => {
  it('plays a cue\'s own samples, from its offset, looping without a seam', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    // A cue decoded with codec delay and padding around its own samples.
    await waitForApp(page, () => window.beltsim.audio.sounds.some((s) => s.buffer && s.span));
    const results = await page.evaluate(async (rows) => {
      const a = window.beltsim.audio;
      const s = a.sounds.find((x) => x.buffer && x.span);
      const rate = s.buffer.sampleRate;
      const lead = Math.round(s.span.start * rate);
      const own = s.buffer.getChannelData(0).subarray(lead, lead + s.span.length);
      const out = [];
      for (const { name, times, offset } of rows) {
        const from = Math.floor(offset * s.span.length);
        const frames = s.span.length * times - from;
        // Rendered a little past the end: nothing may follow the cue's own samples.
        const ctx = new OfflineAudioContext(1, frames + 256, rate);
        const { total } = a.sourceFor(ctx, s, ctx.destination, 0, from / rate, times);
        const heard = (await ctx.startRendering()).getChannelData(0);
        let worst = 0, at = -1;
        for (let i = 0; i < heard.length; ++i) {
          const want = i < frames ? own[(from + i) % own.length] : 0;
          const d = Math.abs(heard[i] - want);
          if (d > worst) { worst = d; at = i; }
        }
        out.push({ name, worst, at, frames, totalFrames: Math.round(total * rate) });
      }
      return { cue: s.cue, lead, length: s.span.length, decoded: s.buffer.length, out };
    }, cases);
    assert.ok(results.decoded > results.length, JSON.stringify(results));
    for (const r of results.out) {
      assert.equal(r.totalFrames, r.frames, `${results.cue} ${r.name}: sounds for its own length`);
      assert.ok(r.worst < 1e-6, `${results.cue} ${r.name}: sample ${r.at} differs by ${r.worst}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  // A stop's source is told once the event that stopped it is handled (so a
  // stop-all doesn't hold up the new cue a tap starts): it must still be told
  // within that event, and only the stopped ones.
  it('stops the sources of stopped cues before the next task, and only those', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    await waitForApp(page, () => window.beltsim.audio.sounds.some((s) => s.buffer));
    const r = await page.evaluate(async () => {
      const a = window.beltsim.audio;
      const s = a.sounds.find((x) => x.buffer);
      const stopped = new Set();
      const stop = AudioBufferSourceNode.prototype.stop;
      // stop() without a time: a silencing (a scheduled end passes its time).
      AudioBufferSourceNode.prototype.stop = function (...args) {
        if (args.length === 0) stopped.add(this);
        return stop.apply(this, args);
      };
      try {
        const handles = [900001, 900002, 900003];
        const sources = handles.map((h) => a.start(h, s.index, 0, 1, -1, -1).src);
        const playingBefore = s.playing;
        a.stop(handles[0]);
        a.stop(handles[1]);
        const playingAfter = s.playing;
        const told = await new Promise((resolve) => setTimeout(() => resolve(sources.map((x) => stopped.has(x))), 0));
        a.stop(handles[2]);
        return { told, playingBefore, playingAfter };
      } finally {
        AudioBufferSourceNode.prototype.stop = stop;
      }
    });
    assert.deepEqual(r.told, [true, true, false]);
    assert.equal(r.playingBefore - r.playingAfter, 2, 'the engine counts them silent at once');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // The sound files load in the fetch worker, so the page's main thread
  // makes none of those requests; without the worker (its script refused
  // here) the page fetches them itself, and every one still arrives.
  for (const { name, refuseWorker } of [
    { name: 'loads every sound through the fetch worker', refuseWorker: false },
    { name: 'loads every sound on the page when the fetch worker can\'t be had', refuseWorker: true },
  ]) {
    it(name, { timeout: 90000 }, async (t) => {
      // Refused, the worker's script must not come from a service worker an
      // earlier page registered (past the route, from its cache): that case
      // runs in a browser of its own where service workers are blocked.
      const own = refuseWorker ? await launchBrowser({ serviceWorkers: 'block' }) : null;
      if (own) t.after(() => own.close());
      const page = await (own || browser).context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      if (refuseWorker) await page.route('**/fetch-worker.js', (route) => route.fulfill({ status: 404, body: '' }));
      await page.goto(server.url);
      await waitForApp(page, () => window.beltsim && window.beltsim.stats().soundsFetchedMs !== null, null, 60000);
      const r = await page.evaluate(() => {
        const a = window.beltsim.audio;
        const files = new Set(a.sounds.map((s) => new URL(s.file, a.baseUrl).href));
        return {
          worker: a.fetcher.worker !== null,
          sounds: a.sounds.length,
          loaded: a.sounds.filter((s) => s.bytes && s.bytes.byteLength > 0).length,
          failed: a.stats.failed,
          onPage: performance.getEntriesByType('resource').filter((e) => files.has(e.name)).length,
        };
      });
      assert.equal(r.worker, !refuseWorker);
      assert.ok(r.sounds > 100, `${r.sounds} sounds`);
      assert.equal(r.failed, 0);
      assert.equal(r.loaded, r.sounds);
      // (The page keeps timings for its first 250 requests only.)
      if (refuseWorker) assert.ok(r.onPage > 100, `${r.onPage} sound requests on the page`);
      else assert.equal(r.onPage, 0, 'no sound request on the page');
      // A cue played once loading is done is heard at once: its bytes are usable.
      await waitForApp(page, () => window.beltsim.audio.sounds.some((s) => s.buffer), null, 30000);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
