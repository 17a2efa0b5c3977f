// The web page's load as a phone on a slow network feels it, in headless Chromium (Debian's, from
// PATH) driven by the browser tests' playwright-core, on a page served from 127.0.0.1:
//   node bench/web_load.mjs SITE [RUNS] [OUTPUT]
// SITE is a production build (scripts/web build: out/web/site). Each run measures, on a network of
// 1.6 Mbit/s down and 750 kbit/s up with a 150 ms round trip and a CPU slowed 4 times:
//  - the first visit: a fresh profile on a portrait phone (412 x 823) from the page opened to the
//    title's first game frame;
//  - the repeat visit: the same profile once its offline copy is made, the same clock;
//  - the layout shift from the page opened to the title on a portrait phone, a landscape phone
//    (844 x 390) and a desktop window (1280 x 768), each on a fresh profile;
//  - the title's main-thread share from 20 to 25 s after its first frame, in the desktop window;
//  - the level start: the page opened at ?level=1 in the desktop window with the CPU slowed 4
//    times and no network throttling (the downloads do not run on the page's thread), its longest
//    task and its tasks over 50 ms from the page opened to the board's first frame, read from
//    Chromium's trace of the page's main thread;
//  - the title's frames a second from 20 to 25 s after its first frame at pixel ratio 3 (a
//    landscape phone, 844 x 390) and 2 (1280 x 768), on a fresh profile each, with neither the
//    network nor the CPU slowed: frames the game drew, not animation frames the browser ran.
// Prints each run and the median with the smallest and largest, and writes them to OUTPUT as JSON
// (default: out/web/bench/web-load.json) for bench/report.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium } from '../tests/web/chromium.mjs';
import { startServer } from '../tests/web/server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));

const kNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kSlowdown = 4;
const kShapes = {
  portraitPhone: { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true },
  landscapePhone: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  desktop: { viewport: { width: 1280, height: 768 }, deviceScaleFactor: 1 },
};
// The span of the title's main thread, in seconds after its first frame: all the snow is down.
const kShareFrom = 20;
const kShareTo = 25;
// The shapes of the title's frame rate at high pixel ratios.
const kFrameRateShapes = {
  titleFramesRatio3: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  titleFramesRatio2: { viewport: { width: 1280, height: 768 }, deviceScaleFactor: 2 },
};
// A first visit on the slow network takes about 20 s; a run that has no frame after this failed.
const kFrameTimeout = 180000;

const site = path.resolve(process.argv[2] || '');
const runs = Number(process.argv[3] || 5);
const output = path.resolve(process.argv[4] || path.join(root, 'out/web/bench/web-load.json'));
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html')) || !(runs >= 1)) {
  console.error('usage: node bench/web_load.mjs SITE [RUNS] [OUTPUT] (SITE holds a built index.html; ' +
                'scripts/web build makes out/web/site)');
  process.exit(2);
}
if (fs.existsSync(path.join(site, 'game.js')) &&
    fs.readFileSync(path.join(site, 'game.js'), 'utf8').includes('velmoraTestState')) {
  console.error(`web_load: ${site} is the browser tests' build (its test hooks cost time); measure ` +
                'the production page of scripts/web build');
  process.exit(2);
}

let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch {
  console.error('web_load: no playwright-core in tests/web/node_modules (npm ci there, as the README says)');
  process.exit(2);
}
const executablePath = findChromium();
if (!executablePath) {
  console.error('web_load: no Chromium on PATH (scripts/setup installs it)');
  process.exit(2);
}

// The layout shifts not caused by input, summed from the first byte.
function watchPage() {
  window.velmoraShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.velmoraShift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
}

// A page of `context` on the slow network and CPU.
async function slowPage(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', kNetwork);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
  await cdp.send('Performance.enable');
  await page.addInitScript(watchPage);
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  return { page, cdp, problems };
}

// Opens the page and waits for the title's first frame: the milliseconds from the page opened
// (its time origin) to that frame, and the layout shift by then (read after the next two frames,
// as the observer hears of a shift once the frame that made it is painted).
async function openToFirstFrame(page, url) {
  await page.goto(url, { timeout: kFrameTimeout });
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: kFrameTimeout });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate(() => ({ firstFrameMs: window.velmoraFirstFrameAt, shift: window.velmoraShift }));
}

// The main thread's busy share (its tasks' time over the wall time) from `from` to `to` seconds
// after the first frame.
async function mainThreadShare(page, cdp, from, to) {
  const sinceFirstFrame = () => page.evaluate(() => (performance.now() - window.velmoraFirstFrameAt) / 1000);
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((metric) => [metric.name, metric.value]));
  await page.waitForTimeout(Math.max(0, (from - (await sinceFirstFrame())) * 1000));
  const before = await metrics();
  await page.waitForTimeout((to - from) * 1000);
  const after = await metrics();
  return (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp) * 100;
}

