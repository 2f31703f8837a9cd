// The idle beat: an idle callback now and then, so that the browser's
// idle-time housekeeping runs away from the taps.
//
// The browser does that housekeeping (handing freed memory back, for one) in
// idle periods: the pause after a rendering step, or a longer one that an
// idle callback asks for while nothing else is due. A page that asks for
// neither has no idle period between taps, so that work waits and runs in
// the pause after the next rendering step, which a tap itself brings: the
// tap's event then waits behind it. A beat once a second gives that work an
// idle period of its own. It asks for no frame: a rendering step would cost
// a tap that comes in the next few frames a wait for the next display
// refresh (the browser's compositor is still ticking then).
//
// The only such work seen in Chromium comes back at a fixed interval after
// it last ran: its allocator reclaims freed memory every 4 s, holding the
// allocator while it does, so a touch that comes meanwhile waits on it. Idle
// work that came due joins the idle queue as an idle period begins, behind
// the beat's callback, and runs right after it; a timer set in the callback
// for a moment later fires only once that work is done (a task never cuts
// into another), so its lateness shows when long idle work ran. (A second
// idle callback would not: one asked for in an idle period waits for the
// next.) The beat after such a one comes just after that work is due again,
// so that it runs in that beat's idle period rather than in front of a tap,
// and there is no other beat while the work keeps coming so.

export const beatMs = 1000;
export const idleWorkEveryMs = 4000;
// The timer set in the beat's idle callback, and how late it may fire
// before the beat takes it that long idle work ran first.
export const probeMs = 1;
export const longIdleWorkMs = 3;
// How long after the work is due again the next beat comes.
export const marginMs = 10;
// The longest the beat's idle callback waits for an idle period.
const idleWaitMs = 50;

export class IdleBeat {
  // host: now(), setTimeout, requestAnimationFrame, requestIdleCallback
  // (may be missing) and hidden() (no frame then).
  constructor(host) {
    this.host = host;
  }

  start() {
    this.host.setTimeout(() => this.beat(), beatMs);
  }

  // An idle callback that sets the probe's timer, whose lateness sets the
  // next beat. Without idle callbacks, an empty frame, whose pause is the
  // only idle time such a browser may have.
  beat() {
    const h = this.host;
    const started = h.now();
    if (h.hidden()) return this.searchFrom(started);
    if (!h.requestIdleCallback) {
      h.requestAnimationFrame(() => {});
      return this.searchFrom(started);
    }
    h.requestIdleCallback(() => this.probe(started), { timeout: idleWaitMs });
  }

  probe(started) {
    const h = this.host;
    const set = h.now();
    h.setTimeout(() => this.afterIdleWork(started, h.now() - set - probeMs), probeMs);
  }

  afterIdleWork(started, lateMs) {
    const h = this.host;
    // Long work ended before now, so it is due again before that beat.
    if (lateMs > longIdleWorkMs) h.setTimeout(() => this.beat(), idleWorkEveryMs + marginMs);
    else this.searchFrom(started);
  }

  // The next beat one beat after started.
  searchFrom(started) {
    const h = this.host;
    h.setTimeout(() => this.beat(), Math.max(0, started + beatMs - h.now()));
  }
}

// The page's own clock and timers.
export function pageHost() {
  return {
    now: () => performance.now(),
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    requestAnimationFrame: (fn) => requestAnimationFrame(fn),
    requestIdleCallback: typeof requestIdleCallback === 'function' ? (fn, o) => requestIdleCallback(fn, o) : null,
    hidden: () => document.hidden,
  };
}
