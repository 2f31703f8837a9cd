// The idle beat: an empty animation frame now and then, so that the
// browser's idle-time housekeeping runs away from the taps.
//
// The browser does that housekeeping (handing freed memory back, for one) in
// the pause after a rendering step. A page that asks for no animation frames
// has no such pause between taps, so that work waits and runs in the pause
// after the next rendering step, which a tap itself brings: the tap's event
// then waits behind it. A beat once a second gives that work a pause of its
// own.
//
// One such piece of work comes back at a fixed interval after it last ran
// (Chromium's allocator reclaims freed memory every 4 s, holding the
// allocator while it does, so a touch that comes meanwhile waits on it). An
// idle callback asked for in the beat's frame shows when long idle work ran:
// it waits behind it. The beat after such a one comes just after that work
// is due again, so that it runs in that beat's pause rather than in a tap's.

export const beatMs = 1000;
export const idleWorkEveryMs = 4000;
// An idle callback that waits longer than this ran behind other idle work.
export const longIdleWorkMs = 3;
// How long after the work is due again the next beat comes.
export const marginMs = 10;

export class IdleBeat {
  // host: now(), setTimeout, clearTimeout, requestAnimationFrame,
  // requestIdleCallback (may be missing) and hidden() (no beat then).
  constructor(host) {
    this.host = host;
    this.locked = 0;
  }

  start() {
    const tick = () => {
      this.frame();
      this.host.setTimeout(tick, beatMs);
    };
    this.host.setTimeout(tick, beatMs);
  }

  // One beat: an empty frame, and an idle callback after it.
  frame() {
    const h = this.host;
    if (h.hidden()) return;
    h.requestAnimationFrame(() => {
      if (!h.requestIdleCallback) return;
      const asked = h.now();
      h.requestIdleCallback(() => {
        if (h.now() - asked <= longIdleWorkMs) return;
        // The work ended before now, so it is due again before this beat.
        h.clearTimeout(this.locked);
        this.locked = h.setTimeout(() => this.frame(), idleWorkEveryMs + marginMs);
      }, { timeout: 50 });
    });
  }
}

// The page's own clock and timers.
export function pageHost() {
  return {
    now: () => performance.now(),
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (id) => clearTimeout(id),
    requestAnimationFrame: (fn) => requestAnimationFrame(fn),
    requestIdleCallback: typeof requestIdleCallback === 'function' ? (fn, o) => requestIdleCallback(fn, o) : null,
    hidden: () => document.hidden,
  };
}
