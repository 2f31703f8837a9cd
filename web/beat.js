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
// The only such work seen in Chromium comes back at a fixed interval after
// it last ran: its allocator reclaims freed memory every 4 s, holding the
// allocator while it does, so a touch that comes meanwhile waits on it. An
// idle callback asked for in the pause after a beat's frame shows when long
// idle work ran, as it waits behind it. The beat after such a one comes just
// after that work is due again, so that it runs in that beat's pause rather
// than in a tap's, and there is no other beat while the work keeps coming
// so: each beat costs a tap that comes in the next few frames a wait for the
// next display refresh (the browser's compositor is still ticking then).

export const beatMs = 1000;
export const idleWorkEveryMs = 4000;
// An idle callback that waits longer than this ran behind other idle work.
export const longIdleWorkMs = 3;
// How long after the work is due again the next beat comes.
export const marginMs = 10;
// The longest an idle callback waits for a pause.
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

  // An empty frame, and in the pause after it two idle callbacks, whose
  // wait sets the next beat.
  beat() {
    const h = this.host;
    const started = h.now();
    if (h.hidden()) return this.searchFrom(started);
    if (!h.requestIdleCallback) {
      h.requestAnimationFrame(() => {});
      return this.searchFrom(started);
    }
    h.requestAnimationFrame(() => h.requestIdleCallback(() => this.lookBehindIdleWork(started), { timeout: idleWaitMs }));
  }

  // Idle work that came due joins the queue as the pause begins, behind the
  // callback asked for before then: a second callback, asked for now, waits
  // behind it.
  lookBehindIdleWork(started) {
    const h = this.host;
    const asked = h.now();
    h.requestIdleCallback(() => this.afterIdleWork(started, asked), { timeout: idleWaitMs });
  }

  afterIdleWork(started, asked) {
    const h = this.host;
    // Long work ended before now, so it is due again before that beat.
    if (h.now() - asked > longIdleWorkMs) h.setTimeout(() => this.beat(), idleWorkEveryMs + marginMs);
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
