// The record button: records the main road, renders it offline from the
// played timeline, saves it as a WAV file, and that file agrees with the
// scenario runner's render of the same scenario: the same cues, onsets on
// their start instants, and the same envelope.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
  lines, openPage, paths, readScenario, runScenario, serverAndBrowser, soundEvents, waitForApp, writeTempFile,
} from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// A 16-bit PCM WAV file's rate, channels and samples (mono sum, -1..1).
function readWav(bytes) {
  const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  assert.equal(bytes.toString('ascii', 0, 4), 'RIFF');
  assert.equal(bytes.toString('ascii', 8, 12), 'WAVE');
  let at = 12, fmt = null;
  for (;;) {
    const id = bytes.toString('ascii', at, at + 4), size = v.getUint32(at + 4, true);
    if (id === 'fmt ') fmt = { channels: v.getUint16(at + 10, true), rate: v.getUint32(at + 12, true), bits: v.getUint16(at + 22, true) };
    if (id === 'data') {
      const frames = size / (2 * fmt.channels);
      const mono = new Float32Array(frames);
      for (let i = 0; i < frames; ++i) {
        let sum = 0;
        for (let c = 0; c < fmt.channels; ++c) sum += v.getInt16(at + 8 + 2 * (i * fmt.channels + c), true);
        mono[i] = sum / fmt.channels / 32768;
      }
      return { ...fmt, frames, mono };
    }
    at += 8 + size + (size & 1);
  }
}

// First sample at or after from whose level passes threshold, in seconds (or null).
function firstSound(wav, fromSec, untilSec, threshold = 0.003) {
  const end = Math.min(wav.frames, Math.round(untilSec * wav.rate));
  for (let i = Math.max(0, Math.round(fromSec * wav.rate)); i < end; ++i) if (Math.abs(wav.mono[i]) >= threshold) return i / wav.rate;
  return null;
}
const silentBefore = (wav, sec, spanSec = 0.03) => firstSound(wav, sec - spanSec, sec) === null;

// RMS per 10 ms window.
function envelope(wav, fromSec, windows) {
  const w = Math.round(wav.rate / 100), first = Math.round(fromSec * wav.rate);
  return Array.from({ length: windows }, (_, k) => {
    let sum = 0;
    for (let i = first + k * w; i < first + (k + 1) * w; ++i) sum += i >= 0 && i < wav.frames ? wav.mono[i] ** 2 : 0;
    return Math.sqrt(sum / w);
  });
}
function correlation(a, b) {
  const n = a.length, ma = a.reduce((x, y) => x + y) / n, mb = b.reduce((x, y) => x + y) / n;
  let ab = 0, aa = 0, bb = 0;
  for (let i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) ** 2;
    bb += (b[i] - mb) ** 2;
  }
  return ab / Math.sqrt(aa * bb);
}

// The runner's trace of a scenario and its render at a rate.
function nativeRender(scenarioFile, rate) {
  const out = path.join(path.dirname(scenarioFile), 'native.wav');
  const trace = execFileSync(paths.trace, ['--library', paths.library, '--render', out, '--rate', String(rate), scenarioFile],
    { encoding: 'utf8' }).split('\n').filter(Boolean);
  return { trace, wav: readWav(readFileSync(out)) };
}

