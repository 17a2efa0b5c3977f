// Lighthouse's default mobile audit of the web page, as an outside judge runs it: simulated
// throttling (a slow phone on a slow network), a fresh headless Chromium (Debian's, from PATH) for
// every run, the page served from 127.0.0.1:
//   node bench/lighthouse.mjs SITE [RUNS] [OUTPUT] [--uncompressed]
// SITE is a production build (scripts/web build: out/web/site). The server gzips the text and the
// code as a real host does; --uncompressed sends every file as it is (the browser tests' server).
// Prints each run's performance, accessibility and best-practices scores with its metrics and the
// audits that cost points, then the median with the smallest and largest, and writes them to
// OUTPUT as JSON (default: out/web/bench/lighthouse.json) for bench/report; each run's whole report
// goes beside it (OUTPUT's name with -run-N, lighthouse-run-N.json by default), for a look at what
// Lighthouse found.
// Lighthouse comes from bench/lighthouse (npm ci there), apart from the browser tests' modules.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { findChromium } from '../tests/web/chromium.mjs';
import { startServer } from '../tests/web/server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const kTarget = 98;
const kInARow = 3;

const options = process.argv.slice(2).filter((arg) => arg.startsWith('--'));
const [siteArg, runsArg, outputArg] = process.argv.slice(2).filter((arg) => !arg.startsWith('--'));
const compress = !options.includes('--uncompressed');
const site = path.resolve(siteArg || '');
const runs = Number(runsArg || 5);
const output = path.resolve(outputArg || path.join(root, 'out/web/bench/lighthouse.json'));
const unknown = options.filter((option) => option !== '--uncompressed');
if (!siteArg || !fs.existsSync(path.join(site, 'index.html')) || !(runs >= 1) || unknown.length > 0) {
  console.error('usage: node bench/lighthouse.mjs SITE [RUNS] [OUTPUT] [--uncompressed] (SITE holds a built ' +
                'index.html; scripts/web build makes out/web/site)');
  process.exit(2);
}
if (fs.existsSync(path.join(site, 'game.js')) &&
    fs.readFileSync(path.join(site, 'game.js'), 'utf8').includes('velmoraTestState')) {
  console.error(`lighthouse: ${site} is the browser tests' build (its test hooks cost time); audit the ` +
                'production page of scripts/web build');
  process.exit(2);
}

// Lighthouse and its Chromium launcher are ES modules of bench/lighthouse's own install.
const require = createRequire(path.join(root, 'bench/lighthouse/package.json'));
let lighthouse;
let launch;
try {
  lighthouse = (await import(pathToFileURL(require.resolve('lighthouse')))).default;
  ({ launch } = await import(pathToFileURL(require.resolve('chrome-launcher'))));
} catch {
  console.error('lighthouse: no Lighthouse in bench/lighthouse/node_modules (npm ci there)');
  process.exit(2);
}
const chromePath = findChromium();
if (!chromePath) {
  console.error('lighthouse: no Chromium on PATH (scripts/setup installs it)');
  process.exit(2);
}
// Headless, and without the sandbox only where Chromium refuses it: as root.
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
const chromeFlags = ['--headless=new', '--disable-gpu', ...(asRoot ? ['--no-sandbox'] : [])];

const kCategories = { performance: 'performance', accessibility: 'accessibility', bestPractices: 'best-practices' };
const kMetrics = {
  fcpMs: 'first-contentful-paint', lcpMs: 'largest-contentful-paint', tbtMs: 'total-blocking-time',
  cls: 'cumulative-layout-shift', speedIndexMs: 'speed-index',
};

// The performance audits that fall short, with what they say (the points they cost, roughly).
function shortfalls(lhr) {
  return lhr.categories.performance.auditRefs
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit && audit.score !== null && audit.score < 1 &&
                       audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'notApplicable')
    .map((audit) => `${audit.id}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
}

async function oneRun(url, reportFile) {
  const chrome = await launch({ chromePath, chromeFlags });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' });
    const { lhr } = result;
    fs.writeFileSync(reportFile, result.report);
    if (lhr.runtimeError) throw new Error(`${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
    const figures = {};
    for (const [key, id] of Object.entries(kCategories)) {
      const { score } = lhr.categories[id];
      if (typeof score !== 'number') throw new Error(`no ${id} score: an audit it weighs could not run`);
      figures[key] = Math.round(score * 100);
    }
    for (const [key, id] of Object.entries(kMetrics)) figures[key] = lhr.audits[id].numericValue;
    // Lighthouse 12.2.3 cannot read every trace event of a newer Chromium: the audits that need
    // them fail on their own, and the scores, made from the metrics, are whole.
    const broken = Object.values(lhr.audits).filter((audit) => audit.scoreDisplayMode === 'error').map((audit) => audit.id);
    return { figures, shortfalls: shortfalls(lhr), broken };
  } finally {
    await chrome.kill();
  }
}

function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}

// The most runs one after another that reached the target.
function longestStreak(scores) {
  let longest = 0;
  let current = 0;
  for (const score of scores) {
    current = score >= kTarget ? current + 1 : 0;
    longest = Math.max(longest, current);
  }
  return longest;
}

const server = await startServer(site, { compress });
fs.mkdirSync(path.dirname(output), { recursive: true });
const all = [];
let failed = false;
try {
  for (let run = 1; run <= runs; ++run) {
    const report = path.join(path.dirname(output), `${path.basename(output, '.json')}-run-${run}.json`);
    const { figures, shortfalls: costs, broken } = await oneRun(server.url + 'index.html', report);
    console.log(`lighthouse: run ${run} of ${runs}: performance ${figures.performance}, accessibility ` +
                `${figures.accessibility}, best practices ${figures.bestPractices}; FCP ${Math.round(figures.fcpMs)} ms, ` +
                `LCP ${Math.round(figures.lcpMs)} ms, TBT ${Math.round(figures.tbtMs)} ms, ` +
                `CLS ${figures.cls.toFixed(3)}, Speed Index ${Math.round(figures.speedIndexMs)} ms`);
    if (costs.length > 0) console.log(`lighthouse:   short of full marks: ${costs.join('; ')}`);
    if (broken.length > 0) console.log(`lighthouse:   audits that could not run: ${broken.join(', ')}`);
    all.push(figures);
  }
} catch (error) {
  console.error(`lighthouse: ${error.message}`);
  failed = true;
} finally {
  await server.close();
}
if (failed) process.exit(1);
const summary = {
  runs, compressed: compress, lighthouse: (await import(pathToFileURL(require.resolve('lighthouse/package.json')),
                                                     { with: { type: 'json' } })).default.version,
  chromium: chromePath, target: kTarget, inARow: kInARow,
  performanceScores: all.map((figures) => figures.performance),
  longestStreak: longestStreak(all.map((figures) => figures.performance)),
};
for (const key of Object.keys(all[0])) summary[key] = spread(all.map((figures) => figures[key]));
fs.writeFileSync(output, JSON.stringify(summary, null, 1) + '\n');
console.log(`lighthouse: performance ${summary.performanceScores.join(', ')}; ${summary.longestStreak} in a row ` +
            `at ${kTarget} or more (the target: ${kInARow})`);
console.log(`lighthouse: wrote ${output}`);
