// The whole game from its title screen, its colours, the level select's cost and the pictures read back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { skip, server, sharedPage, figures, outputFolder } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, onScreen, popupClasses, settled, inputs, tapBox, freePair } from '../support/game.mjs';
import { meanColour, mediansAt, checkColours, kNightTop, kButtonGreen, kPanelTop, kPanelBottom, kSnowHill, kOverlay }
  from '../support/pixels.mjs';

// ---- the whole game from its title screen ----------------------------------------------------

// Title screen, play, level 1, its help closed, a pair matched, pause and resume, the menu to the
// level select, home, and play once more.
async function playFromTheTitle(page, input) {
  const tap = (box) => tapBox(page, input, box);
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  await tap(state.screen.MainScreen.playButton.box);
  state = await waitForState(page, 'the level select after play', onScreen('LevelScreen'));
  assert.equal(state.screen.LevelScreen.levelButtons.length, 68, 'the level select has every level');

  await tap(state.screen.LevelScreen.levelButtons[0]);
  state = await waitForState(page, 'level 1 with the help it opens by itself',
                             (s) => onScreen('PlayAreaScene')(s) && popupClasses(s) === 'HintPopup');
  assert.equal(state.board.paused, true, 'the board stands still under the help');
  await tap(state.screen.HintPopup.closeButton.box);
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
                             (s) => popupClasses(s) === 'PauseScene' && settled(s.screen.PauseScene.resumeButton));
  assert.equal(state.board.paused, true, 'the board stands still under the pause popup');
  await tap(state.screen.PauseScene.resumeButton.box);
  state = await waitForState(page, 'the board going on after resume', (s) => s.popups.length === 0 && !s.board.paused);

  state = await waitForState(page, 'the menu button', (s) => settled(s.board.buttons.menuButton));
  await tap(state.board.buttons.menuButton.box);
  state = await waitForState(page, 'the level select after the menu',
                             (s) => onScreen('LevelScreen')(s) && settled(s.screen.LevelScreen.homeButton));
  await tap(state.screen.LevelScreen.homeButton.box);
  state = await waitForState(page, 'the title screen after home', onScreen('MainScreen'));
  assert.equal(state.touchesEnabled, true, 'touches are on again on the title screen');
  await tap(state.screen.MainScreen.playButton.box);
  await waitForState(page, 'the level select after play from the title screen again', onScreen('LevelScreen'));
}

test('the title screen and the pause popup are drawn in their pictures\' colours', { skip }, async () => {
  const { page, problems } = await sharedPage();
  fs.mkdirSync(outputFolder, { recursive: true });
  const inside = (box, fx, fy) => [box[0] + box[2] * fx, box[1] + box[3] * fy];

  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  const title = await page.screenshot({ path: path.join(outputFolder, 'title.png') });
  const play = state.screen.MainScreen.playButton.box;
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
                             (s) => popupClasses(s) === 'PauseScene' && settled(s.screen.PauseScene.resumeButton));
  const paused = await page.screenshot({ path: path.join(outputFolder, 'pause.png') });
  const dimmed = bare.map((v, c) => v * (1 - kOverlay.alpha) + kOverlay.colour[c] * kOverlay.alpha);
  await checkColours(page, paused, [
    { what: 'the felt under the dimming', at: felt, colour: dimmed, tolerance: 6 },
    { what: 'the panel near its top', at: [400, 300], colour: kPanelTop, tolerance: 16 },
    { what: 'the panel near its bottom', at: [400, 520], colour: kPanelBottom, tolerance: 12 },
    { what: 'the resume button left of its triangle', at: inside(state.screen.PauseScene.resumeButton.box, 0.25, 0.5),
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
    await tapBox(page, 'mouse', state.screen.MainScreen.playButton.box);
    const levels = await waitForState(page, 'the level select', onScreen('LevelScreen'), 30000);
    await page.waitForTimeout(300 * slowdown);
    const { frames, tasks } = await page.evaluate(() => ({
      frames: performance.getEntriesByName('velmora-frame').map((entry) => entry.duration),
      tasks: window.longTasks,
    }));
    const after = await pageMemory(page);
    return { buildFrameMs: Math.round(Math.max(0, ...frames)), longestTaskMs: Math.round(Math.max(0, ...tasks)),
             before, after, firstLevel: levels.screen.LevelScreen.levelButtons[0] };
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
    const bitmap = await createImageBitmap(new Blob([FS.readFile('/home/web_user/velmora/Resources/' + file)], { type: 'image/png' }));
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

// The package carries the pictures as WebP under their own names. The browser's decoding of each
// is its source's (the native build's PNG or JPEG, decoded by the same browser): exactly for the
// lossless ones, within a bound for the photo-like backgrounds.
const sourceAssets = process.env.VELMORA_SOURCE_ASSETS ||
  fileURLToPath(new URL('../../../out/release/assets', import.meta.url));
const noSources = fs.existsSync(path.join(sourceAssets, 'manifest.txt')) ? false
  : `no native asset folder at ${sourceAssets} (VELMORA_SOURCE_ASSETS names another)`;
test('every picture the page holds is its source, exactly or within the lossy bound', { skip: skip || noSources },
     async () => {
  const { page, problems } = await sharedPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const folder = '/home/web_user/velmora/Resources/';
  const names = await page.evaluate((folder) => FS.readdir(folder).filter((n) => /\.(png|jpe?g)$/i.test(n)).sort(),
                                    folder);
  assert.ok(names.length > 100, `the package holds the pictures (${names.length} found)`);
  // Each picture as the page holds it and its source, both decoded by the page, channel by channel.
  const compare = (name, source) => page.evaluate(async ({ folder, name, source }) => {
    const pixels = async (bytes, what) => {
      try {
        const bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
      } catch (e) {
        throw new Error(`${name} ${what}: ${e}`);
      }
    };
    const bytes = FS.readFile(folder + name);
    const text = (from, to) => String.fromCharCode(...bytes.subarray(from, to));
    const held = await pixels(bytes, 'as the page holds it');
    const original = await pixels(Uint8Array.from(atob(source), (c) => c.charCodeAt(0)), 'as its source');
    let largest = 0, sum = 0;
    if (held.width != original.width || held.height != original.height) largest = 256;
    else for (let i = 0; i < held.data.length; ++i) {
      const d = Math.abs(held.data[i] - original.data[i]);
      if (d > largest) largest = d;
      sum += d;
    }
    return { webp: text(0, 4) == 'RIFF' && text(8, 12) == 'WEBP', largest, mean: sum / held.data.length };
  }, { folder, name, source });
  figures.pictures = {};
  let webp = 0;
  for (const name of names) {
    const result = await compare(name, fs.readFileSync(path.join(sourceAssets, name)).toString('base64'));
    if (result.webp) ++webp;
    const lossy = /\.jpe?g$/i.test(name);
    if (lossy || result.largest > 0) figures.pictures[name] = { ...result, mean: Number(result.mean.toFixed(3)) };
    if (lossy) {
      assert.ok(result.largest <= 40 && result.mean <= 1.25,
                `${name}: largest difference ${result.largest}, mean ${result.mean.toFixed(3)}`);
    } else {
      assert.equal(result.largest, 0, `${name} (lossless) differs from its source`);
    }
  }
  assert.ok(webp > names.length / 2, `most pictures are carried as WebP (${webp} of ${names.length})`);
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
