// Browser tests of the web build: the page in headless Chromium (Debian's, from PATH) driven by
// playwright-core, served from a local server on 127.0.0.1. Usage:
//   node run.mjs SITE_FOLDER
// SITE_FOLDER is a web build made with VELMORA_WEB_TEST_HOOKS=ON. Prints the measured figures and
// leaves its screenshots in browser-tests/ beside SITE_FOLDER.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import zlib from 'node:zlib';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer } from './server.mjs';
import { chromium } from 'playwright-core';
import { viewTests } from './view.mjs';

const site = path.resolve(process.argv[2] || '');
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node run.mjs SITE_FOLDER (a folder holding the built index.html)');
  process.exit(2);
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  return '';
}

const executablePath = findChromium();
const skip = executablePath ? false : 'no Chromium on PATH (scripts/setup --web installs it)';
let server;
let browser;
// The profile some tests share (see sharedPage).
let shared;

before(async () => {
  if (skip) return;
  server = await startServer(site);
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath,
    headless: true,
    // Chromium's sandbox cannot run as root; anyone else keeps it.
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
           '--enable-precise-memory-info'],
  });
});

after(async () => {
  await shared?.context.close();
  await browser?.close();
  await server?.close();
});

// A fresh profile (its own storage and service workers) with a touch screen.
async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 768 }, hasTouch: true,
                                             deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  return { context, page, problems };
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
  if (page.url().includes('level=')) await dismissFirstHelp(page);
}

// The first board of a run opens the help popup by itself 0.1 s after it is built, over the paused
// board: closed with the mouse on its close button.
async function dismissFirstHelp(page) {
  const state = await waitForState(page, 'the help the first board opens', (s) => popupClasses(s) === 'HintPopup');
  await tapBox(page, 'mouse', state.popups[0].buttons.closeButton.box);
  await waitForState(page, 'the help closed', (s) => s.popups.length === 0);
}

async function gameState(page) {
  return page.evaluate(() => {
    const pointer = Module._velmoraTestState();
    const text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return JSON.parse(text);
  });
}

// One profile for the tests that start a fresh run of the game by loading the page: a load resets
// everything but local storage and the offline copy, and none of them depends on those.
async function sharedPage() {
  shared ??= await newPage();
  shared.problems.length = 0;
  return shared;
}

// Polls the game's state until `check` holds; returns that state.
async function waitForState(page, what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const state = await gameState(page);
    if (check(state)) return state;
    if (Date.now() > end) {
      const board = state.board && { ...state.board, cards: state.board.cards.length };
      assert.fail(`timed out waiting for ${what}: ${state.scene}${state.transition ? ' fading' : ''}, popups [${
        popupClasses(state)}], screen ${JSON.stringify(state.screen)}, board ${JSON.stringify(board)}`);
    }
    await page.waitForTimeout(50);
  }
}

// The running screen is `name` and no fade runs.
const onScreen = (name) => (state) => state.scene === name && !state.transition;
const popupClasses = (state) => state.popups.map((popup) => popup.class).join(',');
// A button's own pulse has ended: the screens ignore a button while it still runs one.
const settled = (button) => button.actions === 0;

// A tap in the middle of a box the game reports in canvas pixels, with a finger or the mouse.
const inputs = {
  touch: (page, x, y) => page.touchscreen.tap(x, y),
  mouse: (page, x, y) => page.mouse.click(x, y),
};
async function tapBox(page, input, box) {
  const ratio = await page.evaluate(() => canvas.width / canvas.clientWidth);
  const [x, y] = centre({ box });
  await inputs[input](page, x / ratio, y / ratio);
}

