// The idle beat (web/beat.js) on a simulated clock: idle work that comes
// back at a fixed interval after it last ran must find a beat's idle period
// soon after it is due, rather than waiting up to a second, when a tap would
// take it on; and once the beat keeps time with it, no other beat comes.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { IdleBeat, beatMs, idleWorkEveryMs, marginMs } from '../../web/beat.js';

const frameLatencyMs = 1;

// A page with periodic idle work: due first at firstDueMs, it joins the
// idle queue when an idle period begins, behind the idle callbacks asked
// for before then, and runs for workMs; it is due again idleWorkEveryMs
// after it ended, and stops coming after lastMs. An idle period follows
// each frame, and begins idlePeriodMs after an idle callback is asked for
// on an idle page; a callback asked for during an idle period waits for the
// next, laterPeriodMs on. A timer fires when it is due, or once the task it
// came due in ends. page.beats holds when the beat asked for each idle
// period, page.frames when it asked for a frame.
const idlePeriodMs = 1, laterPeriodMs = 20;
function simulatedPage({ firstDueMs = 2500, workMs = 20, lastMs = Infinity, hidden = false, idleCallbacks = true } = {}) {
  let now = 0, nextId = 1, dueAt = firstDueMs, inPeriod = false, periodAsked = false;
  const timers = new Map();
  let idle = [], nextPeriod = [];
  const at = (ms, fn) => { const id = nextId++; timers.set(id, { at: now + ms, fn }); return id; };
  const page = { beats: [], frames: [], waits: [], runs: [] };
  const period = () => {
    periodAsked = false;
    inPeriod = true;
    if (now >= dueAt && now <= lastMs) idle.push(() => {
      page.waits.push(now - dueAt);
      page.runs.push(now);
      now += workMs;
      dueAt = now + idleWorkEveryMs;
    });
    while (idle.length) {
      idle.shift()();
      now += 0.2;
    }
    inPeriod = false;
    if (nextPeriod.length) {
      idle = nextPeriod;
      nextPeriod = [];
      periodAsked = true;
      at(laterPeriodMs, period);
    }
  };
  page.host = {
    now: () => now,
    setTimeout: (fn, ms) => at(ms, fn),
    requestAnimationFrame: (fn) => { page.frames.push(now); at(frameLatencyMs, () => { fn(); period(); }); },
    requestIdleCallback: idleCallbacks ? (fn) => {
      if (inPeriod) return nextPeriod.push(fn);
      page.beats.push(now);
      idle.push(fn);
      if (!periodAsked) {
        periodAsked = true;
        at(idlePeriodMs, period);
      }
    } : null,
    hidden: () => hidden,
  };
  page.runUntil = (end) => {
    for (;;) {
      let next = null;
      for (const [id, t] of timers) if (t.at <= end && (!next || t.at < next[1].at)) next = [id, t];
      if (!next) break;
      timers.delete(next[0]);
      now = Math.max(now, next[1].at);
      next[1].fn();
    }
    now = end;
  };
  return page;
}

describe('idle beat', () => {
  it('meets idle work that comes back at a fixed interval soon after it is due', () => {
    const page = simulatedPage();
    new IdleBeat(page.host).start();
    page.runUntil(60000);
    assert.ok(page.waits.length >= 12, `the work ran ${page.waits.length} times`);
    // The first time it waits for the next regular beat; after that it is
    // met by a beat of its own.
    assert.ok(page.waits[0] <= beatMs + idlePeriodMs, `first wait ${page.waits[0]}`);
    for (const w of page.waits.slice(1)) assert.ok(w <= marginMs + idlePeriodMs + 1, `waits ${page.waits.join(', ')}`);
    // Once it is met, a beat comes only for it, and no beat asks for a frame.
    const later = page.beats.filter((t) => t > page.runs[0]);
    assert.equal(later.length, page.runs.length - 1, `beats ${later.join(', ')}; runs ${page.runs.join(', ')}`);
    later.forEach((t, i) => {
      const lag = page.runs[i + 1] - t;
      assert.ok(lag >= idlePeriodMs && lag <= idlePeriodMs + 1, `beat ${t}, run ${page.runs[i + 1]}`);
    });
    assert.deepEqual(page.frames, []);
  });

  it('beats once a second again when the work stops coming', () => {
    const page = simulatedPage({ lastMs: 20000 });
    new IdleBeat(page.host).start();
    page.runUntil(40000);
    const last = page.runs[page.runs.length - 1];
    assert.ok(last > 15000 && last <= 20000, `runs ${page.runs.join(', ')}`);
    // The beat that found nothing, then one a second.
    const after = page.beats.filter((t) => t > last);
    assert.ok(after.length >= 16, `beats after the work stopped: ${after.join(', ')}`);
    for (let i = 1; i < after.length; ++i) assert.ok(Math.abs(after[i] - after[i - 1] - beatMs) < 1e-6, after.join(', '));
  });

  it('beats once a second when no long idle work shows', () => {
    const page = simulatedPage({ firstDueMs: Infinity });
    new IdleBeat(page.host).start();
    page.runUntil(10500);
    assert.deepEqual(page.beats, [1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000]);
  });

  for (const [what, options, beats, frames] of [
    ['asks for nothing while the page is hidden', { hidden: true }, 0, 0],
    ['falls back to an empty frame a second where idle callbacks are missing', { idleCallbacks: false }, 0, 10],
  ]) {
    it(what, () => {
      const page = simulatedPage(options);
      new IdleBeat(page.host).start();
      page.runUntil(10500);
      assert.equal(page.beats.length, beats);
      assert.equal(page.frames.length, frames);
    });
  }
});
