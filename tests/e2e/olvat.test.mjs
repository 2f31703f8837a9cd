// The olvat belt in the browser: cards from the key menu's card page, the
// lever's order and all five summoned weapons, by real taps, with the same
// cues in the same order as beltsim-trace plays the scenario.

import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import path from 'node:path';
import {
  appTime, clip, lines, nativeTrace, openPage, paths, readScenario, runScenario, screenshot,
  serverAndBrowser, soundEvents,
} from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// The first control tapped on each weapon, the summon class that must stand
// in the weapon area then, and the screenshot taken.
const weapons = {
  'areaOlvatWeapon/ridecard/hobbartWeapon/cardButton': ['olvatweapon_hobbart', '30-olvat-hobbart'],
  'areaOlvatWeapon/ridecard/tandrellasherWeapon/tandrellasherStampButton': ['olvatweapon_tandrel', '31-olvat-tandrel'],
  'areaOlvatWeapon/ridecard/pefectmoskinWeapon/pefectMoskinWollun': ['olvatweapon_pemmit', '32-olvat-pemmit'],
  'areaOlvatWeapon/ridecard/vx5Weapon/pullButton': ['olvatweapon_wemblybuster', '33-olvat-wembly'],
  'areaOlvatWeapon/ridecard/pallonSword/oneScan': ['olvatweapon_plint', '34-olvat-plint'],
};

describe('olvat belt', () => {
  it('pushes cards, gives orders and plays all five summoned weapons by taps', { timeout: 300000 }, async () => {
    const file = path.join(paths.scenarios, 'OlvatWeapons.scn');
    const expected = soundEvents(nativeTrace(file));
    for (const cue of ['hobbartFinishSound', 'tandrellasherTandrixSlashSound', 'pefectmoskinWollunFinishSound',
      'ruvexMaximumRiderPowerSound', 'vx5BoostTacticalVictorySound', 'plintScanSlash1Sound']) {
      assert.ok(expected.includes(`start ${cue} loops=0`), `the scenario reaches ${cue}`);
    }

    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    const seen = [];
    const end = await runScenario(page, readScenario('OlvatWeapons.scn'), async (tapped) => {
      if (tapped === 'areaOlvatDriver/summonCard' && !seen.includes('card page')) {
        seen.push('card page');
        await page.waitForTimeout(300);
        assert.equal((await clip(page, 'areaMenuList/areaBuckle')).label, 'olvatcard');
        await screenshot(page, '29-olvat-card-page');
      }
      if (!weapons[tapped]) return;
      const [summon, shot] = weapons[tapped];
      const shown = await clip(page, 'areaOlvatWeapon/ridecard');
      assert.equal(shown && shown.symbol, summon);
      await page.waitForTimeout(300);
      await screenshot(page, shot);
      seen.push(summon);
    });
    assert.equal(seen.length, 6, `every weapon came: ${seen.join(', ')}`);
    assert.ok((await appTime(page)) >= end);
    assert.deepEqual(soundEvents(await lines(page)), expected);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
