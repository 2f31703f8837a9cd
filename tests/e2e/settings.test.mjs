// The settings sheet, sound packs and the phone's audio handling, in
// Debian's chromium: packs from a folder and from zips (good, partial,
// malicious), their report, overlay, storage, offline use and removal; both
// volumes in the audio graph; the child lock; reduced motion and haptics;
// interruptions, the hidden page and the mute hint.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { clip, lines, openPage, paths, screenshot, openSheet, playTap, serverAndBrowser, soundEvents, tap, waitForApp } from './support.mjs';
import { wav, zip } from './packfiles.mjs';

let server;
let browser;
let work;

serverAndBrowser((s, b) => { server = s; browser = b; });
before(() => { work = mkdtempSync(path.join(tmpdir(), 'beltsim-packs-')); });
after(() => { if (work) rmSync(work, { recursive: true, force: true }); });

function writeFiles(dir, files) {
  for (const [name, data] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    writeFileSync(path.join(dir, name), data);
  }
  return dir;
}

const reportOf = (page) => page.locator('#settingsSheet .report li').allTextContents();

async function pick(page, input, files, summary) {
  await page.setInputFiles(`#settingsSheet input[name=${input}]`, files);
  await page.waitForFunction(() => document.querySelector('#settingsSheet .packStatus').textContent.startsWith('Checked')
    || document.querySelector('#settingsSheet .packStatus').textContent.startsWith('Nothing'), null, { timeout: 20000 });
  const report = await reportOf(page);
  assert.match(report[0], summary, report.join('\n'));
  return report;
}

// The sound of a cue as the engine holds it.
const sound = (page, cue) => page.evaluate((c) => {
  const s = window.beltsim.audio.sounds.find((x) => x.cue === c);
  return { pack: Boolean(s.pack), durationMs: s.durationMs, hasBytes: Boolean(s.bytes) };
}, cue);

