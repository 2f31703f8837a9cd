// requestAnimationFrame intervals while a belt transforms, at 4x CPU
// throttling on a phone-sized page: per belt, a scenario is played by taps
// and the page's animation frames are timed from the transformation cue's
// start (its first cue of that role) for three seconds; prints each belt's
// p50, p95 and worst interval.
// A measurement, not a test: nothing here passes or fails.
//   node bench/web/transform-raf.mjs [--throttle N] [--belt NAME]

import { parseArgs } from 'node:util';
import { launchBrowser, openPage, readScenario, startServer, tap, waitForApp } from '../../tests/e2e/support.mjs';
import { transformationOf, transformScenarios } from '../../tests/e2e/transforms.mjs';

const { values } = parseArgs({ options: { throttle: { type: 'string', default: '4' }, belt: { type: 'string' } } });
const throttle = Number(values.throttle);

const runs = transformScenarios.filter(([belt]) => !values.belt || belt === values.belt);

const quantile = (xs, q) => xs[Math.min(xs.length - 1, Math.floor(q * xs.length))];

const server = await startServer();
const browser = await launchBrowser({ deviceScaleFactor: 3, isMobile: true, hasTouch: true });
try {
  for (const [belt, file] of runs) {
    const { henshin } = transformationOf(file);
    const { page } = await openPage(browser.context, server.url, { viewport: { width: 844, height: 390 } });
    try {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
      // Frame times kept from the cue's start (app time) for three seconds.
      await page.evaluate((from) => {
        window.__frames = [];
        const step = (t) => {
          const now = window.beltsim ? window.beltsim.now() : 0;
          if (now >= from && now <= from + 3000) window.__frames.push(t);
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }, henshin.t);
      let t = 0;
      for (const raw of readScenario(file).split('\n')) {
        const [cmd, arg] = raw.replace(/#.*/, '').trim().split(/\s+/, 2);
        if (cmd === 'wait') {
          t += Number(arg);
          await waitForApp(page, (until) => window.beltsim.now() >= until, t, Number(arg) * throttle + 20000);
          if (t > henshin.t + 3000) break;
        } else if (cmd === 'tap') {
          await tap(page, arg);
        }
      }
      await waitForApp(page, (until) => window.beltsim.now() >= until, henshin.t + 3000, 30000);
      const frames = await page.evaluate(() => window.__frames);
      const gaps = frames.slice(1).map((f, i) => f - frames[i]).sort((a, b) => a - b);
      console.log(`${belt}: ${gaps.length} frames from ${henshin.cue}, rAF p50 ${quantile(gaps, 0.5).toFixed(2)} ms, ` +
        `p95 ${quantile(gaps, 0.95).toFixed(2)} ms, worst ${gaps[gaps.length - 1].toFixed(2)} ms at ${throttle}x throttling`);
    } catch (e) {
      // A throttled page can fall behind the scenario's timing; the other belts still count.
      console.log(`${belt}: not measured (${e.message})`);
    }
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
