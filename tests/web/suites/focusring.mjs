// The focus ring as the canvas draws it: after each key it frames the focused element in the very
// next frame and shows nowhere else, on the first board's help, the pause, coin and level-complete
// popups and across a still board's stacks, with the frame loop held and stepped one frame at a
// time, and with the loop asleep (a paused or still board), where a key must wake it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { gameState, waitForState, settled, freePair, tapBox, hookAnswer, holdFrames, stepFrames }
  from '../support/game.mjs';

const level = 43;
// The ring's bands (keyboard/FocusRingShape.hpp): no picture of the game has the light one's colour.
const kLight = [0xff, 0xb3, 0xdc];
const kDark = [0x0b, 0x0f, 0x1a];
// How far the ring may stand off an element: its gap and two bands, and round a card its glow.
const kFarthest = 48;
// A board at a fractional scale against the frame drawn whole (as in drawing.mjs).
const kBoardTolerance = { largest: 16, share: 0.001 };

// The canvas's pixels of the ring's light band: the box round them ([left, top, right, bottom],
// right and bottom past the last pixel), how many lie inside `element` ([x, y, w, h]), and the
// widths of the dark and the light band read outward across the middle of each side (top,
// bottom, left, right).
async function ringOnCanvas(page, element) {
  return page.evaluate(([light, dark, element]) => {
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    let box = null;
    let inside = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (Math.abs(pixels[i] - light[0]) > 4 || Math.abs(pixels[i + 1] - light[1]) > 4 ||
          Math.abs(pixels[i + 2] - light[2]) > 4) continue;
      const x = (i / 4) % copy.width;
      const y = Math.floor(i / 4 / copy.width);
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)]
                : [x, y, x + 1, y + 1];
      if (x >= element[0] && x < element[0] + element[2] && y >= element[1] && y < element[1] + element[3]) ++inside;
    }
    const near = (x, y, colour) => {
      if (x < 0 || y < 0 || x >= copy.width || y >= copy.height) return false;
      const i = (y * copy.width + x) * 4;
      return [0, 1, 2].every((c) => Math.abs(pixels[i + c] - colour[c]) <= 4);
    };
    // From the element's edge outward, past the gap (which may show a card's dark outline): the
    // first run of the dark band's colour that the light band's follows, and the light run.
    const bands = (x, y, dx, dy) => {
      for (let i = 0; i < 60;) {
        let darkRun = 0;
        while (near(x + dx * i, y + dy * i, dark)) ++darkRun, ++i;
        let lightRun = 0;
        while (darkRun > 0 && near(x + dx * i, y + dy * i, light)) ++lightRun, ++i;
        if (lightRun > 0) return [darkRun, lightRun];
        if (darkRun === 0) ++i;
      }
      return [0, 0];
    };
    const [ex, ey, ew, eh] = element;
    const midX = Math.floor(ex + ew / 2);
    const midY = Math.floor(ey + eh / 2);
    const sides = [bands(midX, Math.floor(ey) - 1, 0, -1), bands(midX, Math.ceil(ey + eh), 0, 1),
                   bands(Math.floor(ex) - 1, midY, -1, 0), bands(Math.ceil(ex + ew), midY, 1, 0)];
    return { box, inside, sides };
  }, [kLight, kDark, element]);
}

// The box of the focused element, as the state gives it.
function focusedBox(state) {
  const focus = state.focus;
  assert.ok(focus, 'something has the focus');
  if (focus.card) {
    const card = state.board.cards.find((c) => c.layer === focus.card[0] && c.row === focus.card[1] &&
                                              c.column === focus.card[2]);
    return card.box;
  }
  if (focus.owner === 'PlayAreaScene') return state.board.buttons[focus.button].box;
  return state.screen[focus.owner][focus.button].box;
}

const describe = (focus) => JSON.stringify(focus);