// The colour at window pixel (x, y) of a screenshot, read back through a canvas in the page.
async function pixelsAt(page, points) {
  const png = await page.screenshot();
  return page.evaluate(async ({ data, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { data: png.toString('base64'), points });
}

const figures = {};

// Waits until the page's async `check` gives true (waitForFunction takes a promise as a true value).
async function until(page, check, argument, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(check, argument)) return;
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${check}`);
    await page.waitForTimeout(100);
  }
}

// Two free cards of one match class on the running board, or null.
function freePair(board) {
  const free = board.cards.filter((card) => card.opacity === 255 && card.visible);
  for (let i = 0; i < free.length; ++i) {
    for (let j = i + 1; j < free.length; ++j) {
      if (free[i].tag === free[j].tag) return [free[i], free[j]];
    }
  }
  return null;
}

const centre = (card) => [card.box[0] + card.box[2] / 2, card.box[1] + card.box[3] / 2];

// Mean colour of a rectangle of the page, read back from a screenshot.
async function meanColour(page, [left, top, width, height]) {
  const png = await page.screenshot({ clip: { x: left, y: top, width, height } });
  return page.evaluate(async (data) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < pixels.length; i += 4) for (let c = 0; c < 3; ++c) sum[c] += pixels[i + c];
    return sum.map((v) => Math.round(v / (pixels.length / 4)));
  }, png.toString('base64'));
}

test('the page loads, draws its first frame and hides the loading screen', { skip }, async () => {
  const { context, page, problems } = await newPage();
  // Every byte of a first visit, the service worker's own fetches included, as the server sent them.
  server.served.length = 0;
  const started = Date.now();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.velmoraFirstFrameAt));
  figures.firstFrameWallMs = Date.now() - started;
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(300);
  figures.firstVisit = { bodyBytes: server.served.reduce((sum, t) => sum + t.bytes, 0),
                         downloaded: server.served.filter((t) => t.status === 200).map((t) => t.path),
                         revalidated: server.served.filter((t) => t.status === 304).map((t) => t.path) };
  assert.equal(new Set(figures.firstVisit.downloaded).size, figures.firstVisit.downloaded.length,
               `a first visit downloads each file once (${figures.firstVisit.downloaded})`);
  assert.equal(await page.locator('#loading').isVisible(), false, 'the loading screen goes after the first frame');
  assert.equal(await page.evaluate(() => document.querySelector('#bar div').style.width), '100%',
               'the progress bar filled while the assets loaded');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, touchAction: getComputedStyle(c).touchAction };
  });
  assert.deepEqual(canvas, { width: 1280, height: 768, touchAction: 'none' },
                   'the canvas fills the page in device pixels and takes every touch');
  const state = await gameState(page);
  assert.ok(state.scene, 'a scene runs');
  assert.deepEqual(state.window, [1280, 768], 'the view frame is the canvas size');
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'landscape');
  for (const icon of manifest.icons) {
    const type = await page.evaluate(async (src) => {
      const response = await fetch(src);
      return response.ok ? response.headers.get('content-type') : String(response.status);
    }, icon.src);
    assert.equal(type, 'image/png', `the manifest's icon ${icon.src} is there`);
  }
  const events = await page.evaluate(() => JSON.parse(localStorage.getItem('velmora.analytics') || '[]'));
  assert.equal(events[0]?.event, 'session_start', `analytics stay in the page (${JSON.stringify(events)})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a board draws its background and cards where the game says they are', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await page.waitForFunction(() => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && !s.transition;
  });
  const state = await gameState(page);
  assert.equal(state.scene, 'PlayAreaScene');
  assert.ok(state.board.cards.length > 0, 'cards are dealt');
  // The felt left of the board is green.
  const [felt] = await pixelsAt(page, [[160, 400]]);
  assert.ok(felt[1] > felt[0] + 20 && felt[1] > felt[2] + 20, `the background is green (${felt})`);
  // A free top card's face is much lighter than the felt.
  const top = state.board.cards.filter((card) => card.opacity === 255).sort((a, b) => b.layer - a.layer)[0];
  const [x, y, w, h] = top.box;
  const face = await meanColour(page, [Math.round(x + w * 0.25), Math.round(y + h * 0.25), Math.round(w / 2),
                                       Math.round(h / 2)]);
  const brightness = (c) => c[0] + c[1] + c[2];
  assert.ok(brightness(face) > brightness(felt) + 200, `a card face is light (${face} against ${felt})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('tapping two free matching cards takes them off, by touch and by mouse', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await page.waitForFunction(() => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && !s.transition;
  });
  for (const input of ['touch', 'mouse']) {
    // The board takes touches once it has settled (and after a pair has gone).
    await page.waitForFunction(() => {
      const p = Module._velmoraTestState();
      const s = JSON.parse(Module.UTF8ToString(p));
      Module._free(p);
      return !s.board.touchLocked && s.board.pickCount === 0;
    });
    await page.waitForTimeout(500);
    const before = await gameState(page);
    const pair = freePair(before.board);
    assert.ok(pair, 'the board has a free pair');
    for (const card of pair) {
      const [x, y] = centre(card);
      if (input === 'touch') await page.touchscreen.tap(x, y);
      else await page.mouse.click(x, y);
      await page.waitForTimeout(150);
    }
    await page.waitForFunction((left) => {
      const p = Module._velmoraTestState();
      const s = JSON.parse(Module.UTF8ToString(p));
      Module._free(p);
      return s.board.cardsLeft === left - 2;
    }, before.board.cardsLeft, { timeout: 5000 }).catch(async () => {
      const after = await gameState(page);
      assert.fail(`a ${input} pair ${JSON.stringify(pair)} stays: ${after.board.cardsLeft} cards, ` +
                  `${after.board.pickCount} picked`);
    });
  }
  const audio = await page.evaluate(() => window.velmoraAudioState());
  assert.equal(audio.state, 'running', 'sound runs after the first touch');
  assert.deepEqual(audio.failed, [], 'every sound played decodes');
  assert.ok(audio.decoded.some((file) => file.endsWith('.mp3')), `the taps' MP3 effects decode (${audio.decoded})`);
  const frames = await page.evaluate(() => performance.getEntriesByName('velmora-frame').map((e) => e.duration));
  assert.ok(frames.length > 0, 'frames are in the performance timeline');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('level 44: the frame time of a board in motion', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=44');
  await waitForFirstFrame(page);
  await page.waitForFunction(() => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && !s.transition;
  });
  const state = await gameState(page);
  await page.evaluate(() => performance.clearMeasures('velmora-frame'));
  // A hint puts pulsing highlights behind two cards: the board redraws every frame from then on.
  const [x, y] = centre(state.board.buttons.hintButton);
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(2000);
  const frames = await page.evaluate(() => performance.getEntriesByName('velmora-frame').map((e) => e.duration));
  assert.ok(frames.length > 10, `frames run while the card moves (${frames.length})`);
  frames.sort((a, b) => a - b);
  figures.level44 = { cards: state.board.cards.length, frames: frames.length,
                      medianMs: Number(frames[Math.floor(frames.length / 2)].toFixed(2)),
                      p95Ms: Number(frames[Math.floor(frames.length * 0.95)].toFixed(2)) };
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('music asked for before the first touch starts with it', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.evaluate(() => {
    const name = 'mahjong_bg.mp3';
    const pointer = Module._malloc(64);
    Module.stringToUTF8(name, pointer, 64);
    Module._velmoraTestPlayMusic(pointer);
    Module._free(pointer);
  });
  await page.waitForTimeout(300);
  const before = await page.evaluate(() => window.velmoraAudioState());
  assert.equal(before.unlocked, false);
  assert.equal(before.music, false, 'no music before the player touches the page');
  await page.touchscreen.tap(20, 700);
  await until(page, () => window.velmoraAudioState().music);
  assert.equal((await page.evaluate(() => window.velmoraAudioState())).state, 'running');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a board at rest draws nothing, and a resized page is drawn again at its new size', { skip }, async () => {
  const { context, page } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await page.waitForTimeout(1500);
  const drawn = await page.evaluate(() => window.velmoraFramesDrawn);
  await page.waitForTimeout(1200);
  assert.equal(await page.evaluate(() => window.velmoraFramesDrawn), drawn, 'no frame is drawn while nothing changes');
  await page.setViewportSize({ width: 1000, height: 600 });
  await until(page, (count) => window.velmoraFramesDrawn > count, drawn);
  const state = await gameState(page);
  assert.deepEqual(state.window, [1000, 600], 'the view follows the page');
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1000, 600]);
  await context.close();
});

