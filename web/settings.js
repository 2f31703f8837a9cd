// The settings sheet behind the gear: volumes, captions, reduced motion,
// stop-all, the sound pack and the child lock; plus what the phone needs
// from the page around the app: stop-all when the audio is interrupted, the
// mute hint, haptic ticks. Settings live in localStorage. The sound pack
// code (packs.js, and the zip reader it loads) is loaded only when needed.

const storageKey = 'beltsim-settings';
const holdMs = 2000;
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
  const open = () => {
    if (!sheet) sheet = buildSheet();
    sheet.refresh();
    sheet.el.hidden = false;
  };
  gear.addEventListener('pointerdown', (e) => {
    if (settings.get('childLock')) startHold(e, open);
  });
  gear.addEventListener('click', () => { if (!settings.get('childLock')) open(); });

  function buildSheet() {
    const el = node('div', { id: 'settingsSheet', role: 'dialog', ariaLabel: 'Settings', hidden: true });
    const close = node('button', { type: 'button', className: 'close', textContent: 'Done' });
    close.addEventListener('click', () => { el.hidden = true; });
    const range = (key, label) => {
      const input = node('input', { type: 'range', min: 0, max: 100, step: 1, name: key });
      input.addEventListener('input', () => settings.set(key, Number(input.value) / 100));
      return { input, row: node('label', { className: 'row' }, node('span', { textContent: label }), input) };
    };
    const check = (key, label) => {
      const input = node('input', { type: 'checkbox', name: key });
      input.addEventListener('change', () => settings.set(key, input.checked));
      return { input, row: node('label', { className: 'row' }, node('span', { textContent: label }), input) };
    };
    const master = range('master', 'Volume');
    const loops = range('loops', 'Standby loops');
    const captions = check('captions', 'Captions');
    const motion = check('reducedMotion', 'Reduced motion');
    const lock = check('childLock', 'Child lock (hold 2 s to open menus)');
    const stop = node('button', { type: 'button', name: 'stopAll', textContent: 'Stop all sounds' });
    stop.addEventListener('click', () => app.stopAll());

    const packName = node('span', { className: 'packName' });
    const zipInput = node('input', { type: 'file', accept: '.zip,application/zip', name: 'packZip', hidden: true });
    const dirInput = node('input', { type: 'file', multiple: true, name: 'packFolder', hidden: true });
    dirInput.webkitdirectory = true;
    const pickZip = node('button', { type: 'button', textContent: 'Choose a .zip' });
    const pickDir = node('button', { type: 'button', textContent: 'Choose a folder' });
    const remove = node('button', { type: 'button', name: 'removePack', textContent: 'Remove pack' });
    pickZip.addEventListener('click', () => zipInput.click());
    pickDir.addEventListener('click', () => dirInput.click());
    const report = node('ul', { className: 'report' });
    const status = node('div', { className: 'packStatus', role: 'status' });
    const use = node('button', { type: 'button', name: 'usePack', textContent: 'Use this pack', hidden: true });
    const drop = node('div', { className: 'drop', textContent: 'or drop a folder or a .zip here' });
    let checked = null;

    const showReport = (lines) => report.replaceChildren(...lines.map((l) => node('li', { textContent: l })));
    const take = async (files, name) => {
      const p = await loadPacks();
      use.hidden = true;
      showReport([]);
      status.textContent = 'Checking\u2026';
      try {
        const source = await p.entriesFrom(files);
        const cueNames = audio.sounds.map((s) => s.cue);
        checked = { name, ...(await p.check(source, cueNames, (n, total) => { status.textContent = `Checking ${n} / ${total}`; })) };
        showReport(p.reportLines(name, checked.report));
        status.textContent = checked.cues.length ? 'Checked: use it?' : 'Nothing in it can be used.';
        use.hidden = checked.cues.length === 0;
      } catch (e) {
        status.textContent = `The pack could not be read (${e.message}).`;
      }
    };
    zipInput.addEventListener('change', () => {
      const files = Array.from(zipInput.files);  // the list empties with the value
      if (files.length) take(files, files[0].name);
      zipInput.value = '';
    });
    dirInput.addEventListener('change', () => {
      const files = Array.from(dirInput.files);
      const top = files.length && files[0].webkitRelativePath ? files[0].webkitRelativePath.split('/')[0] : 'folder';
      if (files.length) take(files, top);
      dirInput.value = '';
    });
    drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', async (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      const p = await loadPacks();
      const items = Array.from(e.dataTransfer.items || []);
      const first = items.length && items[0].webkitGetAsEntry && items[0].webkitGetAsEntry();
      const files = await p.droppedFiles(e.dataTransfer);
      if (files.length) take(files, first ? first.name : files[0].name);
    });
    use.addEventListener('click', async () => {
      if (!checked) return;
      const p = await loadPacks();
      const pack = { name: checked.name, report: checked.report, cues: checked.cues };
      try {
        await p.savePack(pack);
      } catch (e) {
        status.textContent = `The pack could not be stored (${e.message}); it plays until the page is closed.`;
      }
      p.unapply(audio);
      p.apply(audio, pack);
      settings.set('pack', pack.name);
      use.hidden = true;
      status.textContent = `Playing ${pack.cues.length} cues from ${pack.name}.`;
      refresh();
    });
    remove.addEventListener('click', async () => {
      const p = await loadPacks();
      p.unapply(audio);
      await p.deletePack().catch(() => {});
      settings.set('pack', '');
      status.textContent = 'The default sounds play again.';
      showReport([]);
      refresh();
    });

    const refresh = () => {
      master.input.value = Math.round(settings.get('master') * 100);
      loops.input.value = Math.round(settings.get('loops') * 100);
      captions.input.checked = settings.get('captions');
      motion.input.checked = settings.get('reducedMotion');
      lock.input.checked = settings.get('childLock');
      packName.textContent = settings.get('pack') ? `Sound pack: ${settings.get('pack')}` : 'Sound pack: none (default sounds)';
      remove.hidden = !settings.get('pack');
    };
    el.append(
      node('div', { className: 'head' }, node('strong', { textContent: 'Settings' }), close),
      master.row, loops.row, captions.row, motion.row, lock.row, stop,
      node('div', { className: 'pack' }, packName, node('div', { className: 'buttons' }, pickZip, pickDir, remove),
        drop, zipInput, dirInput, status, use, report),
    );
    document.body.append(el);
    return { el, refresh };
  }

  settings.onChange(() => { if (sheet) sheet.refresh(); });

  return {
    settings,
    packReady,
    // Before a tap reaches the app: while locked, a tap on the device menu
    // button waits for a two-second hold. True when the tap is held back.
    holdsTap(e, p) {
      if (!settings.get('childLock')) return false;
      if (!app.hitPath(p.x, p.y).startsWith('beltMenuButton')) return false;
      startHold(e, () => { app.tap(p.x, p.y); haptic(); });
      return true;
    },
    tapped: haptic,
    openSheet: open,
  };
}
