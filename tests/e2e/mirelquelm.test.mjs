// The mirel and quelm belts in the browser: scenarios of real taps play the
// cues in the order beltsim-trace gives, and the belts' parts move.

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

// scenario, taps to photograph (path: picture name), the parts to check at the end
const scenarios = [
  ['MirelByTouch.scn', 'mirelZeroHenshinSound', {
    'areaMirelDriver/activeButtonOver': '30-mirel-level',
    'areaMirelDriver/panelRight': '31-mirel-right-panel-eject',
  }, async (page) => {
    assert.equal((await clip(page, 'displaySelectLumbrel')).label, 'none');
    assert.equal((await clip(page, 'areaMirelDriver/led')).label, 'none');
    assert.equal((await clip(page, 'areaMirelDriver/panelLeft')).label, 'unactive');
  }],
  ['QuelmByTouch.scn', 'quelmdriverOutSound', {
    'areaMenuList/areaBuckle/menuItemFostrel': '32-quelm-authorise-key',
    'areaQuelmDriver/scanButton': '33-quelm-scan',
  }, async (page) => {
    assert.equal((await clip(page, 'areaQuelmDriver/quelmdoorLeft')).label, 'unactive');
    assert.equal((await clip(page, 'areaQuelmDriver/keyAuthorize')).label, 'none');
    assert.ok((await clip(page, 'areaForm/pradow')).shown, 'the pradow body is shown');
  }],
];

describe('mirel and quelm belts by touch', () => {
  for (const [name, lastCue, shots, checkEnd] of scenarios) {
    it(`${name} plays its cues in the order beltsim-trace gives`, { timeout: 180000 }, async () => {
      const expected = soundEvents(nativeTrace(path.join(paths.scenarios, name)));
      assert.ok(expected.some((e) => e.startsWith(`start ${lastCue} `)), `the scenario reaches ${lastCue}: ${expected.join(' | ')}`);
      const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
      const pending = { ...shots };
      await runScenario(page, readScenario(name), async (tapped) => {
        if (!pending[tapped]) return;
        await page.waitForTimeout(400);
        await screenshot(page, pending[tapped]);
        delete pending[tapped];
      });
      assert.deepEqual(soundEvents(await lines(page)), expected);
      await checkEnd(page);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
