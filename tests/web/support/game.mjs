// Reading the game's state in the page (the test hooks' JSON) and touching what it reports.


import assert from 'node:assert/strict';

// The title's first frame has been drawn; the assets that come behind the title may still be on
// their way.
export async function waitForTitleFrame(page) {
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
}

// The first frame has been drawn and every asset is here (the game's files all readable and its
// pictures with the browser).
export async function waitForFirstFrame(page) {
  await waitForTitleFrame(page);
  await page.waitForFunction(() => Module.velmoraLaterAssets.ready, null,
                             { timeout: 30000 });
  if (page.url().includes('level=')) await dismissFirstHelp(page);
}

// The first board of a run opens the help popup by itself 0.1 s after it is built, over the paused
// board: closed with the mouse on its close button, once that takes taps.
export async function dismissFirstHelp(page) {
  const state = await waitForState(page, 'the help the first board opens',
                                   (s) => popupClasses(s) === 'HintPopup' && settled(s.screen.HintPopup.closeButton));
  await tapBox(page, 'mouse', state.screen.HintPopup.closeButton.box);
  await waitForState(page, 'the help closed', (s) => s.popups.length === 0);
}

// The answer of a test hook that takes no arguments and returns a malloc'd JSON text, such as
// `velmoraTestState`, read and freed in the page.
export async function hookAnswer(page, hook) {
  return page.evaluate((name) => {
    const pointer = Module['_' + name]();
    const text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return JSON.parse(text);
  }, hook);
}

export async function gameState(page) {
  return hookAnswer(page, 'velmoraTestState');
}

// Polls the game's state until `check` holds; returns that state.
export async function waitForState(page, what, check, timeout = 10000) {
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
export const onScreen = (name) => (state) => state.scene === name && !state.transition;

export const popupClasses = (state) => state.popups.join(',');

// A button's own pulse has ended: the screens ignore a button while it still runs one.
export const settled = (button) => button.actions === 0;

// A tap in the middle of a box the game reports in canvas pixels, with a finger or the mouse.
export const inputs = {
  touch: (page, x, y) => page.touchscreen.tap(x, y),
  mouse: (page, x, y) => page.mouse.click(x, y),
};

export async function tapBox(page, input, box) {
  // The canvas may stand off the page's corner (letterboxed on a portrait phone).
  const [ratio, left, top] = await page.evaluate(() => {
    const place = canvas.getBoundingClientRect();
    return [canvas.width / canvas.clientWidth, place.left, place.top];
  });
  const [x, y] = centre({ box });
  await inputs[input](page, left + x / ratio, top + y / ratio);
}

// Waits until the page's async `check` gives true (waitForFunction takes a promise as a true value).
export async function until(page, check, argument, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(check, argument)) return;
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${check}`);
    await page.waitForTimeout(100);
  }
}

// Two free cards of one match class on the running board, or null.
export function freePair(board) {
  const free = board.cards.filter((card) => card.opacity === 255 && card.visible);
  for (let i = 0; i < free.length; ++i) {
    for (let j = i + 1; j < free.length; ++j) {
      if (free[i].tag === free[j].tag) return [free[i], free[j]];
    }
  }
  return null;
}

export const centre = (card) => [card.box[0] + card.box[2] / 2, card.box[1] + card.box[3] / 2];

// Makes the page look hidden (or shown again) to the game, as switching tabs would.
export async function setPageHidden(page, hidden) {
  await page.evaluate((hide) => {
    Object.defineProperty(document, 'hidden', { value: hide, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hide ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Holds the page's frame loop (or lets it go): while held, frames run only when `stepFrames`
// asks, each moving the game's clock by the step it is given, so a test that needs the frames of
// an animation in order gets them however busy the machine is. Input still reaches the game.
export async function holdFrames(page, hold) {
  await page.evaluate((on) => Module._velmoraTestHoldFrames(on ? 1 : 0), hold);
}

// While held: runs `count` frames of `seconds` each; returns how many of them were drawn.
export async function stepFrames(page, count = 1, seconds = 1 / 60) {
  return page.evaluate(([n, step]) => Module._velmoraTestStepFrames(n, step), [count, seconds]);
}