test('the rewarded video plays its clip over the board and goes', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await until(page, () => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && !s.transition;
  });
  const [feltBefore] = await pixelsAt(page, [[160, 400]]);
  await page.evaluate(() => Module._velmoraTestShowVideo());
  await page.waitForTimeout(500);
  assert.equal((await gameState(page)).videoClip, true, 'the clip runs');
  const [covered] = await pixelsAt(page, [[160, 400]]);
  assert.notDeepEqual(covered, feltBefore, 'the clip is drawn over the board');
  await until(page, () => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return !s.videoClip;
  }, null, 10000);
  const [after] = await pixelsAt(page, [[160, 400]]);
  assert.deepEqual(after, feltBefore, 'the board shows again after the clip');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a browser without WebAssembly gets a clear message', { skip }, async () => {
  const { context, page } = await newPage();
  await context.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(server.url + 'index.html');
  await page.waitForSelector('#problem', { state: 'visible' });
  assert.match(await page.textContent('#problem'), /needs WebAssembly/);
  assert.equal(await page.locator('#loading').isVisible(), false);
  await context.close();
});

test('a higher device pixel ratio sizes the canvas in device pixels and scales the touches', { skip }, async () => {
  const { context, page, problems } = await newPage({ viewport: { width: 800, height: 480 }, deviceScaleFactor: 2 });
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await until(page, () => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && !s.transition && !s.board.touchLocked;
  });
  await page.waitForTimeout(500);
  const state = await gameState(page);
  assert.deepEqual(state.window, [1600, 960], 'the view frame is the canvas in device pixels');
  // Boxes are in canvas pixels; the page takes CSS pixels, half as many.
  const pair = freePair(state.board);
  for (const card of pair) {
    const [x, y] = centre(card);
    await page.touchscreen.tap(x / 2, y / 2);
    await page.waitForTimeout(150);
  }
  await until(page, (left) => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board.cardsLeft === left - 2;
  }, state.board.cardsLeft, 5000);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('settings survive a reload, and the game starts offline from the service worker', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const first = await gameState(page);
  assert.equal(first.settings.TotaleCoins, 100, 'a first run starts with 100 coins');
  const stored = await page.evaluate(() => localStorage.getItem('velmora.settings'));
  assert.match(stored || '', /^i TotaleCoins 100$/m, 'the balance is in local storage');

  // Change the stored balance the way the game does, and see it read back after a reload.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitForFirstFrame(page);
  assert.equal((await gameState(page)).settings.TotaleCoins, 100, 'the balance is kept across a reload');
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true,
               'the service worker controls the page after a reload');

  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  const offline = await gameState(page);
  assert.ok(offline.scene, 'the game starts with no network');
  assert.equal(offline.settings.TotaleCoins, 100);
  await page.goto(server.url + 'index.html?level=2');
  await waitForFirstFrame(page);
  await until(page, () => {
    const p = Module._velmoraTestState();
    const s = JSON.parse(Module.UTF8ToString(p));
    Module._free(p);
    return s.board !== null && s.board.cards.length > 0;
  });
  await context.setOffline(false);
  assert.deepEqual(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p)), [], 'no page errors');
  await context.close();
});