describe('record button', () => {
  it('records the main road into a WAV file that agrees with the runner\'s render', { timeout: 180000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    await waitForApp(page, () => window.beltsim.stats().tapCanSoundMs !== null, null, 30000);
    const scenario = readScenario('TransformOnMainBelt.scn');

    await page.click('#recordButton');
    await waitForApp(page, () => document.getElementById('recordButton').classList.contains('recording'));
    assert.match(await page.textContent('#recordButton .time'), /^0:0\d$/);
    await runScenario(page, scenario);
    await page.click('#recordButton');
    await waitForApp(page, () => document.getElementById('recordSheet').dataset.ready === '1', null, 30000);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recordSheet a')]);
    assert.match(download.suggestedFilename(), /^vantor(-[a-z]+)?-\d{8}-\d{6}\.wav$/);
    const web = readWav(readFileSync(await download.path()));
    const { timeline, renderMs, seconds, keptIn } = await page.evaluate(() => {
      const r = window.beltsim.recorder;
      return { timeline: r.timeline(), renderMs: r.renderMs, seconds: r.t1 - r.t0, keptIn: r.keptIn };
    });
    const webLines = await lines(page);
    // Chromium has the origin's private storage: the file went there as it
    // was rendered, not into the page's memory.
    assert.equal(keptIn, 'storage');

    assert.equal(web.channels, 2);
    assert.equal(web.bits, 16);
    assert.ok(Math.abs(web.frames / web.rate - seconds) < 0.01, `${web.frames / web.rate} s of ${seconds}`);

    const file = writeTempFile('road.scn', scenario);
    const native = nativeRender(file, web.rate);
    // Recording changed nothing of what played.
    assert.deepEqual(soundEvents(webLines), soundEvents(native.trace));
    const starts = native.trace.map((l) => /^(\d+) start (\S+) loops=(\d+)/.exec(l)).filter(Boolean)
      .map((m) => ({ t: Number(m[1]) / 1000, cue: m[2], loops: Number(m[3]) }));
    assert.deepEqual(timeline.map((e) => `${e.cue} ${e.loops}`), starts.map((s) => `${s.cue} ${s.loops}`));

    // Each cue that starts after silence is first heard as far after its
    // start instant in the web file as in the runner's.
    const report = [];
    let compared = 0;
    timeline.forEach((e, i) => {
      const s = starts[i];
      if (!silentBefore(web, e.at) || !silentBefore(native.wav, s.t)) return;
      const heardWeb = firstSound(web, e.at - 0.002, e.at + 0.3), heardNative = firstSound(native.wav, s.t - 0.002, s.t + 0.3);
      assert.ok(heardWeb !== null && heardNative !== null, `${e.cue} is heard`);
      const d = (heardWeb - e.at) - (heardNative - s.t);
      report.push(`${e.cue} ${(d * 1000).toFixed(2)} ms`);
      assert.ok(Math.abs(d) < 0.001, `${e.cue}: web onset ${(heardWeb - e.at) * 1000} ms, native ${(heardNative - s.t) * 1000} ms after the start`);
      ++compared;
    });
    assert.ok(compared >= 4, report.join(', '));

    // A cue chained at another's end starts at that end in the recording,
    // as in the trace.
    native.trace.forEach((l) => {
      const m = /^(\d+) end (\S+)/.exec(l);
      if (!m) return;
      const i = starts.findIndex((s) => s.t === Number(m[1]) / 1000);
      const pred = timeline.findIndex((e) => e.cue === m[2]);
      if (i < 0 || pred < 0) return;
      const predStart = starts.findIndex((s) => s.cue === m[2]);
      const d = (timeline[i].at - timeline[pred].at) - (starts[i].t - starts[predStart].t);
      assert.ok(Math.abs(d) < 0.001, `${timeline[i].cue} after ${m[2]}: ${(d * 1000).toFixed(2)} ms off the trace`);
    });

    // The envelopes agree. A cue started by a tap starts when the tap came,
    // a few ms off the trace's instant: each stretch from one start to the
    // next is compared with the runner's stretch from the same start.
    const tapOffsets = timeline.map((e, i) => (e.at - timeline[0].at - (starts[i].t - starts[0].t)) * 1000);
    const windows = Math.floor(web.frames / web.rate * 100);
    const webEnv = envelope(web, 0, windows);
    const nativeEnv = webEnv.map((_, k) => {
      let i = 0;
      while (i + 1 < timeline.length && timeline[i + 1].at <= k / 100) ++i;
      return envelope(native.wav, k / 100 + starts[i].t - timeline[i].at, 1)[0];
    });
    const best = correlation(webEnv, nativeEnv);
    assert.ok(best >= 0.95, `envelope correlation ${best}`);
    console.log(`# recorded ${seconds.toFixed(1)} s at ${web.rate} Hz, rendered in ${renderMs.toFixed(0)} ms; ` +
      `envelope correlation ${best.toFixed(3)}; onset differences ${report.join(', ')}; ` +
      `starts off the trace by ${tapOffsets.map((d) => d.toFixed(1)).join(', ')} ms`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('renders a pack\'s sound, its loops and a stop\'s fade exactly as they were played', { timeout: 90000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    await waitForApp(page, () => window.beltsim.stats().tapCanSoundMs !== null, null, 30000);
    await page.click('#recordButton');
    await waitForApp(page, () => window.beltsim.recorder && window.beltsim.recorder.recording);
    // Two cues overlaid as a pack overlays them, with files made here at
    // the output's rate: a pulse played three times over, and a level
    // looped until it is stopped. Handles far above the app's own.
    const { rate, period, on } = await page.evaluate(async () => {
      const a = window.beltsim.audio;
      const { prepare } = await import('./packs.js');
      const rate = a.ctx.sampleRate;
      const wav = (frames, sample) => {
        const v = new DataView(new ArrayBuffer(44 + 2 * frames));
        const text = (at, t) => [...t].forEach((c, i) => v.setUint8(at + i, c.charCodeAt(0)));
        text(0, 'RIFF'); v.setUint32(4, 36 + 2 * frames, true); text(8, 'WAVEfmt '); v.setUint32(16, 16, true);
        v.setUint16(20, 1, true); v.setUint16(22, 1, true); v.setUint32(24, rate, true); v.setUint32(28, 2 * rate, true);
        v.setUint16(32, 2, true); v.setUint16(34, 16, true); text(36, 'data'); v.setUint32(40, 2 * frames, true);
        for (let i = 0; i < frames; ++i) v.setInt16(44 + 2 * i, sample(i), true);
        return v.buffer;
      };
      const overlay = (cue, frames, sample) => {
        const i = a.sounds.findIndex((s) => s.cue === cue);
        a.overlay(i, wav(frames, sample), (frames * 1000) / rate, prepare(1));
        return i;
      };
      const period = Math.round(rate / 10), on = Math.round(rate / 25);
      const pulse = overlay('ludrinActiveSound', period, (i) => (i < on ? 8192 : 0));
      const level = overlay('ludrinAbilitySound', rate / 2, () => 8192);
      const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
      a.start(2 ** 30 + 1, pulse, 0, 3, -1, -1);
      await sleep(600);
      const looped = a.start(2 ** 30 + 2, level, 0, 9999, -1, -1);
      while (looped.state !== 'scheduled') await sleep(10);
      await sleep(700);
      a.stop(2 ** 30 + 2);
      await sleep(100);
      return { rate, period, on };
    });
    await page.click('#recordButton');
    await waitForApp(page, () => document.getElementById('recordSheet').dataset.ready === '1', null, 30000);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recordSheet a')]);
    const wav = readWav(readFileSync(await download.path()));
    assert.equal(wav.rate, rate);
    const left = Array.from(wav.mono, (v) => v * 32768);
    const timeline = await page.evaluate(() => window.beltsim.recorder.timeline());
    const pulse = timeline.find((e) => e.cue === 'ludrinActiveSound');
    const level = timeline.find((e) => e.cue === 'ludrinAbilitySound');
    assert.ok(pulse && level, JSON.stringify(timeline));
    assert.ok(level.stop > level.at + 0.5, 'stopped after its first repetition');
    const fade = 0.005 * rate;
    // What each frame should hold (null near an edge, where a start between
    // two frames is interpolated), within a step of rounding.
    const expected = (n) => {
      const near = (x, edge) => Math.abs(x - edge) <= 2;
      const p = n - pulse.at * rate;
      if (p > -3 && p < 3 * period + 3) {
        if ([0, 1, 2, 3].some((k) => near(p, k * period) || near(p, k * period + on))) return null;
        return p > 0 && p < 3 * period && p % period < on ? 8192 : 0;
      }
      const l = n - level.at * rate, cut = level.stop * rate;
      if (near(l, 0) || (n > cut - 3 && n < cut + fade + 3)) return null;
      return l > 0 && n < cut ? 8192 : 0;
    };
    let bad = null;
    for (let n = 0; n < left.length && !bad; ++n) {
      const want = expected(n);
      if (want !== null && Math.abs(left[n] - want) > 2) bad = { n, got: left[n], want };
    }
    assert.equal(bad, null, JSON.stringify({ bad, timeline, rate, around: left.slice(bad ? bad.n - 5 : 0, bad ? bad.n + 5 : 0) }));
    // The stop fades out within 5 ms, falling all the way.
    const cut = Math.round(level.stop * rate);
    const tail = left.slice(cut - 2, cut + fade + 3);
    for (let i = 1; i < tail.length; ++i) assert.ok(tail[i] <= tail[i - 1] + 2, `the fade falls: ${tail}`);
    assert.ok(tail.some((v) => v > 1000 && v < 7000), `a fade, not a hard cut: ${tail}`);
    assert.ok(Math.abs(tail[tail.length - 1]) <= 2, `silent 5 ms after the stop: ${tail}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Where the origin's private storage is missing or fails while writing,
  // the same file is made in memory.
  it('makes the same file in memory where the private storage fails', { timeout: 90000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    await waitForApp(page, () => window.beltsim.stats().tapCanSoundMs !== null, null, 30000);
    await page.click('#recordButton');
    await waitForApp(page, () => window.beltsim.recorder && window.beltsim.recorder.recording);
    await runScenario(page, 'wait 3000\ntap playButton\nwait 1500\n');
    await page.click('#recordButton');
    await waitForApp(page, () => document.getElementById('recordSheet').dataset.ready === '1', null, 30000);
    const found = await page.evaluate(async () => {
      const r = window.beltsim.recorder;
      const bytes = async () => new Uint8Array(await (await r.render()).arrayBuffer());
      const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
      const stored = await bytes();
      const out = { stored: r.keptIn, size: stored.length, heard: stored.slice(44).some((v) => v !== 0), cases: {} };
      const faults = {
        'no private storage': [StorageManager.prototype, 'getDirectory', async () => { throw new DOMException('no', 'SecurityError'); }],
        'storage full while writing': [FileSystemWritableFileStream.prototype, 'write', async () => { throw new DOMException('full', 'QuotaExceededError'); }],
      };
      for (const [name, [proto, key, fault]] of Object.entries(faults)) {
        const real = proto[key];
        proto[key] = fault;
        try {
          const made = await bytes();
          out.cases[name] = { keptIn: r.keptIn, same: same(made, stored) };
        } finally {
          proto[key] = real;
        }
      }
      return out;
    });
    assert.equal(found.stored, 'storage');
    assert.ok(found.heard && found.size > 44 + 4 * 44100, JSON.stringify(found));
    assert.deepEqual(found.cases, {
      'no private storage': { keptIn: 'memory', same: true },
      'storage full while writing': { keptIn: 'memory', same: true },
    });
    assert.deepEqual(errors, []);
    await page.close();
  });

  for (const viewport of [{ width: 844, height: 390 }, { width: 740, height: 360 }]) {
    it(`fits beside the other controls at ${viewport.width}x${viewport.height}`, { timeout: 60000 }, async () => {
      const { page, errors } = await openPage(browser.context, server.url, { viewport });
      await page.waitForSelector('#settingsButton');
      const boxes = async () => page.evaluate(() => Object.fromEntries(['recordButton', 'captionsToggle', 'settingsButton']
        .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
      const check = (b, state) => {
        const r = b.recordButton;
        assert.ok(r.width >= 44 && r.height >= 44, `${state}: ${r.width}x${r.height}`);
        assert.ok(r.right <= viewport.width && r.bottom <= viewport.height && r.left >= 0 && r.top >= 0, `${state}: on screen`);
        for (const other of ['captionsToggle', 'settingsButton']) {
          const o = b[other];
          const apart = r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
          assert.ok(apart, `${state}: overlaps ${other} ${JSON.stringify({ r, o })}`);
        }
      };
      check(await boxes(), 'idle');
      await page.click('#recordButton');
      await waitForApp(page, () => /\d:\d\d/.test(document.querySelector('#recordButton .time').textContent));
      check(await boxes(), 'recording');
      await page.click('#recordButton');
      await waitForApp(page, () => document.getElementById('recordSheet').dataset.ready === '1', null, 30000);
      const sheet = await page.evaluate(() => [...document.querySelectorAll('#recordSheet button, #recordSheet a')]
        .filter((b) => !b.hidden).map((b) => { const r = b.getBoundingClientRect(); return { text: b.textContent, w: r.width, h: r.height }; }));
      assert.deepEqual(sheet.map((b) => b.text).filter((t) => t !== 'Share'), ['Play', 'Save', 'Close']);
      for (const b of sheet) assert.ok(b.w >= 44 && b.h >= 44, JSON.stringify(b));
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
