// The device menu in the browser: every belt by real taps, the red base and a
// unit; and what a belt switch costs from the tap to the new belt drawn.

import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { clip, lines, openPage, screenshot, serverAndBrowser, stats, tap, waitForApp } from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

const belts = [
  ['menuItemMirel', 'mirel', 'mirelDriverSound'],
  ['menuItemQuelm', 'quelm', 'quelmdriverSound'],
  ['menuItemOlvatdriver', 'olvatdriver', 'olvatdriverStartSound'],
  ['menuItemBrennock', 'brennock', 'brennockSound'],
  ['menuItemCalvenor', 'calvenor', 'calvenorStartupSound'],
  ['menuItemYorvaneShot', 'yorvaneShot', 'yorvaneShotStartSound'],
  ['menuItemYorvaneSlash', 'yorvaneSlash', 'yorvaneSlashStartSound'],
  ['menuItemDunmarr', 'dunmarr', 'dunmarrStartSound'],
  ['menuItemEssavel', 'essavel', 'essavelStartSound'],
  ['menuItem01', 'vantor', 'vantorDriverSound'],
];

// Taps a menu item and resolves with the ms from the pointer going down to the
// first animation frame that shows the root on the belt's label.
async function switchTo(page, item, label) {
  const waiting = page.evaluate((want) => new Promise((resolve) => {
    let t0 = null;
    document.addEventListener('pointerdown', () => { t0 = performance.now(); }, { capture: true, once: true });
    const poll = () => {
      if (t0 !== null && window.beltsim.clip('.').label === want) resolve(performance.now() - t0);
      else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  }), label);
  await tap(page, `areaMenuOther/${item}`);
  return waiting;
}

describe('device menu', () => {
  it('switches through all ten belts by taps, then plays the red base and a unit', { timeout: 120000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    await page.waitForTimeout(300);

    const costs = [];
    for (const [item, label, startCue] of belts) {
      await tap(page, 'beltMenuButton/activeButton');
      await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label === 'henshinbelt');
      if (label === 'mirel') await screenshot(page, '20-device-menu-belts');
      const before = (await lines(page)).length;
      costs.push(await switchTo(page, item, label));
      await waitForApp(page, (n) => window.beltsim.lines().length > n, before);
      await page.waitForTimeout(150);
      assert.equal((await clip(page, 'areaMenuOther')).label, 'none', `${label}: the menu closed`);
      const panel = await clip(page, 'displaySelectLumbrel');
      assert.ok(panel && panel.shown, `${label}: its key panel is on screen`);
      const fresh = (await lines(page)).slice(before);
      assert.ok(fresh.some((l) => l.includes(` start ${startCue} `)), `${label} plays ${startCue}: ${fresh.join(' | ')}`);
      await screenshot(page, `21-belt-${label}`);
    }
    // Each belt's start cue was held decoded before the switch, and the
    // decoded audio kept within the budget on every belt.
    const held = await stats(page);
    assert.equal(held.late, 0, `cues asked for before they were decoded: ${held.lateCues.join(', ')}`);
    assert.ok(held.budgetBytes <= 24e6, `budget ${held.budgetBytes}`);
    assert.ok(held.peakDecodedBytes <= held.budgetBytes, `peak ${held.peakDecodedBytes} of ${held.budgetBytes}`);
    costs.sort((a, b) => a - b);
    console.log(`belt switch, tap to new belt drawn: median ${costs[costs.length >> 1].toFixed(1)} ms, ` +
                `max ${costs[costs.length - 1].toFixed(1)} ms over ${costs.length} switches`);

    // The red base on the main belt.
    await tap(page, 'beltMenuButton/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label === 'henshinbelt');
    await tap(page, 'areaMenuOther/menuItem01red');
    await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label === 'none');
    assert.equal((await clip(page, 'areaVantorDriver/vantorBase')).label, 'active');
    assert.ok((await clip(page, 'areaForm/vantorred')).shown, 'the red body is shown');
    await screenshot(page, '22-red-base');

    // A unit: its cue plays and its body is shown.
    await tap(page, 'displaySelectUnit/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label === 'unit');
    await screenshot(page, '23-device-menu-units');
    const before = (await lines(page)).length;
    await tap(page, 'areaMenuOther/menuItemFennickUnit');
    await waitForApp(page, (n) => window.beltsim.lines().slice(n).some((l) => l.includes(' start fennickDriverInsertSound ')), before);
    assert.equal((await clip(page, 'displaySelectUnit')).label, 'remove');
    assert.ok((await clip(page, 'areaForm/fennick')).shown, 'the fennick body is shown');
    assert.ok(!(await clip(page, 'areaForm/vantorred')).shown);
    await page.waitForTimeout(300);
    await screenshot(page, '24-fennick-unit');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
