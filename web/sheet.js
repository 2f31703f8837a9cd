// The settings sheet itself, built when the gear first opens it. Pack
// names and reports are shown as text, never as markup.

function node(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

export function buildSheet({ settings, audio, stopAll, loadPacks }) {
  // Modal: the backdrop dims the stage and takes every tap beside the sheet,
  // which closes it; nothing under it hears the tap.
  const el = node('div', { id: 'settingsSheet', role: 'dialog', ariaLabel: 'Settings', ariaModal: 'true', hidden: true });
  const backdrop = node('div', { id: 'sheetBackdrop', hidden: true });
  const show = (on) => { el.hidden = backdrop.hidden = !on; };
  const close = node('button', { type: 'button', className: 'close', textContent: 'Done' });
  close.addEventListener('click', () => show(false));
  backdrop.addEventListener('pointerdown', (e) => { e.preventDefault(); e.stopPropagation(); show(false); });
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
  const hintsRow = check('hints', 'Hints');
  const lock = check('childLock', 'Child lock (hold 2 s to open menus)');
  const stop = node('button', { type: 'button', name: 'stopAll', textContent: 'Stop all sounds' });
  stop.addEventListener('click', () => stopAll());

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
  const summary = node('div', { className: 'packSummary' });
  const details = node('details', { className: 'packDetails', hidden: true }, node('summary', { textContent: 'Details' }), report);
  const use = node('button', { type: 'button', name: 'usePack', textContent: 'Use this pack', hidden: true });
  const drop = node('div', { className: 'drop', textContent: 'or drop a folder or a .zip here' });
  const note = node('div', { className: 'note' });
  loadPacks().then((p) => { note.textContent = p.limitsText(); }).catch(() => {});
  let checked = null;

  const showReport = (lines, line = '') => {
    report.replaceChildren(...lines.map((l) => node('li', { textContent: l })));
    summary.textContent = line;
    details.hidden = lines.length === 0;
    if (line) el.scrollTop = 0;
  };
  const take = async (files, name) => {
    const p = await loadPacks();
    use.hidden = true;
    showReport([]);
    status.textContent = 'Checking\u2026';
    try {
      const source = await p.entriesFrom(files);
      const cueNames = audio.sounds.map((s) => s.cue);
      checked = { name, ...(await p.check(source, cueNames, (n, total) => { status.textContent = `Checking ${n} / ${total}`; })) };
      showReport(p.reportLines(name, checked.report), p.summaryLine(checked.report));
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
    hintsRow.input.checked = settings.get('hints');
    lock.input.checked = settings.get('childLock');
    packName.textContent = settings.get('pack') ? `Sound pack: ${settings.get('pack')}` : 'Sound pack: none (default sounds)';
    remove.hidden = !settings.get('pack');
  };
  // What came of a chosen pack shows first, under the header, so that it is
  // seen without scrolling; the file-by-file report folds open below it.
  el.append(
    node('div', { className: 'head' }, node('strong', { textContent: 'Settings' }), close),
    node('div', { className: 'packResult' }, status, summary, use, details),
    master.row, loops.row, captions.row, motion.row, hintsRow.row, lock.row, stop,
    node('div', { className: 'pack' }, packName, node('div', { className: 'buttons' }, pickZip, pickDir, remove),
      drop, note, zipInput, dirInput),
  );
  document.body.append(backdrop, el);
  return { el, refresh, show };
}