// Fails unless the canvas shows the ring round the focused element and nowhere else: its light
// band's pixels lie round the element, as far off it on each side as on the other, none inside it
// and none farther off, and the canvas is the frame drawn whole (no ring left where it was).
async function expectRingOnFocus(page, what) {
  const state = await gameState(page);
  assert.equal(state.focus?.shown, true, `${what}: the state says the ring shows`);
  const [x, y, w, h] = focusedBox(state);
  const found = await ringOnCanvas(page, [x, y, w, h]);
  const where = `${what}: ${describe(state.focus)} at ${JSON.stringify([x, y, w, h])}, ring pixels in ${
    JSON.stringify(found.box)}`;
  assert.ok(found.box, `${where}: a ring is drawn`);
  const off = [x - found.box[0], y - found.box[1], found.box[2] - (x + w), found.box[3] - (y + h)];
  for (const side of off) {
    assert.ok(side >= 2 && side <= kFarthest, `${where}: the ring stands 2 to ${kFarthest} pixels off the element (${off})`);
  }
  assert.ok(Math.abs(off[0] - off[2]) <= 2 && Math.abs(off[1] - off[3]) <= 2, `${where}: as far off on each side (${off})`);
  assert.equal(found.inside, 0, `${where}: none of the ring lies over the element`);
  // The light band's colour is the ring's own; the gap may show something as dark as the dark
  // band beside it (a button's shadow), which then reads as part of it.
  const width = found.sides[0][1];
  assert.ok(width >= 2 && found.sides.every(([d, l]) => l === width && d >= width),
            `${where}: the light band as wide on every side and the dark one at least as wide, 2 pixels or more (${
              JSON.stringify(found.sides)})`);
  const whole = await hookAnswer(page, 'velmoraTestCompareWholeFrame');
  assert.ok(whole.differing === 0 || (whole.largest <= kBoardTolerance.largest &&
                                      whole.differing <= kBoardTolerance.share * whole.width * whole.height),
            `${where}: the canvas shows the frame drawn whole (${whole.differing} pixels differ by up to ${
              whole.largest}, within ${JSON.stringify(whole.box)})`);
  return state;
}

// With the loop held: steps frames until `check` holds for the state (at most `limit` frames of
// 1/60 s).
async function stepUntil(page, what, check, limit = 600) {
  for (let i = 0; i < limit; ++i) {
    const state = await gameState(page);
    if (check(state)) return state;
    await stepFrames(page, 1);
  }
  assert.fail(`${limit} frames never reached ${what}`);
}

// Presses `key`, then draws one frame and checks the ring; returns the state.
async function pressAndStep(page, key, what) {
  await page.keyboard.press(key);
  assert.equal(await stepFrames(page, 1), 1, `${what}: the frame after ${key} is drawn`);
  return expectRingOnFocus(page, `${what}, the frame after ${key}`);
}

// Presses Tab through the popup's elements, one frame each, back to the first.
async function tabThroughPopup(page, popup) {
  const first = (await gameState(page)).focus;
  assert.equal(first?.owner, popup, `the focus is on the ${popup}`);
  const seen = new Set();
  for (let i = 0; i < 10; ++i) {
    const state = await pressAndStep(page, 'Tab', popup);
    seen.add(state.focus.button);
    if (state.focus.button === first.button && i > 0) break;
  }
  return seen;
}

const popupSettled = (name) => (state) => state.popups.at(-1) === name &&
  Object.values(state.screen[name]).every((member) => typeof member !== 'object' || !('actions' in member) ||
                                                      settled(member));

async function openBoardWithHelp(options = {}) {
  const opened = await newPage(options);
  await opened.page.goto(server.url + `index.html?level=${level}`);
  await opened.page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
  await waitForState(opened.page, 'the help the first board opens', popupSettled('HintPopup'), 15000);
  return opened;
}

