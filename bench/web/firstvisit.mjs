// A first visit on a phone network, in Debian's chromium: a phone-sized touch
// screen, the network throttled (default 1.6 Mbit/s down, 300 ms round
// trip), nothing cached. Measures when the intro ends, when the play button
// answers with sound, how many bytes of sound were transferred by then, and
// when every sound is in.
//
//   node bench/web/firstvisit.mjs [--mbit 1.6] [--rtt 300] [--cpu-throttle 1] [--json FILE]

import { writeFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { launchBrowser, startServer } from '../../tests/e2e/support.mjs';

const { values: opts } = parseArgs({
  options: {
    mbit: { type: 'string', default: '1.6' },
    rtt: { type: 'string', default: '300' },
    'cpu-throttle': { type: 'string', default: '1' },
    'all-sounds': { type: 'boolean', default: false },
    json: { type: 'string' },
  },
});

const server = await startServer();
const browser = await launchBrowser({ viewport: { width: 844, height: 390 } });
let result;
try {
  const page = await browser.context.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: Number(opts.rtt),
    downloadThroughput: (Number(opts.mbit) * 1e6) / 8, uploadThroughput: (0.75 * 1e6) / 8,
  });
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (Number(opts['cpu-throttle']) > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(opts['cpu-throttle']) });
  const urls = new Map();
  const bytes = { sound: 0, other: 0 };
  const soundAt = [];  // [ms since navigation, cumulative sound bytes]
  const t0 = Date.now();
  // The page's and its workers' requests alike.
  browser.context.on('requestfinished', async (r) => {
    const at = Date.now() - t0;
    const size = await r.sizes().then((z) => z.responseBodySize + z.responseHeadersSize).catch(() => 0);
    const kind = /\/library\/sounds\//.test(r.url()) ? 'sound' : 'other';
    bytes[kind] += size;
    if (kind === 'sound') soundAt.push([at, bytes.sound]);
  });
  await page.goto(`${server.url}`);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().tapCanSoundMs !== null, null,
    { timeout: 120000, polling: 50 });
  const s = await page.evaluate(() => window.beltsim.stats());
  const nav = await page.evaluate(() => performance.timeOrigin);
  const soundBytesBy = (ms) => soundAt.filter(([t]) => t <= ms + (nav - t0)).reduce((m, [, b]) => Math.max(m, b), 0);
  result = {
    network: `${opts.mbit} Mbit/s, ${opts.rtt} ms`,
    introEndMs: Math.round(s.splashReadyMs),
    playAnswersMs: Math.round(s.tapCanSoundMs),
    afterIntroMs: Math.round(s.tapCanSoundMs - s.splashReadyMs),
    soundBytesByPlay: soundBytesBy(s.tapCanSoundMs),
    otherBytesByPlay: bytes.other,
    needed: await page.evaluate(() => {
      const n = window.beltsim.audio.sounds.filter((x) => x.tier === 2);
      return { cues: n.length, bytes: n.reduce((a, x) => a + (x.bytes ? x.bytes.byteLength : 0), 0) };
    }),
  };
  if (opts['all-sounds']) {
    await page.waitForFunction(() => window.beltsim.stats().soundsFetchedMs !== null, null, { timeout: 300000, polling: 250 });
    const done = await page.evaluate(() => window.beltsim.stats());
    result.allSoundsMs = Math.round(done.soundsFetchedMs);
    result.soundBytesAll = bytes.sound;
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log(JSON.stringify(result, null, 1));
if (opts.json) writeFileSync(opts.json, JSON.stringify(result, null, 1));
