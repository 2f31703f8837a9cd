// The hand-held weapons in the browser: each one reached from the device
// menu's weapon page and played by real taps on its drawn parts, with the
// same cues in the same order as the native runner.

import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
  clip, lines, nativeTrace, openPage, paths, readScenario, runScenario, screenshot,
  serverAndBrowser, soundEvents,
} from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// Screenshots once a tapped part has moved.
const shots = {
  'areaMenuOther/menuItemKestorbrandel': '30-brandel-shown',
  'areaWeapon/kestorBrandel/activeOverButton': '31-brandel-open',
  'areaMenuList/areaBuckle/menuItemLudrin': '32-brandel-key',
  'areaWeapon/kestorShotgun/shotgun/rotateOverButton': '33-shotgun-open',
  'areaWeapon/kestorShotgun/shotgun/activeOverButton': '34-shotgun-fire',
  'areaWeapon/kestorArrow/wing2Button': '35-arrow-open',
  'areaWeapon/kestorArrow/arrowOverButton': '36-arrow-shot',
  'areaWeapon/areaQuelmJacker/jackerLeverOver': '37-jacker-lever',
};

describe('weapons', () => {
  it('plays all four weapons by touch with the native runner\'s cues', { timeout: 180000 }, async () => {
    const file = path.join(paths.scenarios, 'WeaponsByTouch.scn');
    const expected = soundEvents(nativeTrace(file));
    for (const cue of ['kestorbrandelTembrilKabanDynamicFinishSound', 'kestorshotgunAttackSound',
      'kestorarrowArrowAttackSound', 'quelmjackerNIMBETEnterpriseSound']) {
      assert.ok(expected.includes(`start ${cue} loops=0`), `the native run reaches ${cue}: ${expected.join(' | ')}`);
    }

    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    const pending = { ...shots };
    await runScenario(page, readScenario('WeaponsByTouch.scn'), async (tapped) => {
      if (!pending[tapped]) return;
      await page.waitForTimeout(500);
      await screenshot(page, pending[tapped]);
      delete pending[tapped];
    });
    assert.equal((await clip(page, 'areaWeapon')).label, 'none', 'the eject put the jacker away');
    assert.deepEqual(soundEvents(await lines(page)), expected);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
