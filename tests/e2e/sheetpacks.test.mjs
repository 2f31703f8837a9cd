// The settings sheet as a modal dialog, a chosen pack's summary above the
// fold on a phone, the turn screen's stop-all, and two pack faults: an MP3
// plays its whole length (the page and the runner agree on it), and a zip
// entry whose bytes no longer match its CRC-32 is refused as damaged.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { lines, openPage, paths, screenshot, openSheet, playTap, serverAndBrowser, tap, waitForApp } from './support.mjs';
import { wav as squareWav, zip } from './packfiles.mjs';

let server;
let browser;
let work;

serverAndBrowser((s, b) => { server = s; browser = b; });
before(() => { work = mkdtempSync(path.join(tmpdir(), 'beltsim-sheet-')); });
after(() => { if (work) rmSync(work, { recursive: true, force: true }); });

// A tone of `ms` at 44.1 kHz encoded by lame, which writes its delay and padding into the Info tag.
function mp3(ms) {
  const wav = path.join(work, `tone${ms}.wav`), out = path.join(work, `tone${ms}.mp3`);
  execFileSync('sox', ['-n', '-r', '44100', '-c', '1', '-b', '16', wav, 'synth', String(ms / 1000), 'sine', '440', 'vol', '0.5']);
  execFileSync('lame', ['--quiet', '-b', '96', wav, out]);
  return readFileSync(out);
}