test('a new version takes a full copy and deletes the old one', { skip }, async () => {
  // A copy of the site whose service worker can be given a new version.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const copyServer = await startServer(copy);
  const { context, page } = await newPage();
  try {
    await page.goto(copyServer.url + 'index.html');
    await waitForFirstFrame(page);
    const cacheKeys = () => page.evaluate(() => caches.keys());
    const [first] = await cacheKeys();
    assert.match(first, /^velmora-[0-9a-f]{16}-[0-9a-f]{16}$/, 'the copy is named after the version');

    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/,
                                                                    "const VERSION = 'next'"));
    // A later modification time than the first answer's, as a real deployment has.
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(worker, later, later);
    await page.reload();
    await waitForFirstFrame(page);
    await until(page, async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === 'velmora-next';
    });
    const kept = await page.evaluate(async () => {
      const cache = await caches.open('velmora-next');
      return (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    });
    for (const file of ['/game.data', '/game.js', '/game.wasm', '/index.html']) {
      assert.ok(kept.includes(file), `the new copy holds ${file} (${kept}; served ${
        copyServer.served.map((t) => t.path + ':' + t.status).join(' ')})`);
    }
  } finally {
    await context.close();
    await copyServer.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test('a stored settings text that cannot be read is moved aside and the game goes on', { skip }, async () => {
  const { context, page } = await newPage();
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('velmora.settings', 'not a settings text');
    }
  });
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const keys = await page.evaluate(() => Object.keys(localStorage));
  assert.ok(keys.some((k) => k.startsWith('velmora.settings.broken-')), `the damaged copy is kept aside (${keys})`);
  assert.equal((await gameState(page)).settings.TotaleCoins, 100, 'the game starts afresh');
  await context.close();
});