describe('sound packs', () => {
  it('loads a folder, reports it, plays it, keeps it across reloads and offline, and removes it', { timeout: 120000 }, async () => {
    const dir = writeFiles(path.join(work, 'good'), {
      'vantorDriverSound.wav': wav(300, 0.9),
      'voices/ludrinActiveSound.wav': wav(450, 0.02),
      '.DS_Store': Buffer.from('junk'),
    });
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await openSheet(page);
    const report = await pick(page, 'packFolder', dir, /: 2 cues replaced, 0 not a cue, 0 not decoded/);
    assert.ok(report.includes('replaced vantorDriverSound by vantorDriverSound.wav (300 ms)'), report.join('\n'));
    assert.ok(report.includes('replaced ludrinActiveSound by voices/ludrinActiveSound.wav (450 ms)'), report.join('\n'));
    assert.equal((await sound(page, 'vantorDriverSound')).pack, false, 'nothing is used before the person says so');
    await page.click('#settingsSheet button[name=usePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === 'good');
    await screenshot(page, '20-pack-report');
    assert.deepEqual(await sound(page, 'vantorDriverSound'), { pack: true, durationMs: 300, hasBytes: true });

    // Loudness: the loud file is brought down to the library's level, the
    // quiet one raised by at most 12 dB, neither past full scale.
    const levels = await page.evaluate(async () => {
      const p = await import('./packs.js');
      const a = window.beltsim.audio;
      const out = {};
      for (const cue of ['vantorDriverSound', 'ludrinActiveSound']) {
        const s = a.sounds.find((x) => x.cue === cue);
        const decoded = await new OfflineAudioContext(1, 1, 8000).decodeAudioData(s.bytes.slice(0));
        out[cue] = p.level(s.pack(a.ctx, decoded, s.bytes));
      }
      return { ...out, target: p.targetLevel };
    });
    assert.ok(Math.abs(levels.vantorDriverSound.rms - levels.target) < levels.target * 0.05, JSON.stringify(levels));
    assert.ok(levels.vantorDriverSound.peak <= 1);
    assert.ok(Math.abs(levels.ludrinActiveSound.rms - 0.02 * 4) < 0.005, JSON.stringify(levels));

    // The pack's cue is what the play tap starts, for the pack's length.
    await page.click('#settingsSheet button.close');
    await playTap(page);
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverSound /.test(l)));
    const playing = await page.evaluate(() => [...window.beltsim.audio.active.values()].map((p) => ({ cue: p.s.cue, duration: p.s.buffer && p.s.buffer.duration })));
    const started = playing.find((p) => p.cue === 'vantorDriverSound');
    if (started) assert.ok(Math.abs(started.duration - 0.3) < 0.001, JSON.stringify(playing));

    // Survives a reload, and a reload without network.
    await page.reload();
    await waitForApp(page, () => window.beltsim && window.beltsim.packReady);
    await page.evaluate(() => window.beltsim.packReady());
    assert.deepEqual(await sound(page, 'vantorDriverSound'), { pack: true, durationMs: 300, hasBytes: true });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForApp(page, async () => {
      const name = (await caches.keys()).find((k) => k.startsWith('beltsim-'));
      if (!name) return false;
      const cache = await caches.open(name);
      return Boolean(await cache.match('settings.js')) && Boolean(await cache.match('beltsim.wasm'));
    }, undefined, 30000);
    await browser.context.setOffline(true);
    try {
      await page.reload();
      await waitForApp(page, () => window.beltsim && window.beltsim.packReady, undefined, 20000);
      await page.evaluate(() => window.beltsim.packReady());
      assert.deepEqual(await sound(page, 'vantorDriverSound'), { pack: true, durationMs: 300, hasBytes: true });
    } finally {
      await browser.context.setOffline(false);
    }

    // Removed: the library's sound again, and still so after a reload.
    await page.reload();
    await waitForApp(page, () => window.beltsim && window.beltsim.packReady);
    await page.evaluate(() => window.beltsim.packReady());
    const libraryMs = await page.evaluate(async () => (await (await fetch('library/manifest.json')).json())
      .sounds.find((s) => s.name === 'vantorDriverSoundClass').durationMs);
    await openSheet(page);
    await page.click('#settingsSheet button[name=removePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === '');
    await waitForApp(page, () => Boolean(window.beltsim.audio.sounds.find((x) => x.cue === 'vantorDriverSound').bytes));
    assert.deepEqual(await sound(page, 'vantorDriverSound'), { pack: false, durationMs: libraryMs, hasBytes: true });
    await page.reload();
    await waitForApp(page, () => window.beltsim && window.beltsim.packReady);
    await page.evaluate(() => window.beltsim.packReady());
    assert.equal((await sound(page, 'vantorDriverSound')).pack, false);
    assert.deepEqual(errors.filter((e) => !/probe|ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);
    await page.close();
  });

  it('reports a partial zip: typos with a suggestion, files that do not decode, too long, duplicates', { timeout: 60000 }, async () => {
    const file = path.join(work, 'partial.zip');
    const entries = [
      { name: 'pack/vantorDriverSound.wav', data: wav(200) },
      { name: 'pack/VANTORDRIVERSOUND.wav', data: wav(500) },
      { name: 'pack/vantorDriverPresSound.wav', data: wav(100) },
      { name: 'pack/vantorDriverOutSound.mp3', data: Buffer.from('not audio at all') },
      { name: 'pack/ludrinActiveSound.wav', data: wav(31000) },
      { name: '__MACOSX/pack/._vantorDriverSound.wav', data: Buffer.from('resource fork') },
    ];
    writeFileSync(file, zip(entries));
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await openSheet(page);
    const report = await pick(page, 'packZip', file,
      /: 1 cues replaced, 1 not a cue, 1 not decoded, 1 too large or long, 1 duplicate, 0 skipped, 0 refused/);
    for (const line of [
      'replaced vantorDriverSound by pack/VANTORDRIVERSOUND.wav (500 ms)',
      'not a cue: pack/vantorDriverPresSound.wav (did you mean vantorDriverPressSound?)',
      'not decoded: pack/vantorDriverOutSound.mp3 (not a sound that can be decoded)',
      'too large or long: pack/ludrinActiveSound.wav (longer than 30.0 s)',
      'duplicate: pack/vantorDriverSound.wav (vantorDriverSound comes from pack/VANTORDRIVERSOUND.wav)',
    ]) assert.ok(report.includes(line), `${line}\n${report.join('\n')}`);
    assert.ok(!report.some((l) => l.includes('__MACOSX')));

    // The same files as a folder: the runner's --pack reports them alike.
    const dir = writeFiles(path.join(work, 'partial'), Object.fromEntries(entries.map((e) => [e.name, e.data])));
    const native = spawnSync(paths.trace, ['--library', paths.library, '--pack', dir], { input: '', encoding: 'utf8' });
    assert.equal(native.status, 0, native.stderr);
    const nativeLines = native.stderr.split('\n').filter((l) => l.startsWith('beltsim-trace: ')).map((l) => l.slice(15));
    await page.setInputFiles('#settingsSheet input[name=packFolder]', dir);
    await page.waitForFunction(() => /pack partial:/.test(document.querySelector('#settingsSheet .report li')?.textContent || ''), null, { timeout: 20000 });
    const web = await reportOf(page);
    assert.equal(web[0], `${nativeLines[0].replace(`pack ${dir}:`, 'pack partial:')}, 0 refused`);
    assert.deepEqual(web.slice(1), nativeLines.slice(1));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('refuses the dangerous entries of a malicious zip and shows names as text only', { timeout: 60000 }, async () => {
    const markup = '<img src=x onerror="window.pwned=1">.wav';
    const file = path.join(work, 'malicious.zip');
    writeFileSync(file, zip([
      { name: '../vantorDriverSound.wav', data: wav(100) },
      { name: '/etc/ludrinActiveSound.wav', data: wav(100) },
      { name: 'C:/ludrinAbilitySound.wav', data: wav(100) },
      { name: 'vantorDriverPressSound.wav', data: Buffer.from('/etc/passwd'), mode: 0o120777 },
      { name: 'vantorDriverOutSound.wav', data: wav(100), claimedSize: 900 * 1024 * 1024 },
      { name: markup, data: wav(100) },
      { name: 'ludrinHenshinSound.wav', data: wav(100) },
    ]));
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await openSheet(page);
    const report = await pick(page, 'packZip', file, /: 1 cues replaced, 1 not a cue, .* 5 refused/);
    for (const line of [
      'refused: ../vantorDriverSound.wav (a path with "..")',
      'refused: /etc/ludrinActiveSound.wav (an absolute or Windows path)',
      'refused: C:/ludrinAbilitySound.wav (an absolute or Windows path)',
      'refused: vantorDriverPressSound.wav (a link)',
      'refused: vantorDriverOutSound.wav (900.0 MB unpacked, the limit is 5.0 MB)',
      'replaced ludrinHenshinSound by ludrinHenshinSound.wav (100 ms)',
    ]) assert.ok(report.includes(line), `${line}\n${report.join('\n')}`);
    assert.ok(report.some((l) => l.startsWith(`not a cue: ${markup}`)), report.join('\n'));
    assert.equal(await page.locator('#settingsSheet img').count(), 0, 'no markup from a pack');
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    // A file that is no zip at all.
    const junk = path.join(work, 'junk.zip');
    writeFileSync(junk, Buffer.from('PK but not really a zip'));
    await page.setInputFiles('#settingsSheet input[name=packZip]', junk);
    await page.waitForFunction(() => /Nothing/.test(document.querySelector('#settingsSheet .packStatus').textContent));
    assert.match((await reportOf(page)).join('\n'), /refused: junk\.zip \(not a readable zip/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('sound packs on a phone and by drop', () => {
  // Touch taps through the browser's input pipeline, as a finger gives them.
  const touchTap = async (page, cdp, x, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const centre = async (page, selector) => {
    await page.locator(selector).scrollIntoViewIfNeeded();
    const b = await page.locator(selector).boundingBox();
    return [b.x + b.width / 2, b.y + b.height / 2];
  };

  it('loads a zip on a phone-sized touch screen and plays it on the next tap', { timeout: 60000 }, async () => {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 844, height: 390 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await page.goto(`${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim && window.beltsim.stats().splashDrawnMs !== null);
    const file = path.join(work, 'phone.zip');
    writeFileSync(file, zip([{ name: 'vantorDriverSound.wav', data: wav(400) }]));
    await touchTap(page, cdp, ...(await centre(page, '#settingsButton')));
    await page.waitForSelector('#settingsSheet:not([hidden])');
    await pick(page, 'packZip', file, /: 1 cues replaced/);
    await touchTap(page, cdp, ...(await centre(page, '#settingsSheet button[name=usePack]')));
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === 'phone.zip');
    await screenshot(page, '22-phone-pack-sheet');
    await touchTap(page, cdp, ...(await centre(page, '#settingsSheet button.close')));
    await page.waitForSelector('#settingsSheet', { state: 'hidden' });
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    const p = await page.evaluate(() => window.beltsim.locate('playButton'));
    await touchTap(page, cdp, p.x, p.y);
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverSound /.test(l)));
    const heard = await page.evaluate(() => {
      const s = window.beltsim.audio.sounds.find((x) => x.cue === 'vantorDriverSound');
      return { pack: Boolean(s.pack), state: window.beltsim.audio.ctx.state, duration: s.buffer && s.buffer.duration };
    });
    assert.deepEqual(heard, { pack: true, state: 'running', duration: 0.4 });
    await page.evaluate(() => new Promise((done) => {
      const r = indexedDB.deleteDatabase('beltsim-packs');
      r.onsuccess = r.onerror = () => done();
      localStorage.removeItem('beltsim-settings');
    }));
    await page.close();
  });

  it('checks a zip dropped on the sheet', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await openSheet(page);
    const bytes = zip([{ name: 'drop/ludrinActiveSound.wav', data: wav(250) }, { name: 'drop/notes.txt', data: Buffer.from('hi') }]);
    await page.evaluate((data) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(data)], 'dropped.zip', { type: 'application/zip' }));
      const target = document.querySelector('#settingsSheet .drop');
      for (const type of ['dragover', 'drop']) target.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, [...bytes]);
    await page.waitForFunction(() => /^Checked/.test(document.querySelector('#settingsSheet .packStatus').textContent), null, { timeout: 20000 });
    const report = await reportOf(page);
    assert.match(report[0], /^pack dropped\.zip: 1 cues replaced, 1 not a cue/);
    assert.ok(report.includes('replaced ludrinActiveSound by drop/ludrinActiveSound.wav (250 ms)'), report.join('\n'));
    assert.ok(report.includes('not a cue: drop/notes.txt'), report.join('\n'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('normalises to the level the default library really has', { timeout: 60000 }, async () => {
    const { page } = await openPage(browser.context, `${server.url}?trace=1`);
    const r = await page.evaluate(async () => {
      const p = await import('./packs.js');
      const manifest = await (await fetch('library/manifest.json')).json();
      const picked = manifest.sounds.filter((_, i) => i % 40 === 0);
      const levels = [];
      for (const s of picked) {
        const bytes = await (await fetch(`library/${s.file}`)).arrayBuffer();
        const buffer = await new OfflineAudioContext(1, 1, 22050).decodeAudioData(bytes);
        levels.push(p.level(buffer).rms);
      }
      levels.sort((a, b) => a - b);
      return { median: levels[Math.floor(levels.length / 2)], target: p.targetLevel, n: levels.length };
    });
    assert.ok(r.n >= 5);
    const db = 20 * Math.log10(r.median / r.target);
    assert.ok(Math.abs(db) < 3, `the library's median level is ${db.toFixed(1)} dB from the target: ${JSON.stringify(r)}`);
    await page.close();
  });
});

describe('settings sheet', () => {
  it('its stop-all button stops every sound; captions are kept and follow the CC button', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await playTap(page);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    await tap(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverAuthoriserLoopSound /.test(l)), undefined, 20000);
    await openSheet(page);
    await page.click('#settingsSheet button[name=stopAll]');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / stop vantorDriverAuthoriserLoopSound$/.test(l)));
    assert.equal(await page.evaluate(() => window.beltsim.audio.active.size), 0);

    await page.check('#settingsSheet input[name=captions]');
    assert.equal(await page.getAttribute('#captionsToggle', 'aria-pressed'), 'true');
    await page.click('#settingsSheet button.close');
    await page.click('#captionsToggle');
    assert.equal(await page.getAttribute('#captionsToggle', 'aria-pressed'), 'false');
    await page.click('#captionsToggle');
    await page.reload();
    await waitForApp(page, () => window.beltsim && window.beltsim.settings);
    assert.equal(await page.getAttribute('#captionsToggle', 'aria-pressed'), 'true', 'kept across a reload');
    await openSheet(page);
    assert.equal(await page.isChecked('#settingsSheet input[name=captions]'), true);
    await page.uncheck('#settingsSheet input[name=captions]');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('routes the standby loops through their own volume under the master volume, and keeps both', { timeout: 60000 }, async () => {
    const page = await browser.context.newPage();
    // Record where each cue's source is connected (a spare source is
    // connected to the master ahead, and moved when its cue loops).
    await page.addInitScript(() => {
      const connect = AudioNode.prototype.connect;
      window.__sourceTargets = [];
      AudioNode.prototype.connect = function (target, ...rest) {
        if (this instanceof AudioBufferSourceNode) window.__sourceTargets.push({ src: this, target });
        return connect.call(this, target, ...rest);
      };
    });
    await page.goto(`${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim && window.beltsim.audio);
    await openSheet(page);
    await page.locator('#settingsSheet input[name=master]').fill('50');
    await page.locator('#settingsSheet input[name=loops]').fill('25');
    await page.click('#settingsSheet button.close');
    const gains = () => page.evaluate(() => [window.beltsim.audio.out.gain.value, window.beltsim.audio.loops.gain.value]);
    assert.deepEqual(await gains(), [0.5, 0.25]);

    // A waiting loop goes to the loop bus, a plain cue to the master.
    await playTap(page);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    await tap(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverAuthoriserLoopSound loops=9999/.test(l)), undefined, 20000);
    const routes = await page.evaluate(() => {
      const a = window.beltsim.audio;
      const where = (t) => (t === a.loops ? 'loops' : t === a.out ? 'master' : 'other');
      const out = {};
      for (const p of a.active.values()) {
        const r = window.__sourceTargets.findLast((x) => x.src === p.src);
        if (r) out[p.s.cue] = where(r.target);
      }
      const before = window.__sourceTargets.map((x) => where(x.target));
      return { out, before, loopsTo: a.loops.numberOfOutputs };
    });
    assert.equal(routes.out.vantorDriverAuthoriserLoopSound, 'loops', JSON.stringify(routes));
    assert.ok(routes.before.includes('master'), 'the start cue went to the master');
    assert.ok(!routes.before.includes('other'), JSON.stringify(routes));

    await page.reload();
    await waitForApp(page, () => window.beltsim && window.beltsim.audio);
    assert.deepEqual(await gains(), [0.5, 0.25], 'kept across a reload');
    await page.evaluate(() => { window.beltsim.settings.set('master', 1); window.beltsim.settings.set('loops', 1); });
    await page.close();
  });

  it('with the child lock, the device menu and the sheet open only after a two-second hold', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await openSheet(page);
    await page.check('#settingsSheet input[name=childLock]');
    await page.click('#settingsSheet button.close');
    await playTap(page);

    const menu = async () => (await clip(page, 'areaMenuOther')).label;
    assert.equal(await menu(), 'none');
    await tap(page, 'beltMenuButton/activeButton');
    await page.waitForSelector('#toast:not([hidden])');
    await page.waitForTimeout(2300);
    assert.equal(await menu(), 'none', 'a quick tap leaves the menu shut');
    for (const opener of ['displaySelectUnit/activeButton', 'displaySelectWeapon/activeButton']) {
      await tap(page, opener);
      await page.waitForTimeout(300);
      assert.equal(await menu(), 'none', `${opener} is held back too`);
    }

    const p = await page.evaluate(() => window.beltsim.locate('beltMenuButton/activeButton'));
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await page.waitForTimeout(2300);
    await page.mouse.up();
    await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label !== 'none');
    await screenshot(page, '21-lock-held-open');

    await page.click('#settingsButton');
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#settingsSheet').isHidden(), true, 'a click on the gear does not open it');
    const g = await page.locator('#settingsButton').boundingBox();
    await page.mouse.move(g.x + g.width / 2, g.y + g.height / 2);
    await page.mouse.down();
    await page.waitForTimeout(2300);
    await page.mouse.up();
    await page.waitForSelector('#settingsSheet:not([hidden])');
    await page.uncheck('#settingsSheet input[name=childLock]');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('beltsim-settings')).childLock), false);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('reduced motion follows the system, draws at rest, keeps the timeline and drops the haptic tick', { timeout: 60000 }, async () => {
    const run = async (reduce) => {
      const page = await browser.context.newPage();
      await page.emulateMedia({ reducedMotion: reduce ? 'reduce' : 'no-preference' });
      await page.addInitScript(() => {
        window.__vibrations = 0;
        navigator.vibrate = () => { ++window.__vibrations; return true; };
        localStorage.removeItem('beltsim-settings');
      });
      await page.goto(`${server.url}?trace=1`);
      await waitForApp(page, () => window.beltsim && window.beltsim.stats().splashDrawnMs !== null);
      const early = await page.evaluate(() => ({
        frame: window.beltsim.clip('playButton').frame,
        drawn: window.beltsim.drawn().find((d) => d.symbol === 'splash').frame,
        setting: window.beltsim.settings.get('reducedMotion'),
      }));
      await playTap(page);
      await tap(page, 'displaySelectLumbrel/activeButton');
      await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
      const ripple = await page.evaluate(() => window.beltsim.drawn().some((d) => d.symbol === 'symClickRing'));
      const result = { early, ripple, vibrations: await page.evaluate(() => window.__vibrations), events: soundEvents(await lines(page)) };
      await page.close();
      return result;
    };
    const moving = await run(false), calm = await run(true);
    assert.equal(moving.early.setting, false);
    assert.equal(calm.early.setting, true, 'on by default when the system asks for it');
    assert.ok(calm.early.frame < 84 && calm.early.drawn === 123, `the intro is drawn at its end: ${JSON.stringify(calm.early)}`);
    assert.equal(moving.early.drawn, moving.early.frame);
    assert.equal(moving.ripple, true);
    assert.equal(calm.ripple, false, 'the tap ripple is decoration');
    assert.ok(moving.vibrations >= 2, `a tick per tap: ${moving.vibrations}`);
    assert.equal(calm.vibrations, 0);
    assert.deepEqual(calm.events, moving.events, 'the same cues either way');
  });
});

describe('the phone', () => {
  it('an interruption stops all; the next touch resumes and nothing half-played comes back', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await playTap(page);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    await tap(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverAuthoriserLoopSound /.test(l)), undefined, 20000);
    await page.evaluate(() => window.beltsim.audio.ctx.suspend());  // what a call does to the page's audio
    await waitForApp(page, () => window.beltsim.lines().some((l) => / stop vantorDriverAuthoriserLoopSound$/.test(l)));
    assert.equal(await page.evaluate(() => window.beltsim.audio.active.size), 0);
    const before = (await lines(page)).length;
    await tap(page, 'displaySelectLumbrel/activeButton');
    await waitForApp(page, () => window.beltsim.audio.ctx.state === 'running');
    await page.waitForTimeout(500);
    const after = (await lines(page)).slice(before);
    assert.ok(!after.some((l) => / start vantorDriverAuthoriserLoopSound /.test(l)), after.join('\n'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('a hidden page stops all, plays nothing and resumes nothing', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await playTap(page);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    await tap(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverAuthoriser(Scan|Loop)Sound /.test(l)), undefined, 20000);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const atHide = await lines(page);
    assert.ok(/ stop vantorDriverAuthoriser\w+$/.test(atHide[atHide.length - 1]), atHide.slice(-4).join('\n'));
    assert.equal(await page.evaluate(() => window.beltsim.audio.active.size), 0);
    await page.waitForTimeout(1500);
    await setHidden(false);
    await page.waitForTimeout(1000);
    const later = (await lines(page)).slice(atHide.length);
    assert.ok(!later.some((l) => / start /.test(l)), later.join('\n'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows the mute hint once, only when the first cue produces no output time', { timeout: 60000 }, async () => {
    const hintAfterPlay = async (muted) => {
      const page = await browser.context.newPage();
      // A muted output: the audio clock never moves.
      if (muted) await page.addInitScript(() => {
        Object.defineProperty(BaseAudioContext.prototype, 'currentTime', { get: () => 0 });
        AudioContext.prototype.getOutputTimestamp = () => ({ contextTime: 0, performanceTime: 0 });
      });
      await page.goto(`${server.url}?trace=1`);
      await waitForApp(page, () => window.beltsim && window.beltsim.stats().splashDrawnMs !== null);
      await playTap(page);
      await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverSound /.test(l)));
      await page.waitForTimeout(1500);
      const shown = await page.locator('#muteHint').isVisible();
      await page.close();
      return shown;
    };
    const reset = async () => {
      const page = await browser.context.newPage();
      await page.goto(`${server.url}?sw=0`);
      await page.evaluate(() => localStorage.removeItem('beltsim-settings'));
      await page.close();
    };
    await reset();
    assert.equal(await hintAfterPlay(false), false, 'no hint when the audio runs');
    await reset();
    assert.equal(await hintAfterPlay(true), true, 'a hint when the first cue does not sound');
    assert.equal(await hintAfterPlay(true), false, 'only once');
    await reset();
  });
});
