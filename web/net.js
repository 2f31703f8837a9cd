// The connectivity probe's HTTP backend: one fetch per request, never
// cached, and a later load aborts the one still outstanding.

export const outcome = { complete: 0, ioError: 1, securityError: 2 };

export class Probe {
  constructor(deliver) {
    this.deliver = deliver;  // (requestId, outcome)
    this.pending = new Map();  // request id -> AbortController
    // Origins the page's security policy refused: a refusal is a security
    // error, which the app does not listen for, not a network failure.
    this.refused = new Set();
    document.addEventListener('securitypolicyviolation', (e) => {
      try { this.refused.add(new URL(e.blockedURI).origin); } catch (err) { /* not a URL */ }
    });
  }

  load(requestId, url) {
    const abort = new AbortController();
    this.pending.set(requestId, abort);
    const settle = (result) => {
      if (this.pending.get(requestId) !== abort) return;  // abandoned
      this.pending.delete(requestId);
      this.deliver(requestId, result);
    };
    let target;
    try {
      target = new URL(url, location.href);
    } catch (e) {
      queueMicrotask(() => settle(outcome.ioError));
      return;
    }
    // The request is made in a task of its own: the app asks for it from a
    // frame, and making a fetch costs a slow phone's main thread a few ms,
    // which a tap coming then would wait behind. Taps go before timers.
    setTimeout(() => {
      if (this.pending.get(requestId) !== abort) return;  // abandoned meanwhile
      fetch(target, { cache: 'no-store', credentials: 'omit', redirect: 'follow', signal: abort.signal })
        .then((r) => (r.ok ? r.arrayBuffer().then(() => settle(outcome.complete)) : settle(outcome.ioError)))
        .catch(() => {
          // The policy's violation event comes as a task of its own; look after it.
          setTimeout(() => settle(this.refused.has(target.origin) ? outcome.securityError : outcome.ioError), 0);
        });
    }, 0);
  }

  abandon(requestId) {
    const abort = this.pending.get(requestId);
    if (!abort) return;
    this.pending.delete(requestId);
    abort.abort();
  }
}