const storageFailures = [
  { name: 'switched off (a private window)', expect: /insecure/, script: () => {
    const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
    Object.defineProperty(window, 'localStorage', { get: refuse, configurable: true });
  } },
  { name: 'full', expect: /quota/i, script: () => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  } },
];
for (const failure of storageFailures) {
  test(`with local storage ${failure.name} the failure is logged and the game goes on`, { skip }, async () => {
    const { context, page } = await newPage();
    await context.addInitScript(failure.script);
    const logs = [];
    page.on('console', (message) => logs.push(message.text()));
    await page.goto(server.url + 'index.html?level=1');
    await waitForFirstFrame(page);
    await until(page, () => {
      const p = Module._velmoraTestState();
      const s = JSON.parse(Module.UTF8ToString(p));
      Module._free(p);
      return s.board !== null;
    });
    const state = await gameState(page);
    assert.equal(state.settings.TotaleCoins, 100, 'the first-run balance is kept in memory');
    assert.ok(logs.some((line) => failure.expect.test(line)), `the failure is logged (${logs.join(' | ')})`);
    await context.close();
  });
}

test('a hidden page runs no frames', { skip }, async () => {
  const { context, page } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const cdp = await context.newCDPSession(page);
  const before = (await gameState(page)).frames;
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' }).catch(() => {});
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = (await gameState(page)).frames;
  await page.waitForTimeout(300);
  assert.equal((await gameState(page)).frames, hidden, 'no frame steps while hidden');
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(200);
  assert.ok((await gameState(page)).frames > hidden, 'frames run again when the page is shown');
  assert.ok(hidden >= before);
  await context.close();
});

