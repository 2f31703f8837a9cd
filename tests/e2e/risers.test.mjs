// A riser belt and a lever belt played by real taps in the browser: the cues
// come in the order beltsim-trace gives for the same scenario, and the drawn
// parts move with the belt (the riser out of its holder, the lever open).

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, describe, it } from 'node:test';
import {
  clip, lines, nativeTrace, openPage, paths, readScenario, runScenario, screenshot,
  serverAndBrowser, soundEvents,
} from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

// scenario, screenshots by tap count (1-based), and what the drawn parts show after a tap.
const runs = [
  {
    scenario: 'CalvenorCorvinadeFinishes.scn',
    shots: { 3: '30-calvenor-belt', 6: '31-calvenor-key-over', 8: '32-calvenor-key-seated', 9: '33-calvenor-inserted',
             12: '34-calvenor-docked-finish', 15: '35-calvenor-undocked-finish' },
    parts: { 14: ['areaCalvenorDriver', 'active'], 15: ['areaCalvenorDriver/yorvane/activeButton', 'active'] },
  },
  {
    scenario: 'DunmarrGaldryLever.scn',
    shots: { 3: '40-dunmarr-belt', 6: '41-dunmarr-key-display', 8: '42-dunmarr-inserted', 9: '43-dunmarr-lever-open',
             10: '44-dunmarr-lever-closed', 11: '45-dunmarr-finish' },
    parts: { 9: ['areaDunmarrDriver/leverButton', 'active'], 10: ['areaDunmarrDriver/leverButton', 'unactive'] },
  },
];

describe('riser and lever belts', () => {
  for (const run of runs) {
    it(`plays ${run.scenario} by touch as beltsim-trace does`, { timeout: 120000 }, async () => {
      const expected = soundEvents(nativeTrace(path.join(paths.scenarios, run.scenario)));
      const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
      let taps = 0;
      await runScenario(page, readScenario(run.scenario), async () => {
        taps += 1;
        if (!run.parts[taps] && !run.shots[taps]) return;
        // Short of the next tap, long enough for the parts to come to rest.
        await page.waitForTimeout(400);
        if (run.parts[taps]) {
          const [part, label] = run.parts[taps];
          assert.equal((await clip(page, part)).label, label, `${part} after tap ${taps}`);
        }
        if (run.shots[taps]) await screenshot(page, run.shots[taps]);
      });
      assert.deepEqual(soundEvents(await lines(page)), expected);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