const phone = async (width = 844, height = 390) => {
  const { page, errors } = await openPage(browser.context, `${server.url}?trace=1&sw=0`, { viewport: { width, height } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true });
  return { page, errors, cdp };
};
const pickZip = async (page, file) => {
  await page.setInputFiles('#settingsSheet input[name=packZip]', file);
  await page.waitForFunction(() => /^(Checked|Nothing)/.test(document.querySelector('#settingsSheet .packStatus').textContent),
    null, { timeout: 20000 });
  return page.locator('#settingsSheet .report li').allTextContents();
};
describe('the settings sheet on a phone', () => {
  it('dims the stage, and a tap beside it closes it and reaches nothing below', { timeout: 60000 }, async () => {
    const { page, errors } = await phone();
    await playTap(page);
    await openSheet(page);
    const backdrop = await page.locator('#sheetBackdrop').boundingBox();
    assert.deepEqual([backdrop.x, backdrop.y, backdrop.width, backdrop.height], [0, 0, 844, 390], 'the backdrop covers the screen');
    // The key panel's button lies beside the sheet: before, this tap opened the key menu under it.
    const key = await page.evaluate(() => window.beltsim.locate('displaySelectLumbrel/activeButton'));
    const sheet = await page.locator('#settingsSheet').boundingBox();
    assert.ok(key.x < sheet.x, 'the key button is beside the sheet');
    const before = (await lines(page)).length;
    await page.mouse.click(key.x, key.y);
    await page.waitForSelector('#settingsSheet', { state: 'hidden' });
    assert.equal(await page.locator('#sheetBackdrop').isVisible(), false);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.beltsim.clip('areaMenuList').label), 'none', 'the key menu stayed shut');
    assert.deepEqual((await lines(page)).slice(before).filter((l) => / start /.test(l)), []);
    // Its header stays put while its content scrolls under it.
    await openSheet(page);
    const head = await page.locator('#settingsSheet .head').boundingBox();
    await page.locator('#settingsSheet').evaluate((el) => { el.scrollTop = el.scrollHeight; });
    const scrolled = await page.locator('#settingsSheet .head').boundingBox();
    assert.equal(Math.round(scrolled.y), Math.round(head.y));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows what came of a chosen pack in one line at the top, the details folded, damaged entries refused', { timeout: 60000 }, async () => {
    const { page, errors } = await phone();
    await openSheet(page);
    const wav = squareWav(100, 0.4);
    const file = path.join(work, 'mixed.zip');
    writeFileSync(file, zip([
      { name: 'vantorDriverSound.wav', data: wav },
      { name: 'ludrinActiveSound.wav', data: wav, damage: true },
      { name: 'vantorDriverPresSound.wav', data: wav },
      { name: 'notACue.wav', data: wav },
    ]));
    // Scrolled down to the pack buttons, as a person picking a file is.
    await page.locator('#settingsSheet').evaluate((el) => { el.scrollTop = el.scrollHeight; });
    const report = await pickZip(page, file);
    const summary = page.locator('#settingsSheet .packSummary');
    assert.equal(await summary.textContent(), '1 cue replaced \u00b7 2 names match no cue \u00b7 1 entry refused');
    const box = await summary.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= 390, `the summary is on screen without scrolling: ${JSON.stringify(box)}`);
    assert.ok(await page.locator('#settingsSheet button[name=usePack]').isVisible());
    assert.equal(await page.locator('#settingsSheet .packDetails').evaluate((d) => d.open), false, 'the details are folded');
    assert.ok(report.some((l) => /^refused: ludrinActiveSound\.wav \(damaged/.test(l)), report.join('\n'));
    assert.ok(!report.some((l) => /^replaced ludrinActiveSound/.test(l)), report.join('\n'));
    await screenshot(page, '40-phone-pack-summary');
    await page.click('#settingsSheet button[name=usePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === 'mixed.zip');
    const held = await page.evaluate(() => Object.fromEntries(['vantorDriverSound', 'ludrinActiveSound']
      .map((c) => [c, Boolean(window.beltsim.audio.sounds.find((s) => s.cue === c).pack)])));
    assert.deepEqual(held, { vantorDriverSound: true, ludrinActiveSound: false }, 'nothing of the damaged entry is used');
    await page.click('#settingsSheet button[name=removePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === '');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays an MP3 of a pack for its whole length, as the runner reports it', { timeout: 60000 }, async () => {
    const bytes = mp3(900);
    const dir = path.join(work, 'mp3pack');
    mkdirSync(dir, { recursive: true });
    writeFileSync(path.join(dir, 'vantorDriverSound.mp3'), bytes);
    const native = spawnSync(paths.trace, ['--library', paths.library, '--pack', dir], { input: '', encoding: 'utf8' });
    assert.equal(native.status, 0, native.stderr);
    const nativeMs = Number(/replaced vantorDriverSound by \S+ \((\d+) ms\)/.exec(native.stderr)[1]);
    const { page, errors } = await phone();
    await openSheet(page);
    const file = path.join(work, 'mp3.zip');
    writeFileSync(file, zip([{ name: 'vantorDriverSound.mp3', data: bytes }]));
    const report = await pickZip(page, file);
    const webMs = Number(/replaced vantorDriverSound by \S+ \((\d+) ms\)/.exec(report.join('\n'))[1]);
    assert.ok(Math.abs(webMs - nativeMs) <= 1, `web ${webMs} ms, runner ${nativeMs} ms`);
    assert.ok(Math.abs(webMs - 900) <= 1, `the file is 900 ms, the report says ${webMs}`);
    await page.click('#settingsSheet button[name=usePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === 'mp3.zip');
    // What the engine plays: the prepared buffer keeps the recording's start.
    const played = await page.evaluate(async () => {
      const a = window.beltsim.audio;
      const s = a.sounds.find((x) => x.cue === 'vantorDriverSound');
      const decoded = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(s.bytes.slice(0));
      const buffer = s.pack(a.ctx, decoded, s.bytes);
      const d = buffer.getChannelData(0);
      let first = 0;
      while (first < d.length && Math.abs(d[first]) < 1e-3) ++first;
      return { ms: (buffer.length / buffer.sampleRate) * 1000, firstMs: (first / buffer.sampleRate) * 1000, decodedMs: (decoded.length / decoded.sampleRate) * 1000 };
    });
    assert.ok(Math.abs(played.ms - nativeMs) <= 1, JSON.stringify(played));
    assert.ok(played.firstMs < 1, `the recording's first ms is kept: ${JSON.stringify(played)}`);
    await page.click('#settingsSheet button[name=removePack]');
    await page.waitForFunction(() => window.beltsim.settings.get('pack') === '');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the turn screen', () => {
  it('stops every sound when the phone is turned upright, and starts nothing when it is turned back', { timeout: 60000 }, async () => {
    const { page, errors, cdp } = await phone();
    await playTap(page);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    await tap(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverAuthoriser(Scan|Loop)Sound /.test(l)), undefined, 20000);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForSelector('#turn', { state: 'visible' });
    await waitForApp(page, () => window.beltsim.audio.active.size === 0);
    const upright = await lines(page);
    assert.ok(/ stop vantorDriverAuthoriser\w+$/.test(upright[upright.length - 1]), upright.slice(-4).join('\n'));
    await page.waitForTimeout(1000);
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForSelector('#turn', { state: 'hidden' });
    await page.waitForTimeout(800);
    const later = (await lines(page)).slice(upright.length);
    assert.ok(!later.some((l) => / start /.test(l)), later.join('\n'));
    assert.deepEqual(errors, []);
    await page.close();
  });
});