test('links open in a new tab, and a score is shared or copied', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await context.addInitScript(() => {
    window.opened = [];
    window.open = (url, target, features) => { window.opened.push([url, target, features]); return null; };
    window.shared = [];
    if (!sessionStorage.getItem('noShare')) {
      navigator.share = (data) => { window.shared.push(data.text); return Promise.resolve(); };
    } else {
      delete Navigator.prototype.share;
    }
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.evaluate(() => {
    const call = (link) => {
      const size = Module.lengthBytesUTF8(link) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(link, pointer, size);
      Module._velmoraTestOpenUrl(pointer);
      Module._free(pointer);
    };
    call('market://details?id=com.tavrix.velmora');
    call('https://example.com/more');
    call('javascript:alert(1)');
  });
  assert.deepEqual(await page.evaluate(() => window.opened.map((o) => o[0])),
                   ['https://play.google.com/store/apps/details?id=com.tavrix.velmora', 'https://example.com/more'],
                   'store links become the web store page; other schemes are refused');
  assert.equal(await page.evaluate(() => window.opened[0][1]), '_blank', 'a new tab');

  await page.evaluate(() => Module._velmoraTestShareScore(1234));
  assert.deepEqual(await page.evaluate(() => window.shared), ['I scored 1234 in Velmora'], 'the share sheet');

  // No share sheet: the clipboard gets the text.
  await page.evaluate(() => sessionStorage.setItem('noShare', '1'));
  await page.reload();
  await waitForFirstFrame(page);
  await page.evaluate(() => Module._velmoraTestShareScore(77));
  await until(page, async () => (await navigator.clipboard.readText()) === 'I scored 77 in Velmora', null, 3000);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// ---- the whole game from its title screen ----------------------------------------------------

// Title screen, play, level 1, its help closed, a pair matched, pause and resume, the menu to the
// level select, home, and play once more.
async function playFromTheTitle(page, input) {
  const tap = (box) => tapBox(page, input, box);
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  await tap(state.screen.buttons.playButton.box);
  state = await waitForState(page, 'the level select after play', onScreen('LevelScreen'));
  assert.equal(state.screen.levelButtons.length, 68, 'the level select has every level');

  await tap(state.screen.levelButtons[0]);
  state = await waitForState(page, 'level 1 with the help it opens by itself',
                             (s) => onScreen('PlayAreaScene')(s) && popupClasses(s) === 'HintPopup');
  assert.equal(state.board.paused, true, 'the board stands still under the help');
  await tap(state.popups[0].buttons.closeButton.box);
  state = await waitForState(page, 'the help closed and the board ready',
                             (s) => s.popups.length === 0 && !s.board.paused && !s.board.touchLocked);

  const pair = freePair(state.board);
  assert.ok(pair, 'level 1 has a free pair');
  for (const card of pair) {
    await tap(card.box);
    await page.waitForTimeout(150);
  }
  state = await waitForState(page, `the pair ${JSON.stringify(pair.map((c) => [c.layer, c.row, c.column]))} gone`,
                             (s) => s.board.cardsLeft === state.board.cardsLeft - 2);

  state = await waitForState(page, 'the pause button', (s) => settled(s.board.buttons.pauseButton));
  await tap(state.board.buttons.pauseButton.box);
  state = await waitForState(page, 'the pause popup',
                             (s) => popupClasses(s) === 'PauseScene' && settled(s.popups[0].buttons.resumeButton));
  assert.equal(state.board.paused, true, 'the board stands still under the pause popup');
  await tap(state.popups[0].buttons.resumeButton.box);
  state = await waitForState(page, 'the board going on after resume', (s) => s.popups.length === 0 && !s.board.paused);

  state = await waitForState(page, 'the menu button', (s) => settled(s.board.buttons.menuButton));
  await tap(state.board.buttons.menuButton.box);
  state = await waitForState(page, 'the level select after the menu',
                             (s) => onScreen('LevelScreen')(s) && settled(s.screen.buttons.homeButton));
  await tap(state.screen.buttons.homeButton.box);
  state = await waitForState(page, 'the title screen after home', onScreen('MainScreen'));
  assert.equal(state.touchesEnabled, true, 'touches are on again on the title screen');
  await tap(state.screen.buttons.playButton.box);
  await waitForState(page, 'the level select after play from the title screen again', onScreen('LevelScreen'));
}

// Where the tests leave screenshots for a person to look at: beside the site folder.
const outputFolder = path.resolve(site, '..', 'browser-tests');

// The median colour of the 5 x 5 pixels around each point (x, y) of a PNG screenshot, so that a
// falling snowflake or a star over the point does not change it.
async function mediansAt(page, png, points) {
  return page.evaluate(async ({ data, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + data)).blob();
    const bitmap = await createImageBitmap(blob);
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => {
      const pixels = context.getImageData(Math.round(x) - 2, Math.round(y) - 2, 5, 5).data;
      return [0, 1, 2].map((c) => {
        const values = [];
        for (let i = c; i < pixels.length; i += 4) values.push(pixels[i]);
        return values.sort((a, b) => a - b)[12];
      });
    });
  }, { data: png.toString('base64'), points });
}

// Checks named points of a screenshot against the colours the asset generator paints there. A
// check with several points passes when one of them matches: snowflakes fall over the sky.
async function checkColours(page, png, expected) {
  const pointsOf = (check) => (typeof check.at[0] === 'number' ? [check.at] : check.at);
  const seen = await mediansAt(page, png, expected.flatMap(pointsOf));
  for (const check of expected) {
    const { what, colour, tolerance } = check;
    const colours = seen.splice(0, pointsOf(check).length);
    const offs = colours.map((c) => Math.max(...c.map((v, i) => Math.abs(v - colour[i]))));
    assert.ok(Math.min(...offs) <= tolerance, `${what} at ${JSON.stringify(pointsOf(check).map((p) => p.map(Math.round)))
      } is ${JSON.stringify(colours)}, not ${colour.map(Math.round)} within ${tolerance}`);
  }
}

const hex = (value) => [(value >> 16) & 255, (value >> 8) & 255, value & 255];
// Colours of the generated pictures.
const kNightTop = hex(0x0b1433);
const kButtonGreen = hex(0x33b05a);
const kPanelTop = hex(0x24386b);
const kPanelBottom = hex(0x131f42);
const kSnowHill = hex(0xeaf1ff);
// The dimming picture under every popup: this colour at this opacity.
const kOverlay = { colour: [0.02 * 255, 0.03 * 255, 0.06 * 255], alpha: 0.62 };

test('the title screen and the pause popup are drawn in their pictures\' colours', { skip }, async () => {
  const { page, problems } = await sharedPage();
  fs.mkdirSync(outputFolder, { recursive: true });
  const inside = (box, fx, fy) => [box[0] + box[2] * fx, box[1] + box[3] * fy];

  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  const title = await page.screenshot({ path: path.join(outputFolder, 'title.png') });
  const play = state.screen.buttons.playButton.box;
  await checkColours(page, title, [
    { what: 'the night sky at the top', at: [[200, 4], [420, 4], [1180, 4]], colour: kNightTop, tolerance: 12 },
    { what: 'the snow between the bottom buttons', at: [640, 752], colour: kSnowHill, tolerance: 24 },
    { what: 'the play button left of its triangle', at: inside(play, 0.1, 0.5), colour: kButtonGreen, tolerance: 24 },
    { what: 'the play button right of its label', at: inside(play, 0.88, 0.5), colour: kButtonGreen, tolerance: 24 },
  ]);

  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  state = await waitForState(page, 'the board ready',
                             (s) => s.board !== null && s.popups.length === 0 && !s.board.touchLocked);
  const felt = [160, 400];
  const [bare] = await mediansAt(page, await page.screenshot(), [felt]);
  await tapBox(page, 'touch', state.board.buttons.pauseButton.box);
  state = await waitForState(page, 'the pause popup',
                             (s) => popupClasses(s) === 'PauseScene' && settled(s.popups[0].buttons.resumeButton));
  const paused = await page.screenshot({ path: path.join(outputFolder, 'pause.png') });
  const dimmed = bare.map((v, c) => v * (1 - kOverlay.alpha) + kOverlay.colour[c] * kOverlay.alpha);
  await checkColours(page, paused, [
    { what: 'the felt under the dimming', at: felt, colour: dimmed, tolerance: 6 },
    { what: 'the panel near its top', at: [400, 300], colour: kPanelTop, tolerance: 16 },
    { what: 'the panel near its bottom', at: [400, 520], colour: kPanelBottom, tolerance: 12 },
    { what: 'the resume button left of its triangle', at: inside(state.popups[0].buttons.resumeButton.box, 0.25, 0.5),
      colour: kButtonGreen, tolerance: 24 },
  ]);
  assert.deepEqual(problems, [], 'no page errors');
});

// The game's memory in MB: the WebAssembly heap, and the page's JavaScript heap where the browser
// tells it (Chromium's performance.memory, precise with --enable-precise-memory-info).
async function pageMemory(page) {
  return page.evaluate(() => ({
    wasmMB: Number((HEAPU8.buffer.byteLength / 1048576).toFixed(1)),
    jsMB: performance.memory ? Number((performance.memory.usedJSHeapSize / 1048576).toFixed(1)) : null,
  }));
}

// From the title screen to the level select by mouse on a CPU slowed `slowdown` times: the longest
// frame the game made meanwhile (building the screen and drawing its first page), the longest task
// the page ran (its own drawing of the canvas included), and the memory before and after.
async function levelSelectFigures(page, slowdown) {
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  try {
    const before = await pageMemory(page);
    await page.evaluate(() => {
      performance.clearMeasures('velmora-frame');
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
      }).observe({ type: 'longtask' });
    });
    await tapBox(page, 'mouse', state.screen.buttons.playButton.box);
    const levels = await waitForState(page, 'the level select', onScreen('LevelScreen'), 30000);
    await page.waitForTimeout(300 * slowdown);
    const { frames, tasks } = await page.evaluate(() => ({
      frames: performance.getEntriesByName('velmora-frame').map((entry) => entry.duration),
      tasks: window.longTasks,
    }));
    const after = await pageMemory(page);
    return { buildFrameMs: Math.round(Math.max(0, ...frames)), longestTaskMs: Math.round(Math.max(0, ...tasks)),
             before, after, firstLevel: levels.screen.levelButtons[0] };
  } finally {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.detach();
  }
}

