// A first visit on a slow phone network (1.6 Mbit/s down, 300 ms round trip,
// nothing cached): the play tap's cue comes before the other sounds, so the
// play button sounds at once, with little of the library transferred by
// then; a belt chosen before its sounds are in shows how far they have come.
// How soon, in ms, is measured by bench/web/firstvisit.mjs, not here.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { launchBrowser, sharedServer, tap, waitForApp } from './support.mjs';

describe('a first visit on a phone network', () => {
  it('sounds the play tap with at most 1.5 MB of sound transferred, then shows a new belt loading', { timeout: 180000 }, async () => {
    const server = await sharedServer();
    const browser = await launchBrowser({ viewport: { width: 844, height: 390 } });
    try {
      const page = await browser.context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 300, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
      });
      let soundBytes = 0, untilPlay = null;
      browser.context.on('requestfinished', async (r) => {
        if (!/\/library\/sounds\//.test(r.url())) return;
        const z = await r.sizes().catch(() => null);
        if (z) soundBytes += z.responseBodySize + z.responseHeadersSize;
      });
      await page.goto(`${server.url}?trace=1`);
      await page.waitForFunction(() => window.beltsim && window.beltsim.stats().tapCanSoundMs !== null, null,
        { timeout: 60000, polling: 50 });
      untilPlay = soundBytes;
      assert.ok(untilPlay <= 1.5e6, `${untilPlay} bytes of sound before the play button could sound`);
      const before = await page.evaluate(() => window.beltsim.stats().late);
      await tap(page, 'playButton');
      await waitForApp(page, () => window.beltsim.lines().some((l) => / start vantorDriverSound /.test(l)));
      assert.equal(await page.evaluate(() => window.beltsim.stats().late), before, 'the play tap\'s cue was ready');
      assert.equal(await page.evaluate(() => window.beltsim.stats().soundsFetchedMs), null, 'the rest still loads behind');

      // Straight to another belt: its sounds aren't in yet, and the box says how far they are.
      await waitForApp(page, () => window.beltsim.clip('beltMenuButton/activeButton')?.shown);
      await tap(page, 'beltMenuButton/activeButton');
      await waitForApp(page, () => window.beltsim.clip('areaMenuOther/menuItemEssavel')?.shown);
      await tap(page, 'areaMenuOther/menuItemEssavel');
      await page.waitForSelector('#loading', { state: 'visible', timeout: 5000 });
      const text = await page.locator('#loading .text').textContent();
      const m = /^Loading sounds (\d+) \/ (\d+)$/.exec(text);
      assert.ok(m && Number(m[1]) < Number(m[2]), text);
      await page.waitForSelector('#loading', { state: 'hidden', timeout: 120000 });
      assert.ok(await page.evaluate(() => window.beltsim.audio.neededReady()), 'it goes once the belt\'s sounds are in');
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});