// The page's main-thread tasks from a Chromium trace, as [start, duration] in microseconds on the
// trace's clock (a task run inside another is part of it), and when the first game frame was on the
// canvas (the end of the first "velmora-frame" measure).
function mainThreadTasks(trace) {
  const events = JSON.parse(trace.toString('utf8')).traceEvents;
  const frame = events.filter((e) => e.name === 'velmora-frame' && e.ph === 'e')
    .reduce((first, e) => (!first || e.ts < first.ts ? e : first), null);
  if (!frame) throw new Error('the level start: no game frame in the trace');
  const thread = `${frame.pid}:${frame.tid}`;
  // The page's own document from its navigation on (not the blank page before it).
  const opened = events.find((e) => e.name === 'navigationStart' && e.pid === frame.pid);
  const tasks = [];
  let end = -Infinity;
  for (const e of events.filter((e) => e.ph === 'X' && `${e.pid}:${e.tid}` === thread &&
                                       (e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask'))
                        .sort((a, b) => a.ts - b.ts || b.dur - a.dur)) {
    if (e.ts < end || (opened && e.ts + e.dur < opened.ts)) continue;
    tasks.push([e.ts, e.dur]);
    end = e.ts + e.dur;
  }
  return { tasks, firstFrameAt: frame.ts };
}

// The page opened at ?level=1 on a fresh profile with the CPU slowed: the longest task and the
// count of tasks over 50 ms from the page opened to the board's first frame (the task that draws
// it included).
async function levelStart(browser, url) {
  const context = await browser.newContext(kShapes.desktop);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline', 'blink.user_timing'] });
    await page.goto(url + '?level=1', { timeout: kFrameTimeout });
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: kFrameTimeout });
    const { tasks, firstFrameAt } = mainThreadTasks(await browser.stopTracing());
    check(problems, 'level start');
    const before = tasks.filter(([start]) => start <= firstFrameAt).map(([, duration]) => duration / 1000);
    return { levelStartLongestTaskMs: Math.max(0, ...before), levelStartLongTasks: before.filter((ms) => ms > 50).length };
  } finally {
    await context.close();
  }
}

function check(problems, what) {
  if (problems.length > 0) throw new Error(`${what}: page errors ${JSON.stringify(problems)}`);
}

async function oneRun(browser, url) {
  const figures = {};
  // First and repeat visit on one profile: the repeat comes once the offline copy is made (the
  // service worker has installed every file and taken over).
  {
    const context = await browser.newContext(kShapes.portraitPhone);
    try {
      const first = await slowPage(context);
      const visit = await openToFirstFrame(first.page, url);
      figures.firstVisitMs = visit.firstFrameMs;
      figures.shiftPortraitPhone = visit.shift;
      // Asked again and again from here: waitForFunction takes the promise an async test returns
      // for a true answer, so it would not wait.
      for (const end = Date.now() + kFrameTimeout; ;) {
        const activated = await first.page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return !!registration?.active && registration.active.state === 'activated';
        });
        if (activated) break;
        if (Date.now() > end) throw new Error('the offline copy was not made on the first visit');
        await first.page.waitForTimeout(500);
      }
      check(first.problems, 'first visit');
      await first.page.close();
      const repeat = await slowPage(context);
      const again = await openToFirstFrame(repeat.page, url);
      const offline = await repeat.page.evaluate(() => !!navigator.serviceWorker.controller);
      if (!offline) throw new Error('the repeat visit was not served by the offline copy');
      figures.repeatVisitMs = again.firstFrameMs;
      check(repeat.problems, 'repeat visit');
    } finally {
      await context.close();
    }
  }
  for (const [name, shape] of [['shiftLandscapePhone', kShapes.landscapePhone], ['shiftDesktop', kShapes.desktop]]) {
    const context = await browser.newContext(shape);
    try {
      const { page, cdp, problems } = await slowPage(context);
      figures[name] = (await openToFirstFrame(page, url)).shift;
      if (name === 'shiftDesktop') figures.titleBusyPercent = await mainThreadShare(page, cdp, kShareFrom, kShareTo);
      check(problems, name);
    } finally {
      await context.close();
    }
  }
  Object.assign(figures, await levelStart(browser, url));
  return figures;
}

// The frames a second the title draws from kShareFrom to kShareTo s after its first frame, on each
// of kFrameRateShapes, counted from the game's own frames (window.velmoraFramesDrawn) over the
// page's clock.
async function titleFrameRates(browser, url) {
  const figures = {};
  for (const [name, shape] of Object.entries(kFrameRateShapes)) {
    const context = await browser.newContext(shape);
    try {
      const page = await context.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(String(error)));
      await page.goto(url, { timeout: kFrameTimeout });
      await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: kFrameTimeout });
      const count = () => page.evaluate(() => ({ frames: window.velmoraFramesDrawn, at: performance.now(),
                                                 since: (performance.now() - window.velmoraFirstFrameAt) / 1000 }));
      await page.waitForTimeout(Math.max(0, (kShareFrom - (await count()).since) * 1000));
      const before = await count();
      await page.waitForTimeout((kShareTo - kShareFrom) * 1000);
      const after = await count();
      figures[name] = (after.frames - before.frames) / ((after.at - before.at) / 1000);
      check(problems, name);
    } finally {
      await context.close();
    }
  }
  return figures;
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

const server = await startServer(site);
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath, headless: true, chromiumSandbox: !asRoot,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const all = [];
let failed = false;
try {
  for (let run = 1; run <= runs; ++run) {
    const figures = await oneRun(browser, server.url + 'index.html');
    Object.assign(figures, await titleFrameRates(browser, server.url + 'index.html'));
    console.log(`web_load: run ${run} of ${runs}: ${JSON.stringify(figures)}`);
    all.push(figures);
  }
} catch (error) {
  console.error(`web_load: ${error.message}`);
  failed = true;
} finally {
  await browser.close();
  await server.close();
}
if (failed) process.exit(1);
const summary = { runs, network: kNetwork, cpuSlowdown: kSlowdown, shareSeconds: [kShareFrom, kShareTo] };
for (const key of Object.keys(all[0])) summary[key] = spread(all.map((figures) => figures[key]));
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, JSON.stringify(summary, null, 1) + '\n');
console.log(`web_load: ${JSON.stringify(summary)}`);
console.log(`web_load: wrote ${output}`);