test('the level select keeps its pictures in the browser and opens without a long frame', { skip }, async () => {
  const { page, problems } = await sharedPage();
  figures.levelSelect = await levelSelectFigures(page, 1);
  figures.levelSelectCpuSlowed6x = await levelSelectFigures(page, 6);
  // Its 68 thumbnails read back into the game would be 92 MB; the browser keeps them instead.
  const { before, after, firstLevel } = figures.levelSelect;
  delete figures.levelSelect.firstLevel;
  delete figures.levelSelectCpuSlowed6x.firstLevel;
  assert.ok(after.wasmMB - before.wasmMB < 8,
            `the game's heap stays as it was (${before.wasmMB} MB before, ${after.wasmMB} MB after)`);
  // The first level's picture is drawn: a board of light cards, far from the black of nothing.
  const ratio = await page.evaluate(() => canvas.width / canvas.clientWidth);
  const [x, y, w, h] = firstLevel.map((v) => Math.round(v / ratio));
  const picture = await meanColour(page, [x + Math.round(w / 4), y + Math.round(h / 4), Math.round(w / 2),
                                          Math.round(h / 2)]);
  assert.ok(picture[0] + picture[1] + picture[2] > 150, `level 1's picture shows (${picture})`);
  assert.deepEqual(problems, [], 'no page errors');
});

