// The settings sheet behind the gear: volumes, captions, reduced motion, hints,
// stop-all, the sound pack and the child lock; plus what the phone needs
// from the page around the app: stop-all when the audio is interrupted, the
// mute hint, haptic ticks. Settings live in localStorage. The sound pack
// code (packs.js, and the zip reader it loads) and the sheet (sheet.js) are
// loaded only when needed.

const storageKey = 'beltsim-settings';
const holdMs = 2000;
// The controls that open the device menu (on its belt, unit and weapon pages).
const deviceMenuOpeners = ['beltMenuButton', 'displaySelectUnit/activeButton', 'displaySelectWeapon/activeButton'];
const opensDeviceMenu = (path) => deviceMenuOpeners.some((o) => path === o || path.startsWith(`${o}/`));
const reducedQuery = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;

function stored() {
  try { return JSON.parse(localStorage.getItem(storageKey)) || {}; } catch (e) { return {}; }
}

export class Settings {
  constructor() {
    const s = stored();
    const vol = (v) => (typeof v === 'number' && v >= 0 && v <= 1 ? v : 1);
    this.values = {
      master: vol(s.master),
      loops: vol(s.loops),
      captions: s.captions === true,
      // Follows the system until the person sets it.
      reducedMotion: typeof s.reducedMotion === 'boolean' ? s.reducedMotion : Boolean(reducedQuery && reducedQuery.matches),
      childLock: s.childLock === true,
      pack: typeof s.pack === 'string' ? s.pack : '',
      muteHintShown: s.muteHintShown === true,
      hints: s.hints !== false,  // the next-step ring, on until turned off
    };
    this.explicit = new Set(Object.keys(s));
    this.listeners = [];
    if (reducedQuery && reducedQuery.addEventListener) reducedQuery.addEventListener('change', () => {
      if (!this.explicit.has('reducedMotion')) this.set('reducedMotion', reducedQuery.matches, false);
    });
  }

  get(key) { return this.values[key]; }

  set(key, value, explicit = true) {
    this.values[key] = value;
    if (explicit) this.explicit.add(key);
    const out = {};
    for (const k of this.explicit) out[k] = this.values[k];
    try { localStorage.setItem(storageKey, JSON.stringify(out)); } catch (e) { /* private mode: not kept */ }
    for (const fn of this.listeners) fn(key, value);
  }

  onChange(fn) { this.listeners.push(fn); }
}

function node(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

// Wires the settings into the page. app: { audio, trace, stopAll(), setReducedMotion(on),
// hitPath(x, y), tap(x, y), setCaptions(on) }.
export function installSettings(app) {
  const settings = new Settings();
  const { audio } = app;
  let packs = null;
  const loadPacks = () => (packs = packs || import('./packs.js'));

  const applyAll = () => {
    audio.setVolumes(settings.get('master'), settings.get('loops'));
    app.setReducedMotion(settings.get('reducedMotion'));
    app.setCaptions(settings.get('captions'));
  };
  settings.onChange(applyAll);
  applyAll();

  // A stored pack plays from the start, offline too.
  const packReady = settings.get('pack')
    ? loadPacks().then(async (p) => {
      const pack = await p.loadPack();
      if (pack) p.apply(audio, pack);
      else settings.set('pack', '');
    }).catch((e) => console.warn(`beltsim: the stored sound pack could not be read (${e.message})`))
    : Promise.resolve();

  // --- the phone -------------------------------------------------------------
  audio.onInterrupted = () => app.stopAll();
  const hint = node('div', { id: 'muteHint', role: 'status', hidden: true,
    textContent: 'No sound? Check the volume and the silent switch.' });
  document.body.append(hint);
  audio.onSilent = () => {
    if (settings.get('muteHintShown')) return;
    settings.set('muteHintShown', true);
    hint.hidden = false;
    setTimeout(() => { hint.hidden = true; }, 6000);
  };
  const haptic = () => {
    if (!settings.get('reducedMotion') && navigator.vibrate) {
      try { navigator.vibrate(8); } catch (e) { /* not allowed here */ }
    }
  };

  // --- press and hold while locked ---------------------------------------------
  const ring = node('div', { id: 'holdRing', hidden: true });
  document.body.append(ring);
  let hold = null;
  const endHold = (said) => {
    if (!hold) return;
    clearTimeout(hold.timer);
    ring.hidden = true;
    ring.classList.remove('filling');
    if (said) {
      ring.textContent = '';
      showToast('Locked: press and hold for 2 seconds');
    }
    hold = null;
  };
  const startHold = (e, done) => {
    endHold(false);
    ring.style.left = `${e.clientX}px`;
    ring.style.top = `${e.clientY}px`;
    ring.hidden = false;
    void ring.offsetWidth;
    ring.classList.add('filling');
    const id = e.pointerId;
    hold = { id, timer: setTimeout(() => { hold = null; ring.hidden = true; ring.classList.remove('filling'); done(); }, holdMs) };
  };
  for (const type of ['pointerup', 'pointercancel'])
    document.addEventListener(type, (e) => { if (hold && hold.id === e.pointerId) endHold(true); }, true);
  const toast = node('div', { id: 'toast', role: 'status', hidden: true });
  document.body.append(toast);
  let toastTimer = 0;
  function showToast(text) {
    toast.textContent = text;
    toast.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { toast.hidden = true; }, 2000);
  }

  // --- the sheet -------------------------------------------------------------
  const gear = node('button', { id: 'settingsButton', type: 'button', title: 'Settings', ariaLabel: 'Settings', textContent: '\u2699' });
  document.body.append(gear);
  let sheet = null;
  const open = async () => {
    if (!sheet) sheet = (await import('./sheet.js')).buildSheet({ settings, audio, stopAll: app.stopAll, loadPacks });
    sheet.refresh();
    sheet.show(true);
  };
  gear.addEventListener('pointerdown', (e) => {
    if (settings.get('childLock')) startHold(e, open);
  });
  gear.addEventListener('click', () => { if (!settings.get('childLock')) open(); });

  settings.onChange(() => { if (sheet) sheet.refresh(); });

  return {
    settings,
    packReady,
    // Before a tap reaches the app: while locked, a tap that would open the
    // device menu waits for a two-second hold. True when the tap is held back.
    holdsTap(e, p) {
      if (!settings.get('childLock')) return false;
      if (!opensDeviceMenu(app.hitPath(p.x, p.y))) return false;
      startHold(e, () => { app.tap(p.x, p.y); haptic(); });
      return true;
    },
    tapped: haptic,
    openSheet: open,
  };
}