test('with the frame loop held, the ring frames the focus in the next frame on every popup and across the board',
     { skip, timeout: 240000 }, async () => {
  const { context, page, problems } = await openBoardWithHelp();
  await holdFrames(page, true);

  // The help the first board opens by itself: its first key draws the ring.
  await pressAndStep(page, 'Tab', 'the first key in the help');
  await page.keyboard.press('Space');
  let state = await stepUntil(page, 'the help closed and the board taking touches',
                              (s) => s.popups.length === 0 && !s.board.touchLocked);

  // Across the board's stacks.
  state = await pressAndStep(page, 'ArrowRight', 'the board');
  for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'Tab', 'Tab', 'ArrowUp']) {
    const before = state.focus;
    state = await pressAndStep(page, key, `the board after ${describe(before)}`);
  }

  // The pause popup, both ways round.
  await page.keyboard.press('p');
  await stepUntil(page, 'the pause popup settled', popupSettled('PauseScene'));
  const paused = await tabThroughPopup(page, 'PauseScene');
  assert.deepEqual([...paused].sort(), ['resumeButton', 'retryButton'], 'Tab visits both pause buttons');
  state = await gameState(page);
  if (state.focus.button !== 'resumeButton') state = await pressAndStep(page, 'Tab', 'the pause popup');
  await page.keyboard.press('Enter');
  await stepUntil(page, 'the pause popup closed', (s) => s.popups.length === 0 && !s.board.touchLocked);

  // The coin popup: a hint spends the 100 coins a new player has, the next one asks for more.
  await page.keyboard.press('h');
  await stepUntil(page, 'the hint shown', (s) => s.settings.TotaleCoins < 100 && !s.board.touchLocked);
  await stepFrames(page, 30);
  await page.keyboard.press('h');
  await stepUntil(page, 'the coin popup settled', popupSettled('CoinScene'));
  const coins = await tabThroughPopup(page, 'CoinScene');
  assert.ok(coins.has('closeButton'), `Tab reaches the coin popup's close button (${[...coins]})`);
  state = await gameState(page);
  for (let i = 0; i < 5 && state.focus.button !== 'closeButton'; ++i) {
    state = await pressAndStep(page, 'Tab', 'the coin popup');
  }
  await page.keyboard.press('Enter');
  await stepUntil(page, 'the coin popup closed', (s) => s.popups.length === 0 && !s.board.touchLocked);

  // The level-complete popup, after the board is cleared by touch.
  state = await gameState(page);
  while (state.board.cardsLeft > 0) {
    const pair = freePair(state.board);
    assert.ok(pair, `a free pair with ${state.board.cardsLeft} cards left`);
    const left = state.board.cardsLeft;
    for (const card of pair) await tapBox(page, 'touch', card.box);
    state = await stepUntil(page, `${left - 2} cards left, taking touches again`,
                            (s) => s.board.cardsLeft < left && (s.board.cardsLeft === 0 || !s.board.touchLocked));
  }
  await stepUntil(page, 'the level-complete popup settled', popupSettled('GameOverScene'), 1200);
  const ending = await tabThroughPopup(page, 'GameOverScene');
  assert.ok(ending.size >= 2, `Tab visits the level-complete popup's buttons (${[...ending]})`);

  await holdFrames(page, false);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

async function untilAsleep(page, what) {
  await page.waitForFunction(() => {
    const pointer = Module._velmoraTestFrameLoop();
    const loop = JSON.parse(Module.UTF8ToString(pointer));
    Module._free(pointer);
    return loop.sleeping;
  }, null, { timeout: 10000 }).catch(() => assert.fail(`the frame loop never slept on ${what}`));
}

// Presses `key` while the loop sleeps and checks the ring in the animation frame that follows:
// the key wakes the loop, which asks for that frame before this test does.
async function pressAsleep(page, key, what) {
  await untilAsleep(page, what);
  await page.keyboard.press(key);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  return expectRingOnFocus(page, `${what}, the animation frame after ${key}`);
}

test('on a sleeping board and its paused popups a key wakes the loop and moves the ring in the next animation frame',
     { skip, timeout: 120000 }, async () => {
  const { context, page, problems } = await openBoardWithHelp();
  // The help pauses the board: nothing is due, so only the key can wake the loop.
  await pressAsleep(page, 'Tab', 'the help the first board opens');
  await page.keyboard.press('Space');
  await waitForState(page, 'the help closed', (s) => s.popups.length === 0 && !s.board.touchLocked);

  let state = await pressAsleep(page, 'ArrowRight', 'a still board');
  for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
    const before = state.focus;
    state = await pressAsleep(page, key, `a still board, from ${describe(before)}`);
  }

  await page.keyboard.press('p');
  await waitForState(page, 'the pause popup settled', popupSettled('PauseScene'));
  for (let i = 0; i < 3; ++i) await pressAsleep(page, 'Tab', 'the pause popup');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('on a phone\'s 844 x 390 page the ring is as even and in the next frame on the help, the board and the pause popup',
     { skip, timeout: 120000 }, async () => {
  const { context, page, problems } = await openBoardWithHelp({ viewport: { width: 844, height: 390 } });
  assert.equal(await page.evaluate(() => canvas.width), 713, 'the game draws on 713 x 390');
  await holdFrames(page, true);
  await pressAndStep(page, 'Tab', 'the help');
  await page.keyboard.press('Space');
  await stepUntil(page, 'the help closed', (s) => s.popups.length === 0 && !s.board.touchLocked);
  for (const key of ['ArrowRight', 'ArrowDown', 'ArrowRight']) await pressAndStep(page, key, 'the board');
  await page.keyboard.press('p');
  await stepUntil(page, 'the pause popup settled', popupSettled('PauseScene'));
  await tabThroughPopup(page, 'PauseScene');
  await holdFrames(page, false);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
