// The idle beat (web/beat.js) on a simulated clock: idle work that comes
// back at a fixed interval after it last ran must find a beat's pause soon
// after it is due, rather than waiting up to a second, when a tap would
// take it on.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { IdleBeat, beatMs, idleWorkEveryMs, marginMs } from '../../web/beat.js';

const frameLatencyMs = 1;

// A page with periodic idle work: due first at firstDueMs, it runs in the
// first idle callback asked for once it is due, before that callback, for
// workMs; it is due again idleWorkEveryMs after it ended.
function simulatedPage({ firstDueMs = 2500, workMs = 20, hidden = false, idleCallbacks = true } = {}) {
  let now = 0, nextId = 1, dueAt = firstDueMs;
  const timers = new Map();
  const at = (ms, fn) => { const id = nextId++; timers.set(id, { at: now + ms, fn }); return id; };
  const page = { frames: [], waits: [] };
  page.host = {
    now: () => now,
    setTimeout: (fn, ms) => at(ms, fn),
    clearTimeout: (id) => { timers.delete(id); },
    requestAnimationFrame: (fn) => { page.frames.push(now); at(frameLatencyMs, fn); },
    requestIdleCallback: idleCallbacks ? (fn) => {
      if (now < dueAt) return at(0.2, fn);
      page.waits.push(now - dueAt);
      dueAt = now + workMs + idleWorkEveryMs;
      return at(workMs + 0.2, fn);
    } : null,
    hidden: () => hidden,
  };
  page.runUntil = (end) => {
    for (;;) {
      let next = null;
      for (const [id, t] of timers) if (t.at <= end && (!next || t.at < next[1].at)) next = [id, t];
      if (!next) break;
      timers.delete(next[0]);
      now = next[1].at;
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
    assert.ok(page.waits[0] <= beatMs + frameLatencyMs, `first wait ${page.waits[0]}`);
    for (const w of page.waits.slice(1)) assert.ok(w <= marginMs + frameLatencyMs + 1, `waits ${page.waits.join(', ')}`);
    // One extra beat for each time the work ran, no more.
    const regular = Math.floor(60000 / beatMs);
    assert.ok(page.frames.length <= regular + page.waits.length, `${page.frames.length} frames`);
  });

  it('beats once a second when no long idle work shows', () => {
    const page = simulatedPage({ firstDueMs: Infinity });
    new IdleBeat(page.host).start();
    page.runUntil(10500);
    assert.deepEqual(page.frames, [1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000]);
  });

  for (const [what, options, frames] of [
    ['asks for no frames while the page is hidden', { hidden: true }, 0],
    ['keeps the plain beat where idle callbacks are missing', { idleCallbacks: false }, 10],
  ]) {
    it(what, () => {
      const page = simulatedPage(options);
      new IdleBeat(page.host).start();
      page.runUntil(10500);
      assert.equal(page.frames.length, frames);
    });
  }
});