// The next step and the help of the belt on screen, drawn by the page over
// the stage; neither takes taps. After 3 s without a tap a ring pulses round
// the part the app's hint names (still with reduced motion); while the "?"
// panel is open, the library's help text of the belt on screen fills it.
// app: { settings, stage, hint() -> { path, x, y, w, h }, clip(path), libraryUrl }.
// Where the "?" panel leaves room for the text, in stage px (the panel's
// art in assets/root.py: its origin at (640, 64), the text below its title).
const HELP_BOX = { x: 640 - 426, y: 64 + 64, w: 852, h: 420 };

export function installHints({ settings, stage, hint, clip, libraryUrl }) {
  const ring = node('div', { id: 'hintRing', hidden: true });
  // The help text belongs to the panel it is written in (for layout()).
  const help = node('div', { id: 'helpText', hidden: true });
  help.dataset.path = 'areaNoti';
  document.body.append(ring, help);
  let lastTap = performance.now(), timer = 0, texts = null, loading = null;
  // A clip's stage bounds on the page, grown by pad stage px.
  const place = (e, b, pad) => {
    const p = stage.toPage(b.x - pad, b.y - pad), k = stage.scale;
    Object.assign(e.style, { left: `${p.x}px`, top: `${p.y}px`, width: `${(b.w + 2 * pad) * k}px`,
      height: `${(b.h + 2 * pad) * k}px`, fontSize: `${Math.max(13, 22 * k)}px` });
  };
  const update = () => {
    clearTimeout(timer);
    // The texts come with the drawing's manifest, read when the panel first opens.
    const panel = clip('areaNoti');
    const open = panel && panel.shown && panel.label === 'active';
    if (open && !loading) loading = fetch(new URL('manifest.json', libraryUrl)).then((r) => r.json())
      .then((m) => { texts = m.help || {}; update(); }, () => { loading = null; });
    // The root's frame label is the id of the belt on screen.
    const text = open && texts && texts[clip('.').label];
    help.hidden = !text;
    if (text) {
      place(help, HELP_BOX, 0);
      help.textContent = text;
    }
    const idle = performance.now() - lastTap;
    const h = idle >= 3000 && settings.get('hints') && hint();
    ring.hidden = !(h && h.path && h.w > 0);
    if (!ring.hidden) {
      place(ring, h, 8);
      ring.dataset.path = h.path;
      ring.classList.toggle('still', settings.get('reducedMotion'));
    }
    // While idle the hint follows chains that end and parts that appear.
    if (!document.hidden) timer = setTimeout(update, idle < 3000 ? 3000 - idle : 1000);
  };
  settings.onChange(update);
  document.addEventListener('visibilitychange', update);
  update();
  // A tap puts the ring away at once; the rest waits, so the tap's cue goes first.
  return {
    tapped() {
      lastTap = performance.now();
      ring.hidden = true;
      clearTimeout(timer);
      timer = setTimeout(update, 50);
    },
    update,
  };
}
