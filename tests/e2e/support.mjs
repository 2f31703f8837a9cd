// Helpers of the browser tests: beltsim-serve on a free loopback port,
// Debian's chromium through playwright-core, and a scenario runner that taps
// clips with real pointer events at the app's own times.

import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
const buildDir = process.env.BELTSIM_BUILD_DIR || path.join(root, 'build/release');
export const paths = {
  serve: process.env.BELTSIM_SERVE || path.join(buildDir, 'tools/serve/beltsim-serve'),
  trace: process.env.BELTSIM_TRACE || path.join(buildDir, 'tools/beltsim-trace'),
  library: process.env.BELTSIM_LIBRARY || path.join(buildDir, 'library'),
  app: process.env.BELTSIM_APP || path.join(root, 'build/web/app'),
  artifacts: path.join(here, 'artifacts'),
  scenarios: path.join(here, 'scenarios'),
};
mkdirSync(paths.artifacts, { recursive: true });

// Starts beltsim-serve on 127.0.0.1 with a free port; resolves to { url, stop }.
export function startServer(extraArgs = []) {
  const args = ['--port', '0', '--app', paths.app, '--library', paths.library, ...extraArgs];
  const child = spawn(paths.serve, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`beltsim-serve did not start: ${out}`));
    }, 10000);
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
    child.stderr.on('data', (d) => { out += d; });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (!m) return;
      clearTimeout(timer);
      const stop = () => new Promise((done) => {
        if (child.exitCode !== null) return done();
        child.once('exit', () => done());
        child.kill('SIGTERM');
        setTimeout(() => child.kill('SIGKILL'), 3000).unref();
      });
      resolve({ url: `http://127.0.0.1:${m[1]}/`, stop });
    });
  });
}

// The server run.sh started, or one of our own.
export async function sharedServer() {
  if (process.env.BELTSIM_URL) return { url: process.env.BELTSIM_URL, stop: async () => {} };
  return startServer();
}

export async function setProbe(baseUrl, mode) {
  const r = await fetch(new URL(`__control/probe?mode=${mode}`, baseUrl), { method: 'POST', body: '' });
  if (!r.ok) throw new Error(`probe control: HTTP ${r.status}`);
}

function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch (e) {
    throw new Error('chromium is not on PATH (apt-get install chromium)');
  }
}

export async function launchBrowser(options = {}) {
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'beltsim-e2e-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    ...options,
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 1280, height: 720 },
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--autoplay-policy=user-gesture-required'],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// A test file's server and browser: started before its tests (handed to
// onStarted) and closed after them.
export function serverAndBrowser(onStarted) {
  let server = null, browser = null;
  before(async () => {
    server = await sharedServer();
    browser = await launchBrowser();
    onStarted(server, browser);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
  });
}

// A page that records console errors and page errors.
export async function openPage(context, url, { viewport } = {}) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const errors = [];
  const warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.beltsim && window.beltsim.stats().splashDrawnMs !== null, null,
    { timeout: 20000 });
  return { page, errors, warnings };
}

export async function screenshot(page, name) {
  await page.screenshot({ path: path.join(paths.artifacts, `${name}.png`) });
}

export const appTime = (page) => page.evaluate(() => window.beltsim.now());
export const clip = (page, p) => page.evaluate((q) => window.beltsim.clip(q), p);
export const lines = (page) => page.evaluate(() => window.beltsim.lines());
export const stats = (page) => page.evaluate(() => window.beltsim.stats());

// Taps the clip at a path with a real pointer event at its page position.
export async function tap(page, clipPath) {
  const p = await page.evaluate((q) => window.beltsim.locate(q), clipPath);
  if (!p) throw new Error(`${clipPath} is not visible`);
  await page.mouse.click(p.x, p.y);
}

export async function waitForApp(page, predicate, arg, timeout = 15000) {
  await page.waitForFunction(predicate, arg, { timeout, polling: 50 });
}

// The play tap once the start screen's button is up; resolves on the main screen.
export async function playTap(page) {
  await waitForApp(page, () => window.beltsim.clip('playButton').frame >= 84);
  await tap(page, 'playButton');
  await waitForApp(page, () => window.beltsim.clip('.').frame === 2);
}

// Opens the settings sheet with the gear.
export async function openSheet(page) {
  await page.click('#settingsButton');
  await page.waitForSelector('#settingsSheet:not([hidden])');
}

// Runs tap/wait commands; a wait ends when the app's own clock reaches the
// scenario time, so taps land at the same app times as in beltsim-trace.
// afterTap(path) runs after each tap (screenshots). Returns the scenario's end time.
export async function runScenario(page, text, afterTap = async () => {}) {
  let t = 0;
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [cmd, arg] = line.split(/\s+/, 2);
    if (cmd === 'wait') {
      t += Number(arg);
      await waitForApp(page, (until) => window.beltsim.now() >= until, t, Number(arg) + 10000);
    } else if (cmd === 'tap') {
      await tap(page, arg);
      await afterTap(arg);
    } else {
      throw new Error(`the browser runner has no command ${cmd}`);
    }
  }
  return t;
}

// The sound events of a timeline, without times and measurements.
export function soundEvents(traceLines) {
  return traceLines
    .map((l) => /^\d+ ((?:start|stop|end) \S+(?: loops=\d+)?)/.exec(l))
    .filter(Boolean)
    .map((m) => m[1]);
}

export function nativeTrace(scenarioFile) {
  return execFileSync(paths.trace, ['--library', paths.library, scenarioFile], { encoding: 'utf8' })
    .split('\n').filter(Boolean);
}

export function readScenario(name) {
  return readFileSync(path.join(paths.scenarios, name), 'utf8');
}

export function writeTempFile(name, text) {
  const dir = mkdtempSync(path.join(tmpdir(), 'beltsim-e2e-'));
  const file = path.join(dir, name);
  writeFileSync(file, text);
  return file;
}