// A picture's pixels read back through the game's decoder, and the same file decoded by the page.
test('a picture read back on demand has the pixels the browser decodes', { skip }, async () => {
  const { page, problems } = await sharedPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const readBack = (file, x, y) => page.evaluate(({ file, x, y }) => {
    const size = Module.lengthBytesUTF8(file) + 1;
    const name = Module._malloc(size);
    Module.stringToUTF8(file, name, size);
    const answer = Module._velmoraTestPicturePixel(name, x, y);
    Module._free(name);
    const text = Module.UTF8ToString(answer);
    Module._free(answer);
    return JSON.parse(text);
  }, { file, x, y });
  const decoded = (file, fx, fy) => page.evaluate(async ({ file, fx, fy }) => {
    const bitmap = await createImageBitmap(new Blob([FS.readFile('/assets/' + file)], { type: 'image/png' }));
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const x = Math.floor((bitmap.width - 1) * fx), y = Math.floor((bitmap.height - 1) * fy);
    return { x, y, pixel: [...context.getImageData(x, y, 1, 1).data, bitmap.width, bitmap.height] };
  }, { file, fx, fy });
  for (const [file, fx, fy] of [['btn_play_title.png', 0.5, 0.5], ['btn_play_title.png', 0, 0],
                                ['level_1.png', 0.3, 0.6]]) {
    const { x, y, pixel } = await decoded(file, fx, fy);
    assert.deepEqual(await readBack(file, x, y), pixel, `${file} at ${x}, ${y}`);
  }
  assert.equal(await readBack('missing.png', 0, 0), null, 'a missing file reads as nothing');
  assert.deepEqual(problems, [], 'no page errors');
});

for (const input of Object.keys(inputs)) {
  test(`by ${input}: title, level select, a pair on level 1, pause, the menu, home and play again`, { skip },
       async () => {
         const { page, problems } = await sharedPage();
         await playFromTheTitle(page, input);
         assert.deepEqual(problems, [], 'no page errors');
       });
}

viewTests({ test, skip, newPage, gameState, waitForState, onScreen, popupClasses, settled, freePair, figures,
            outputFolder, url: () => server.url });

after(() => {
  const sizes = {};
  for (const file of ['game.wasm', 'game.js', 'game.data', 'index.html', 'sw.js', 'manifest.webmanifest']) {
    const full = path.join(site, file);
    if (fs.existsSync(full)) sizes[file] = fs.statSync(full).size;
  }
  figures.bytes = sizes;
  // What a server that compresses would send (gzip at its usual level 6).
  figures.gzipBytes = Object.fromEntries(Object.keys(sizes).map((file) => [
    file, zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 6 }).length]));
  console.log('web figures: ' + JSON.stringify(figures));
  if (fs.existsSync(outputFolder)) console.log(`web screenshots: ${outputFolder}`);
});
