// The web app when things go wrong: a broken sound file, and every kind of
// trouble with the connectivity probe. Each case has a server of its own.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { cpSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  launchBrowser, openPage, paths, readScenario, runScenario, setProbe, soundEvents, startServer, stats,
  writeTempFile,
} from './support.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { if (browser) await browser.close(); });

const noticeOf = (page) => page.evaluate(() => {
  const c = window.beltsim.clip('areaNetwork');
  return { label: c.label, now: window.beltsim.now() };
});

// The notice's labels as they change, until the app's clock reaches untilMs.
async function watchNotice(page, untilMs) {
  const seen = [];
  for (;;) {
    const { label, now } = await noticeOf(page);
    if (seen.length === 0 || seen[seen.length - 1] !== label) seen.push(label);
    if (now >= untilMs) return seen;
    await page.waitForTimeout(100);
  }
}

async function probeLog(url) {
  return (await fetch(new URL('__control/probe/log', url))).json();
}

// What the notice shows after each answered probe: a completed load hides
// it, an error shows it; the first state is the asset's own ("none").
function expectedNotice(log) {
  const out = ['none'];
  for (const a of log) {
    const label = a.status >= 200 && a.status < 300 ? 'none' : 'active';
    if (out[out.length - 1] !== label) out.push(label);
  }
  return out;
}

const probeErrors = (errors) => errors.filter((e) => !/status of (5\d\d|4\d\d)|ERR_CONNECTION_REFUSED|Failed to load resource/.test(e));

