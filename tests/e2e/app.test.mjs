// The web app in Debian's chromium, served by beltsim-serve.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import path from 'node:path';
import {
  appTime, clip, launchBrowser, lines, nativeTrace, openPage, paths, readScenario, runScenario, screenshot,
  serverAndBrowser, setProbe, soundEvents, startServer, stats, tap, waitForApp, writeTempFile,
} from './support.mjs';

let server;
let browser;

serverAndBrowser((s, b) => { server = s; browser = b; });

describe('beltsim-serve', () => {
  const rows = [
    { name: 'page', path: '', type: /^text\/html/ },
    { name: 'module', path: 'beltsim.js', type: /^text\/javascript/ },
    { name: 'wasm', path: 'beltsim.wasm', type: /^application\/wasm$/ },
    { name: 'web app manifest', path: 'manifest.webmanifest', type: /^application\/manifest\+json$/ },
    { name: 'settings', path: 'settings.json', type: /^application\/json$/ },
    { name: 'library manifest', path: 'library/manifest.json', type: /^application\/json$/ },
  ];
  for (const row of rows) {
    it(`serves the ${row.name} with its type and the app-only policy`, async () => {
      const r = await fetch(new URL(row.path, server.url));
      assert.equal(r.status, 200);
      assert.match(r.headers.get('content-type'), row.type);
      const csp = r.headers.get('content-security-policy');
      assert.match(csp, /default-src 'self'/);
      assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
      assert.doesNotMatch(csp, /unsafe-inline|\*/);
    });
  }

  it('serves the scripts that run on taps marked for compiling whole as they load', async () => {
    // The browser's compile hint must be the file's first line; minifying drops comments, so the build adds it.
    for (const name of ['main.js', 'audio.js', 'stage.js', 'trace.js', 'settings.js', 'beat.js']) {
      const text = await (await fetch(new URL(name, server.url))).text();
      assert.equal(text.split('\n', 1)[0], '//# allFunctionsCalledOnLoad', name);
      assert.equal(text.indexOf('//# allFunctionsCalledOnLoad', 1), -1, `${name} is marked once`);
    }
  });

  it('serves sounds as audio/mpeg', async () => {
    const manifest = await (await fetch(new URL('library/manifest.json', server.url))).json();
    assert.ok(manifest.sounds.length > 0);
    const r = await fetch(new URL(`library/${manifest.sounds[0].file}`, server.url));
    assert.equal(r.status, 200);
    assert.equal(r.headers.get('content-type'), 'audio/mpeg');
  });

  it('answers the probe without caching and keeps files outside its roots out of reach', async () => {
    const probe = await fetch(new URL('probe', server.url));
    assert.ok(probe.status === 204 || probe.status === 200);
    assert.equal(probe.headers.get('cache-control'), 'no-store');
    for (const p of ['/../CMakeLists.txt', '/library/../../CMakeLists.txt', '/%2e%2e/%2e%2e/CMakeLists.txt', '/.hidden']) {
      const r = await fetch(`${server.url.replace(/\/$/, '')}${p}`);
      assert.equal(r.status, 404, p);
    }
  });
});

