// A board in the page: drawn where the game says, its pairs taken by touch and mouse, its frames, the
// rewarded video's clip over it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import { skip, server, newPage, figures, outputFolder } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, freePair, centre, until, holdFrames, stepFrames }
  from '../support/game.mjs';
import { pixelsAt, meanColour } from '../support/pixels.mjs';

test('a board draws its background and cards where the game says they are', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await waitForState(page, 'the board ready', (s) => s.board !== null && !s.transition, 30000);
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
  await waitForState(page, 'the board ready', (s) => s.board !== null && !s.transition, 30000);
  for (const input of ['touch', 'mouse']) {
    // The board takes touches once it has settled (and after a pair has gone).
    await waitForState(page, 'the board taking touches', (s) => !s.board.touchLocked && s.board.pickCount === 0,
                       30000);
    const before = await gameState(page);
    const pair = freePair(before.board);
    assert.ok(pair, 'the board has a free pair');
    for (const card of pair) {
      const [x, y] = centre(card);
      if (input === 'touch') await page.touchscreen.tap(x, y);
      else await page.mouse.click(x, y);
      await page.waitForTimeout(150);
    }
    await waitForState(page, `the ${input} pair ${JSON.stringify(pair)} gone`,
                       (s) => s.board.cardsLeft === before.board.cardsLeft - 2, 5000);
  }
  // The taps' effects are decoded away from the game, after the taps.
  await until(page, () => window.velmoraAudioState().decoded.some((file) => file.endsWith('.mp3')) ||
                          window.velmoraAudioState().failed.length > 0).catch(() => {});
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
  await waitForState(page, 'the board ready', (s) => s.board !== null && !s.transition, 30000);
  const state = await gameState(page);
  await page.evaluate(() => performance.clearMeasures('velmora-frame'));
  // A hint puts pulsing highlights behind two cards: the board redraws every frame from then on.
  const [x, y] = centre(state.board.buttons.hintButton);
  await page.touchscreen.tap(x, y);
  // Two seconds of the pulse, however slowly the machine draws them.
  await page.waitForTimeout(2000);
  await until(page, () => performance.getEntriesByName('velmora-frame').length > 10).catch(() => {});
  const frames = await page.evaluate(() => performance.getEntriesByName('velmora-frame').map((e) => e.duration));
  assert.ok(frames.length > 10, `frames run while the card moves (${frames.length})`);
  frames.sort((a, b) => a - b);
  figures.level44 = { cards: state.board.cards.length, frames: frames.length,
                      medianMs: Number(frames[Math.floor(frames.length / 2)].toFixed(2)),
                      p95Ms: Number(frames[Math.floor(frames.length * 0.95)].toFixed(2)) };
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('the rewarded video plays its clip of tiles pairing off over the board, ends on its reward and goes', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await waitForState(page, 'the board ready', (s) => s.board !== null && !s.transition);
  const [feltBefore] = await pixelsAt(page, [[160, 400]]);
  // Held, the clip cannot end before the screenshot, however slow the machine.
  await holdFrames(page, true);
  await page.evaluate(() => Module._velmoraTestShowVideo());
  await stepFrames(page, 18);
  assert.equal((await gameState(page)).videoClip, true, 'the clip runs');
  // 0.3 s in: the night sky, and the twelve tiles at rest on the tray (on this 1280 x 768 canvas a
  // pixel is a unit of the clip's stage, the tray centred at (640, 420)).
  const tileCorners = [];
  for (let slot = 0; slot < 12; ++slot) {
    tileCorners.push([640 + ((slot % 6) - 2.5) * 92 - 28, 420 + (Math.floor(slot / 6) - 0.5) * 135 - 48]);
  }
  const ivory = ([r, g, b]) => r > 215 && g > 205 && b > 170;
  await page.screenshot({ path: path.join(outputFolder, 'video-clip-start.png') });
  const [covered, sky, between, ...tiles] = await pixelsAt(page, [[160, 400], [640, 20], [640, 346], ...tileCorners]);
  assert.notDeepEqual(covered, feltBefore, 'the clip is drawn over the board');
  assert.ok(sky[2] > sky[0] + 20, `night blue above (${sky})`);
  assert.ok(between[1] > between[0] + 30, `the tray's felt between the tiles (${between})`);
  tiles.forEach((colour, slot) => assert.ok(ivory(colour), `a tile at rest in slot ${slot} (${colour})`));
  // 4.6 s in: the tray is empty and the "+20 coins" banner lies on it, its gold rim at (640, 346).
  await stepFrames(page, Math.round(4.3 * 60));
  assert.equal((await gameState(page)).videoClip, true, 'the clip still runs');
  await page.screenshot({ path: path.join(outputFolder, 'video-clip-end.png') });
  const [rim, ...emptied] = await pixelsAt(page, [[640, 346], ...tileCorners]);
  assert.ok(rim[0] > 190 && rim[1] > 120 && rim[0] > rim[2] + 60, `the banner's gold rim (${rim})`);
  emptied.forEach((colour, slot) => assert.ok(!ivory(colour), `slot ${slot} emptied (${colour})`));
  await holdFrames(page, false);
  await waitForState(page, 'the clip gone', (s) => !s.videoClip, 30000);
  const [after] = await pixelsAt(page, [[160, 400]]);
  assert.deepEqual(after, feltBefore, 'the board shows again after the clip');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// Keeps a weak reference to every canvas the page makes, so the test can count those still alive.
function watchCanvases() {
  const made = [];
  const create = Document.prototype.createElement;
  Document.prototype.createElement = function (name, ...rest) {
    const element = create.call(this, name, ...rest);
    if (String(name).toLowerCase() === 'canvas') made.push(new WeakRef(element));
    return element;
  };
  // The underlay the still background is copied from is one canvas of the game canvas's size,
  // kept while the background shows: it is no tinted copy, and is not counted.
  window.velmoraTestCanvases = () => {
    const underlay = VelmoraDrawing.underlay && VelmoraDrawing.underlay.canvas;
    const alive = [document.getElementById('canvas'),
                   ...made.map((ref) => ref.deref()).filter((canvas) => canvas && canvas !== underlay)];
    const others = alive.slice(1);
    return { count: alive.length, otherMB: others.reduce((sum, c) => sum + c.width * c.height * 4, 0) / 1048576 };
  };
}

// The page's canvases alive after a collection (count, and the pixels of all but the game's own)
// and the JavaScript heap: what the tinted copies of the pictures hold.
async function canvasUse(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const canvases = await page.evaluate(() => window.velmoraTestCanvases());
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  return { ...canvases, otherMB: +canvases.otherMB.toFixed(1), heapMB: +(usedSize / 1048576).toFixed(1) };
}

// Every match bursts into sparks whose colours change as they fade; each colour is a tinted copy of
// the spark picture. A whole level played keeps those copies within a fixed bound.
test('a whole level of spark bursts keeps the page\'s canvases and heap within a fixed bound', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await context.addInitScript(watchCanvases);
  await page.goto(server.url + 'index.html?level=43');
  await waitForFirstFrame(page);
  const cdp = await context.newCDPSession(page);
  const use = [];
  let state = await waitForState(page, 'the board ready', (s) => s.board !== null && !s.transition, 30000);
  for (let pairs = 0; state.board.cardsLeft > 0; ++pairs) {
    state = await waitForState(page, 'the board taking touches with a free pair',
                               (s) => !s.board.touchLocked && s.board.pickCount === 0 && freePair(s.board) !== null,
                               30000);
    const left = state.board.cardsLeft;
    for (const card of freePair(state.board)) {
      const [x, y] = centre(card);
      await page.touchscreen.tap(x, y);
      await page.waitForTimeout(120);
    }
    state = await waitForState(page, 'the pair gone', (s) => s.board.cardsLeft <= left - 2, 5000);
    // After the first bursts, and as the last pair goes with every burst's copies made.
    if (pairs === 1 || state.board.cardsLeft === 0) use.push(await canvasUse(page, cdp));
  }
  await page.waitForTimeout(1500);  // the last bursts fade, the level-complete popup opens
  use.push(await canvasUse(page, cdp));
  figures.sparkBursts = { afterTwoPairs: use[0], atTheLastPair: use[1], afterTheLevel: use[2] };
  for (const [when, measured] of Object.entries(figures.sparkBursts)) {
    assert.ok(measured.count <= 200, `${when}: at most 200 canvases (${JSON.stringify(measured)})`);
    assert.ok(measured.otherMB <= 12, `${when}: at most 12 MB in canvases beside the game's (${JSON.stringify(measured)})`);
  }
  assert.ok(use[1].heapMB - use[0].heapMB < 16, `the heap does not grow with the bursts (${JSON.stringify(use)})`);
  assert.equal(use[2].count, 1, `the level's end lets every tinted copy go (${JSON.stringify(use[2])})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