describe('the network notice under server trouble', { concurrency: true }, () => {
  it('shows when the server goes away', { timeout: 60000 }, async () => {
    const own = await startServer();
    const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
    const stopped = own.stop();
    try {
      assert.equal((await noticeOf(page)).label, 'none');
      await stopped;
      await page.waitForFunction(() => window.beltsim.clip('areaNetwork').label === 'active', null, { timeout: 25000, polling: 100 });
      // Whatever was still loading when the server went is cut off too.
      assert.deepEqual(probeErrors(errors).filter((e) => !/ERR_CONTENT_LENGTH_MISMATCH|ERR_EMPTY_RESPONSE|fetching the script/.test(e)), []);
    } finally {
      await page.close();
      await stopped;
    }
  });

  it('shows on error answers of any status and hides on the next good one', { timeout: 90000 }, async () => {
    const own = await startServer(['--test-control']);
    try {
      await setProbe(own.url, 'fail&status=500');
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      await page.waitForFunction(() => window.beltsim.clip('areaNetwork').label === 'active', null, { timeout: 20000, polling: 100 });
      await setProbe(own.url, 'ok');
      await page.waitForFunction(() => window.beltsim.clip('areaNetwork').label === 'none', null, { timeout: 20000, polling: 100 });
      await setProbe(own.url, 'fail&status=404');
      await page.waitForFunction(() => window.beltsim.clip('areaNetwork').label === 'active', null, { timeout: 20000, polling: 100 });
      const statuses = (await probeLog(own.url)).map((a) => a.status);
      assert.ok(statuses.includes(500) && statuses.includes(404) && statuses.includes(204), statuses.join(','));
      assert.deepEqual(probeErrors(errors), []);
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('is not changed by answers that come more than 5 s late', { timeout: 90000 }, async () => {
    const own = await startServer(['--test-control']);
    try {
      await setProbe(own.url, 'fail');
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      await page.waitForFunction(() => window.beltsim.clip('areaNetwork').label === 'active', null, { timeout: 20000, polling: 100 });
      // Good answers from now on, each 6.5 s after its request: past the 5 s
      // window, so the listener is gone when they come.
      await setProbe(own.url, 'slow&delay=6500');
      const { now } = await noticeOf(page);
      const seen = await watchNotice(page, now + 21000);
      assert.deepEqual(seen, ['active'], 'late good answers leave the notice as it was');
      const late = (await probeLog(own.url)).filter((a) => a.mode === 'slow');
      assert.ok(late.length >= 2 && late.every((a) => a.status === 204), JSON.stringify(late));
      assert.deepEqual(probeErrors(errors), []);
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('follows a flapping server answer by answer', { timeout: 90000 }, async () => {
    const own = await startServer(['--test-control']);
    try {
      await setProbe(own.url, 'flap');
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      // Probes go out at 5, 15, 25 and 35 s; each answers at once, fail and ok in turn.
      const seen = await watchNotice(page, 37000);
      const log = await probeLog(own.url);
      assert.ok(log.length >= 4, JSON.stringify(log));
      assert.deepEqual(seen, expectedNotice(log));
      assert.deepEqual(seen, ['none', 'active', 'none', 'active', 'none']);
      assert.deepEqual(probeErrors(errors), []);
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('is left alone, probe after probe, when the page\'s policy refuses the address', { timeout: 60000 }, async () => {
    const settings = writeTempFile('settings.json', JSON.stringify({ bannerUnitId: '', probeUrl: 'http://127.0.0.2:9/probe' }));
    const own = await startServer(['--settings', settings]);
    try {
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      const seen = await watchNotice(page, 16500);
      assert.deepEqual(seen, ['none']);
      const refusals = errors.filter((e) => /Content Security Policy/.test(e));
      assert.ok(refusals.length >= 2, `both probes were refused: ${errors.join(' | ')}`);
      await page.close();
    } finally {
      await own.stop();
    }
  });
});

// A library whose one sound file is broken: the page names it on the console
// and plays on as if the library lacked that cue, exactly as the native
// runner does with the cue taken out of the library.
describe('a broken sound file', () => {
  const manifest = JSON.parse(readFileSync(path.join(paths.library, 'manifest.json'), 'utf8'));
  const victim = manifest.sounds.find((s) => s.name === 'vantorDriverAuthoriserSoundClass');
  const rows = [
    { name: 'cut short', spoil: (bytes) => bytes.subarray(0, 64) },
    { name: 'not an MP3 at all', spoil: (bytes) => Buffer.from('this is no sound, only text pretending to be one\n'.repeat(40)) },
  ];
  for (const row of rows) {
    it(`${row.name}: is named on the console and plays as a missing cue`, { timeout: 120000 }, async () => {
      assert.ok(victim, 'the scenario\'s authorise cue is in the library');
      const dir = mkdtempSync(path.join(tmpdir(), 'beltsim-broken-sound-'));
      const webLibrary = path.join(dir, 'web');
      const nativeLibrary = path.join(dir, 'native');
      cpSync(paths.library, webLibrary, { recursive: true });
      const file = path.join(webLibrary, victim.file);
      writeFileSync(file, row.spoil(readFileSync(file)));
      // The native runner's library: the same, without that cue (its sound
      // files the library's own: the runner checks that each is there).
      cpSync(path.join(paths.library, 'settings.json'), path.join(dir, 'settings.json'));
      const soundFolder = path.dirname(victim.file);
      symlinkSync(path.join(paths.library, soundFolder), path.join(dir, soundFolder));
      const without = { ...manifest, sounds: manifest.sounds.filter((s) => s !== victim) };
      writeFileSync(path.join(dir, 'manifest.json'), JSON.stringify(without));
      const scenario = path.join(paths.scenarios, 'TransformOnMainBelt.scn');
      const expected = soundEvents(execFileSync(paths.trace, ['--library', dir, scenario], { encoding: 'utf8' })
        .split('\n').filter(Boolean));
      assert.ok(!expected.some((e) => e.includes('vantorDriverAuthoriserSound ')), 'the native run lacks the cue');

      const own = await startServer(['--library', webLibrary]);
      try {
        const { page, errors, warnings } = await openPage(browser.context, `${own.url}?trace=1`);
        await runScenario(page, readScenario('TransformOnMainBelt.scn'));
        const s = await stats(page);
        assert.equal(s.failed, 1, 'one sound could not be used');
        assert.ok(warnings.some((w) => w.includes(victim.file)), `named on the console: ${warnings.join(' | ')}`);
        assert.deepEqual(soundEvents(await page.evaluate(() => window.beltsim.lines())), expected);
        assert.deepEqual(errors, []);
        await page.close();
      } finally {
        await own.stop();
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});

// A library made without the compact core.json (by hand, or by an older
// generator): the module reads the manifest itself and plays the same.
describe('a library without core.json', () => {
  it('plays a scenario as the native runner does', { timeout: 120000 }, async () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'beltsim-no-core-'));
    cpSync(paths.library, dir, { recursive: true });
    rmSync(path.join(dir, 'core.json'));
    const scenario = path.join(paths.scenarios, 'TransformOnMainBelt.scn');
    const expected = soundEvents(execFileSync(paths.trace, ['--library', paths.library, scenario], { encoding: 'utf8' })
      .split('\n').filter(Boolean));
    const own = await startServer(['--library', dir]);
    try {
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      await runScenario(page, readScenario('TransformOnMainBelt.scn'));
      assert.deepEqual(soundEvents(await page.evaluate(() => window.beltsim.lines())), expected);
      // The browser itself logs the one missing file's 404; nothing else goes wrong.
      assert.deepEqual(errors.filter((e) => !/status of 404/.test(e)), []);
      assert.ok(errors.length <= 1, errors.join(' | '));
      await page.close();
    } finally {
      await own.stop();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
