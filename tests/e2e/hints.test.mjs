// The next-step ring and the "?" panel's help, in Debian's chromium: the
// ring, followed by touch, plays two belts to a finish; the Hints switch and
// reduced motion; the help text of the belt on screen.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, lines, openPage, screenshot, sharedServer, tap, waitForApp } from './support.mjs';

let server, browser;
before(async () => {
  server = await sharedServer();
  browser = await launchBrowser({ hasTouch: true });
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

// The ring once it shows: the hinted path and the ring's page rectangle.
const ringShown = async (page) => {
  await page.waitForSelector('#hintRing:not([hidden])', { timeout: 20000 });
  return page.evaluate(() => {
    const ring = document.getElementById('hintRing');
    const r = ring.getBoundingClientRect();
    return { path: ring.dataset.path, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  });
};

const started = async (page) => (await lines(page)).filter((l) => / start /.test(l)).map((l) => l.split(' ')[2]);

// Follows the ring by touch until a cue of finishCues starts; returns the hinted paths.
async function followRing(page, finishCues, maxTaps = 20) {
  const followed = [];
  const before = (await started(page)).length;
  for (let n = 0; n < maxTaps; ++n) {
    const ring = await ringShown(page);
    // A person taps inside the ring: some point of it reaches the hinted part.
    const p = await page.evaluate(({ path, left, top, right, bottom }) => {
      const at = window.beltsim.locate(path);
      if (at && at.x >= left && at.x <= right && at.y >= top && at.y <= bottom) return at;
      for (let j = 1; j < 12; ++j)
        for (let i = 1; i < 12; ++i) {
          const x = left + ((right - left) * i) / 12, y = top + ((bottom - top) * j) / 12;
          if (window.beltsim.reaches(path, x, y)) return { x, y };
        }
      return null;
    }, ring);
    assert.ok(p, `no tap inside the ring reaches ${ring.path}`);
    followed.push(ring.path);
    await page.touchscreen.tap(p.x, p.y);
    // The ring goes away with the tap and comes back after a pause.
    assert.equal(await page.evaluate(() => document.getElementById('hintRing').hidden), true);
    const cues = (await started(page)).slice(before);
    await page.waitForTimeout(200);
    if (cues.some((c) => finishCues.includes(c))) return followed;
  }
  const cues = (await started(page)).slice(before);
  if (cues.some((c) => finishCues.includes(c))) return followed;
  assert.fail(`no finish after ${maxTaps} hinted taps: ${followed.join(', ')}`);
  return followed;
}

describe('hints', () => {
  it('the ring, followed by touch, plays the main belt and the dunmarr belt to a finish', async () => {
    const { page, errors } = await openPage(browser.context, server.url);
    // The first hint is the play button, once its intro has played.
    const first = await ringShown(page);
    assert.equal(first.path, 'playButton');
    await screenshot(page, 'hints-ring-play');
    // The main belt: the hints pick the first key of the menu (ludrin).
    const main = await followRing(page, ['ludrinFinishSound', 'ludrinFinishNameSound']);
    assert.equal(main[0], 'playButton');
    assert.ok(main.includes('areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril'), main.join(', '));
    await screenshot(page, 'hints-vantor');
    // The lever belt, chosen through the device menu; its key is ejected first.
    await tap(page, 'beltMenuButton/activeButton');
    await tap(page, 'areaMenuOther/menuItemDunmarr');
    await waitForApp(page, () => window.beltsim.clip('.').label === 'dunmarr');
    const lever = await followRing(page, ['ludrinFinishSound', 'ludrinFinishNameSound']);
    assert.ok(lever.includes('areaDunmarrDriver/leverButton'), lever.join(', '));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('the Hints switch turns the ring off and is kept; reduced motion stills it', async () => {
    const { page } = await openPage(browser.context, server.url);
    await ringShown(page);
    const pulse = () => page.evaluate(() => getComputedStyle(document.getElementById('hintRing')).animationName);
    assert.equal(await pulse(), 'hintPulse');
    await page.evaluate(() => window.beltsim.settings.set('reducedMotion', true));
    assert.equal(await pulse(), 'none');
    await page.click('#settingsButton');
    const box = page.locator('#settingsSheet input[name=hints]');
    assert.equal(await box.isChecked(), true, 'hints are on by default');
    await box.uncheck();
    assert.equal(await page.evaluate(() => document.getElementById('hintRing').hidden), true);
    await page.waitForTimeout(4000);
    assert.equal(await page.evaluate(() => document.getElementById('hintRing').hidden), true);
    await page.reload();
    await page.waitForFunction(() => window.beltsim && window.beltsim.settings);
    assert.equal(await page.evaluate(() => window.beltsim.settings.get('hints')), false);
    await page.evaluate(() => window.beltsim.settings.set('hints', true));
    await page.evaluate(() => window.beltsim.settings.set('reducedMotion', false));
    await page.close();
  });

  it('the "?" panel tells the gestures of the belt on screen', async () => {
    const { page } = await openPage(browser.context, server.url);
    await ringShown(page);
    await tap(page, 'playButton');
    const helpFor = async (belt) => {
      await tap(page, 'noticeButton/activeButton');
      await page.waitForSelector('#helpText:not([hidden])');
      const text = await page.textContent('#helpText');
      const inside = await page.evaluate(() => {
        const t = document.getElementById('helpText').getBoundingClientRect();
        const panel = window.beltsim.clip('areaNoti'), s = window.beltsim.stageRect();
        const k = s.width / 1280;
        return t.top >= s.top + panel.y * k && t.bottom <= s.top + (panel.y + panel.h) * k;
      });
      assert.ok(inside, 'the text overflows the panel');
      await screenshot(page, `hints-help-${belt}`);
      await tap(page, 'areaNoti/buttonClose');
      await page.waitForFunction(() => document.getElementById('helpText').hidden, null, { timeout: 2000 });
      return text;
    };
    const vantor = await helpFor('vantor');
    assert.match(vantor, /IMPACT/);
    await tap(page, 'beltMenuButton/activeButton');
    await tap(page, 'areaMenuOther/menuItemDunmarr');
    const dunmarr = await helpFor('dunmarr');
    assert.match(dunmarr, /PULL/);
    assert.doesNotMatch(dunmarr, /IMPACT|UNIT/);
    assert.ok(dunmarr.split(/\s+/).length <= 60);
    await page.close();
  });
});