describe('start screen', () => {
  it('ignores a play tap during the intro, accepts one once ready, and shows the main screen', async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1&frames=1`);
    const splash = await clip(page, 'playButton');
    assert.ok(splash && splash.shown, 'the splash is on screen');
    assert.ok(splash.frame < 84, `still in the intro (frame ${splash.frame})`);
    assert.equal((await stats(page)).unlocked, false, 'no gesture yet');
    await screenshot(page, '01-splash-intro');

    await tap(page, 'playButton');
    await page.waitForTimeout(300);
    assert.equal((await clip(page, '.')).frame, 1, 'an early tap leaves the start screen on');
    const unlocked = await stats(page);
    assert.equal(unlocked.unlocked, true, 'the first gesture unlocks audio');
    assert.equal(unlocked.audioState, 'running');

    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    await waitForApp(page, () => window.beltsim.stats().tapCanSoundMs !== null);
    await screenshot(page, '02-splash-ready');
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    const belt = await clip(page, 'areaVantorDriver');
    assert.ok(belt && belt.shown, 'the main belt is on screen');
    await waitForApp(page, () => window.beltsim.lines().some((l) => / start \S+ loops=\d+ tap=/.test(l)));
    await page.waitForTimeout(500);
    await screenshot(page, '03-main-screen');
    const started = (await lines(page)).filter((l) => / start /.test(l));
    assert.ok(started.length > 0 && started.every((l) => / tap=\d+\.\d$/.test(l)),
      `the main screen's first cue comes from the tap: ${started.join(' | ')}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('shows the house banner at the top-right corner when the settings name a unit', async () => {
    const settings = writeTempFile('settings.json', JSON.stringify({ bannerUnitId: 'house-unit', probeUrl: '' }));
    const own = await startServer(['--settings', settings]);
    try {
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      await waitForApp(page, () => window.beltsim.lines().some((l) => / banner /.test(l)));
      const box = await page.locator('#banner').boundingBox();
      assert.ok(box, 'the banner slot is shown');
      assert.equal(Math.round(box.width), 320);
      assert.equal(Math.round(box.height), 50);
      assert.equal(Math.round(box.x + box.width), 1280);
      assert.equal(Math.round(box.y), 0);
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      await own.stop();
    }
  });

  it('ships with no banner unit, and shows no banner while working the same', async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    assert.equal(await page.locator('#banner').isVisible(), false);
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    assert.ok(!(await lines(page)).some((l) => / banner /.test(l)));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('asks to turn a phone held upright, and fills the screen once it is turned', async () => {
    const { page, errors } = await openPage(browser.context, server.url, { viewport: { width: 390, height: 844 } });
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    const turn = page.locator('#turn');
    assert.ok(await turn.isVisible(), 'the turn screen shows in portrait');
    assert.match(await turn.innerText(), /Turn your phone/);
    const box = await turn.boundingBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, 390, 844], 'it covers the whole screen');
    await screenshot(page, '04-portrait-turn');

    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(200);
    assert.equal(await turn.isVisible(), false, 'turned: the stage shows');
    // The stage keeps its 16:9 and takes the largest size that fits: the whole height, centred.
    const r = await page.evaluate(() => window.beltsim.stageRect());
    assert.equal(r.height, 390);
    assert.ok(Math.abs(r.width - 390 * 16 / 9) < 0.01, `width ${r.width}`);
    assert.ok(Math.abs(r.left - (844 - r.width) / 2) < 0.01, `left ${r.left}`);
    const splash = await clip(page, 'playButton');
    assert.ok(splash.shown);
    // The play tap takes the screen: fullscreen, then the landscape lock.
    await page.evaluate(() => {
      window.screenCalls = [];
      const request = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...args) {
        window.screenCalls.push('fullscreen');
        return request.apply(this, args);
      };
      if (screen.orientation) {
        screen.orientation.lock = (o) => {
          window.screenCalls.push(`lock ${o}`);
          return Promise.reject(new Error('not here'));
        };
      }
    });
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    await waitForApp(page, () => window.screenCalls.length === 2);
    assert.deepEqual(await page.evaluate(() => window.screenCalls), ['fullscreen', 'lock landscape']);
    await page.waitForTimeout(300);
    await screenshot(page, '05-landscape-main');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('network notice', () => {
  it('appears when the probe fails and goes when it answers again', { timeout: 90000 }, async () => {
    // A server of its own: the others keep answering their probes.
    const own = await startServer(['--test-control']);
    try {
      await setProbe(own.url, 'fail');
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      assert.equal((await clip(page, 'areaNetwork')).label, 'none', 'no notice before the first probe');
      // The first probe goes out 5 s after start-up, then every 10 s.
      await waitForApp(page, () => window.beltsim.clip('areaNetwork').label === 'active', undefined, 20000);
      assert.ok((await clip(page, 'areaNetwork')).shown);
      await screenshot(page, '06-network-notice');
      await setProbe(own.url, 'ok');
      await waitForApp(page, () => window.beltsim.clip('areaNetwork').label === 'none', undefined, 20000);
      await screenshot(page, '07-network-back');
      // The failing probe's own console line is the only error allowed here.
      assert.deepEqual(errors.filter((e) => !/status of 503/.test(e)), []);
      await page.close();
    } finally {
      await own.stop();
    }
  });
  it('is left alone when the security policy refuses the probe address', { timeout: 60000 }, async () => {
    // Another origin: the app's policy allows only its own, so the probe is refused, not failed.
    const settings = writeTempFile('settings.json', JSON.stringify({ bannerUnitId: '', probeUrl: 'http://127.0.0.2:9/probe' }));
    const own = await startServer(['--settings', settings]);
    try {
      const { page, errors } = await openPage(browser.context, `${own.url}?trace=1`);
      await waitForApp(page, () => window.beltsim.now() > 6500, undefined, 20000);
      assert.ok(errors.some((e) => /Content Security Policy/.test(e)), `the probe was refused: ${errors.join(' | ')}`);
      assert.equal((await clip(page, 'areaNetwork')).label, 'none');
      await page.close();
    } finally {
      await own.stop();
    }
  });
});

describe('cues by touch', () => {
  it('plays the cues of a scenario of real taps in the order beltsim-trace gives', { timeout: 120000 }, async () => {
    const file = path.join(paths.scenarios, 'TransformOnMainBelt.scn');
    const expected = soundEvents(nativeTrace(file));
    assert.ok(expected.filter((e) => e.startsWith('start ')).length >= 5, `a scenario with cues: ${expected.join(' | ')}`);

    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1&captions=1`);
    const shots = {
      'displaySelectLumbrel/activeButton': '09-key-menu',
      'areaMenuList/areaBuckle/menuItemLudrin': '10-key-picked',
      'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril': '11-key-scan-with-captions',
    };
    const captions = [];
    const end = await runScenario(page, readScenario('TransformOnMainBelt.scn'), async (tapped) => {
      if (!shots[tapped]) return;
      await page.waitForTimeout(400);
      captions.push(...await page.locator('#captions div').allTextContents());
      await screenshot(page, shots[tapped]);
      delete shots[tapped];
    });
    // The scan's caption describes it; no caption is a cue's identifier.
    assert.ok(captions.includes('[scanner beeps]'), `captions describe the cues: ${captions.join(', ')}`);
    assert.ok(captions.every((c) => !/Sound$/.test(c)), `no caption is an identifier: ${captions.join(', ')}`);
    assert.ok((await appTime(page)) >= end);
    await screenshot(page, '12-after-eject');
    const web = await lines(page);
    assert.deepEqual(soundEvents(web), expected);

    // Chained cues carry their gap on the audio clock, tapped ones their delay.
    const chained = web.filter((l) => / start .* gap=/.test(l));
    assert.ok(chained.length >= 1, 'some cue started at another one\'s end');
    for (const l of chained) assert.ok(Number(/gap=([\d.]+)/.exec(l)[1]) <= 3, l);
    assert.ok(web.some((l) => / start .* tap=/.test(l)));
    assert.equal((await stats(page)).late, 0, 'every cue was decoded before it was asked for');
    // The press cue's completion stops every sound; the press cue itself must
    // still play to its end, or its chained successor would follow a silence.
    assert.equal((await stats(page)).tailsSilenced, 0, 'a stop-all at a completion lets that cue finish');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('opens the key menu from the key panel and shows the picked key in the belt\'s slot', async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    await page.waitForTimeout(300);
    assert.equal((await clip(page, 'areaMenuList')).label, 'none');
    await tap(page, 'displaySelectLumbrel/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
    await page.waitForTimeout(300);
    await screenshot(page, '08-key-menu-open');
    await tap(page, 'areaMenuList/areaBuckle/menuItemLudrin');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
    const key = await clip(page, 'areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard');
    assert.ok(key && key.symbol === 'ludrin', `the ludrin key is in the slot: ${JSON.stringify(key)}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('turns each finger of a multi-touch into its own tap', async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    // During the intro the splash ignores taps, so only the ripples come.
    const splash = await clip(page, 'playButton');
    assert.ok(splash.frame < 70);
    const a = await page.evaluate(() => window.beltsim.locate('playButton'));
    const before = (await clip(page, '.')).children;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchStart',
      touchPoints: [{ x: a.x - 40, y: a.y, id: 1 }, { x: a.x + 40, y: a.y, id: 2 }],
    });
    const during = (await clip(page, '.')).children;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    assert.equal(during - before, 2, 'one ripple per finger');
    await page.waitForTimeout(600);
    assert.equal((await clip(page, '.')).children, before, 'each ripple goes after 400 ms');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('offline', () => {
  // On a first visit the fetch worker keeps each sound file it loads, so that
  // the service worker's install needn't fetch them all again. Checked in a
  // browser that runs no service worker, so that only the page can have kept
  // them (a route can't refuse the worker's script: the browser fetches that).
  it('keeps the sound files for offline use as they load on a first visit', { timeout: 60000 }, async () => {
    const own = await startServer();
    const fresh = await launchBrowser({ serviceWorkers: 'block' }).catch(async (e) => { await own.stop(); throw e; });
    const page = await fresh.context.newPage();
    try {
      await page.goto(own.url);
      await waitForApp(page, () => window.beltsim && window.beltsim.stats().soundsFetchedMs !== null, undefined, 30000);
      await waitForApp(page, async () => {
        const manifest = await (await fetch('library/manifest.json')).json();
        const files = new Set(manifest.sounds.map((s) => s.file));
        const kept = await (await caches.open('beltsim-library')).keys();
        return kept.length === files.size;
      }, undefined, 30000);
      const r = await page.evaluate(async () => {
        const manifest = await (await fetch('library/manifest.json')).json();
        const s = manifest.sounds[0];
        const kept = await caches.match(new URL(`library/${s.file}`, location.href));
        const served = await fetch(`library/${s.file}`);
        const [a, b] = [new Uint8Array(await kept.arrayBuffer()), new Uint8Array(await served.arrayBuffer())];
        return { controlled: Boolean(navigator.serviceWorker.controller), same: a.length > 0 && a.length === b.length && a.every((x, i) => x === b[i]) };
      });
      assert.equal(r.controlled, false, 'no service worker ran');
      assert.ok(r.same, 'a kept file is the one served');
    } finally {
      await fresh.close();
      await own.stop();
    }
  });

  it('starts from its cache after the first visit when the network is away', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, `${server.url}?trace=1`);
    await waitForApp(page, () => window.beltsim.stats().soundsFetchedMs !== null);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitForApp(page, async () => {
      const manifest = await (await fetch('library/manifest.json')).json();
      const last = new URL(`library/${manifest.sounds[manifest.sounds.length - 1].file}`, location.href);
      return Boolean(await caches.match('beltsim.wasm')) && Boolean(await caches.match(last));
    }, undefined, 30000);
    await browser.context.setOffline(true);
    try {
      await page.reload();
      await waitForApp(page, () => window.beltsim && window.beltsim.stats().splashDrawnMs !== null, undefined, 20000);
      await waitForApp(page, () => window.beltsim.stats().soundsFetchedMs !== null);
      const s = await stats(page);
      assert.equal(s.failed, 0, 'every sound came from the cache');
      await screenshot(page, '13-offline-splash');
    } finally {
      await browser.context.setOffline(false);
    }
    assert.deepEqual(errors.filter((e) => !/probe|ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e)), []);
    await page.close();
  });
});

describe('on a phone held sideways', () => {
  // 844 x 390 CSS px shows the stage 390 px high. Every control must take a
  // tap within 22 CSS px of its centre, to the left, right, up or down.
  const reach = 22;

  // The points of a clip that miss it (or, for `anyOf`, all of those clips).
  async function misses(page, path, anyOf = [path]) {
    return page.evaluate(({ path, anyOf, reach }) => {
      const c = window.beltsim.clip(path);
      if (!c || !c.shown) return [`${path} is not on screen`];
      const r = window.beltsim.stageRect();
      const k = r.width / 1280;
      const cx = r.left + (c.x + c.w / 2) * k, cy = r.top + (c.y + c.h / 2) * k;
      const out = [];
      for (const [name, dx, dy] of [['centre', 0, 0], ['left', -reach, 0], ['right', reach, 0], ['up', 0, -reach], ['down', 0, reach]])
        if (!anyOf.some((p) => window.beltsim.reaches(p, cx + dx, cy + dy))) out.push(`${path}: ${name}`);
      return out;
    }, { path, anyOf, reach });
  }

  it('gives every control a tap area of 44 CSS px', { timeout: 120000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url, { viewport: { width: 844, height: 390 } });
    const problems = [];
    const check = async (path, anyOf) => problems.push(...await misses(page, path, anyOf));
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    await check('playButton');
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    await page.waitForTimeout(300);
    for (const p of ['displaySelectLumbrel/activeButton', 'displaySelectUnit/activeButton',
      'displaySelectWeapon/activeButton', 'areaVantorDriver/impactButton', 'areaVantorDriver/lidEject/lidButton',
      'beltMenuButton/activeButton', 'noticeButton/activeButton'])
      await check(p);

    // The device menu's three pages: every item and the close button.
    for (const [opener, close] of [['beltMenuButton/activeButton', 'buttonDriverClose'],
      ['displaySelectUnit/activeButton', 'buttonClose'], ['displaySelectWeapon/activeButton', 'buttonWeaponClose']]) {
      await tap(page, opener);
      await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label !== 'none');
      await page.waitForTimeout(200);
      const items = (await clip(page, 'areaMenuOther')).names.filter((n) => n.startsWith('menuItem'));
      assert.ok(items.length >= 3, `${opener} opens a page of items: ${items}`);
      for (const item of items) await check(`areaMenuOther/${item}`);
      await check(`areaMenuOther/${close}`);
      await tap(page, `areaMenuOther/${close}`);
      await waitForApp(page, () => window.beltsim.clip('areaMenuOther').label === 'none');
    }

    // A key in its slot, above the belt and then lowered into it; thessick has a metal button too.
    const key = (slot) => `areaVantorDriver/${slot}/areaTembrilkey/ridecard`;
    const keyParts = async (slot, extra = []) => {
      const face = [`${key(slot)}/baseTembril`, `${key(slot)}/areaLid`];
      await check(face[0], face);
      await check(`${key(slot)}/activeButtonOver`);
      for (const part of extra) await check(`${key(slot)}/${part}`);
    };
    for (const [item, page_, extra] of [['menuItemLudrin', 'menuSelectMain', []], ['menuItemThessick', 'menuSelectSuper', ['metalButton']]]) {
      await tap(page, 'displaySelectLumbrel/activeButton');
      await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
      await tap(page, `areaMenuList/areaBuckle/${page_}`);
      await page.waitForTimeout(300);
      await tap(page, `areaMenuList/areaBuckle/${item}`);
      await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'none');
      await page.waitForTimeout(500);
      await keyParts('areaKeyOver', extra);
      await check('displaySelectLumbrel/removeButton');
      for (let i = 0; i < 3; ++i) {
        await tap(page, `${key('areaKeyOver')}/baseTembril`);
        await page.waitForTimeout(1500);
      }
      await waitForApp(page, (p) => window.beltsim.clip(p) && window.beltsim.clip(p).shown, `${key('areaKeyUnder')}/baseTembril`);
      await keyParts('areaKeyUnder', extra);
      await tap(page, 'displaySelectLumbrel/removeButton');
      await page.waitForTimeout(800);
    }

    // The key menu: its category buttons, every item of every page, its close button.
    await tap(page, 'displaySelectLumbrel/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
    await page.waitForTimeout(300);
    await screenshot(page, '14-phone-key-menu');
    const categories = (await clip(page, 'areaMenuList/areaBuckle')).names.filter((n) => n.startsWith('menuSelect'));
    assert.ok(categories.length >= 5, `the menu has its category buttons: ${categories}`);
    for (const c of categories) {
      await check(`areaMenuList/areaBuckle/${c}`);
      await tap(page, `areaMenuList/areaBuckle/${c}`);
      await page.waitForTimeout(250);
      const items = (await clip(page, 'areaMenuList/areaBuckle')).names.filter((n) => n.startsWith('menuItem'));
      assert.ok(items.length > 0, `page ${c} has items`);
      for (const item of items) await check(`areaMenuList/areaBuckle/${item}`);
    }
    await check('areaMenuList/closeAreaBuckle');
    assert.deepEqual(problems, []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the page\'s own buttons 44 CSS px clear of the key menu\'s close button', { timeout: 60000 }, async () => {
    const { page, errors } = await openPage(browser.context, server.url, { viewport: { width: 844, height: 390 } });
    await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
    await tap(page, 'playButton');
    await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
    await tap(page, 'displaySelectLumbrel/activeButton');
    await waitForApp(page, () => window.beltsim.clip('areaMenuList').label === 'active');
    await page.waitForTimeout(300);
    const close = await page.evaluate(() => {
      const c = window.beltsim.clip('areaMenuList/closeAreaBuckle');
      const r = window.beltsim.stageRect();
      const k = r.width / 1280;
      return { x: r.left + c.x * k, y: r.top + c.y * k, width: c.w * k, height: c.h * k };
    });
    // The gap between two boxes: 0 when they touch or overlap.
    const gap = (a, b) => Math.hypot(Math.max(0, a.x - (b.x + b.width), b.x - (a.x + a.width)),
      Math.max(0, a.y - (b.y + b.height), b.y - (a.y + a.height)));
    for (const id of ['settingsButton', 'captionsToggle', 'recordButton']) {
      const box = await page.locator(`#${id}`).boundingBox();
      assert.ok(box, `#${id} is on the page`);
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 844 && box.y + box.height <= 390, `#${id} on screen`);
      assert.ok(gap(box, close) >= 44, `#${id} ${JSON.stringify(box)} is ${gap(box, close).toFixed(1)} px from close ${JSON.stringify(close)}`);
    }
    // The gear still opens the sheet from where it stands.
    await page.click('#settingsButton');
    await page.waitForSelector('#settingsSheet:not([hidden])');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
