// The canvas keeps the last frame and draws again only the rectangles that changed: over many
// frames of the title's snow and of a board taking a pair (before and after a resize), it must
// show what the same frame drawn whole shows. The rectangles are whole canvas pixels and the
// quads are drawn with the same transforms either way, so the title's snow is compared exactly.
// On a board drawn at a fractional scale a few pixels may be off by some levels: where a
// rectangle's edge cuts a picture, Chromium works out the anti-aliased edges and the sampling of
// that picture from where the clipped part starts, and rounds them a little differently than for
// the whole picture (a picture drawn clipped and unclipped on a plain canvas differs so too).
// Every redraw clears its rectangle first, so such differences never add up.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage, figures } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, onScreen, freePair, tapBox, hookAnswer, holdFrames, stepFrames }
  from '../support/game.mjs';

// The page's canvas against the last frame drawn whole (see velmoraTestCompareWholeFrame).
async function compareWithWholeFrame(page) {
  return hookAnswer(page, 'velmoraTestCompareWholeFrame');
}

// How many pixels of the page's screenshot differ from the canvas's own pixels (the canvas fills
// the page's window), taken while no frame is drawn (the board's clock ticks each second): what
// the screen shows is what the canvas holds.
async function screenDiffersFromCanvas(page) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    const framesBefore = await page.evaluate(() => Velmora.frames);
    const png = (await page.screenshot()).toString('base64');
    const differing = await page.evaluate(async ({ data, framesBefore }) => {
      const held = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      if (Velmora.frames !== framesBefore) return null;
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
      const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      shot.drawImage(bitmap, 0, 0);
      const seen = shot.getImageData(0, 0, bitmap.width, bitmap.height).data;
      if (seen.length !== held.length) return -1;
      let count = 0;
      for (let i = 0; i < seen.length; i += 4) {
        if (seen[i] !== held[i] || seen[i + 1] !== held[i + 1] || seen[i + 2] !== held[i + 2]) ++count;
      }
      return count;
    }, { data: png, framesBefore });
    if (differing !== null) return differing;
  }
  assert.fail('no screenshot was taken between two frames');
}

const partialFrames = (page) => page.evaluate(() => VelmoraDrawing.partialFrames);
// How many times the still background was drawn to an underlay that the redrawn parts copy it from
// (the frame drawn whole for the comparison draws every quad straight from its picture).
const underlays = (page) => page.evaluate(() => VelmoraDrawing.underlays);

// How far a board's canvas may be from the frame drawn whole (see above): no channel more than
// this many levels off, in no more than this share of the pixels.
const kBoardTolerance = { largest: 16, share: 0.001 };
const exact = { largest: 0, share: 0 };

// Fails unless the canvas shows the last frame drawn whole, within `tolerance`.
async function expectWholeFrame(page, what, tolerance) {
  const result = await compareWithWholeFrame(page);
  const fine = result.differing === 0 || (result.largest <= tolerance.largest &&
                                          result.differing <= tolerance.share * result.width * result.height);
  assert.ok(fine, `${what}: the canvas shows the frame drawn whole (${result.differing} of ` +
            `${result.width} x ${result.height} pixels differ by up to ${result.largest}, within ${JSON.stringify(result.box)})`);
  return result;
}

// With the frame loop held: steps one frame at a time, at most `limit` frames, and after every
// frame drawn compares the canvas with the frame drawn whole, until `done(state)` holds after a
// frame. Returns the frames stepped, drawn, drawn in changed rectangles only, and compared.
async function checkEachFrame(page, what, { limit, tolerance, done = () => false }) {
  const run = { stepped: 0, drawn: 0, partial: 0, compared: 0 };
  while (run.stepped < limit) {
    const partialBefore = await partialFrames(page);
    const drawn = await stepFrames(page, 1);
    ++run.stepped;
    if (drawn > 0) {
      run.drawn += drawn;
      run.partial += (await partialFrames(page)) - partialBefore;
      await expectWholeFrame(page, `${what}, frame ${run.stepped}`, tolerance);
      ++run.compared;
    }
    if (done(await gameState(page))) return { ...run, done: true };
  }
  return { ...run, done: false };
}

// With the frame loop held: steps frames a few at a time until `check(state)` holds.
async function stepUntil(page, what, check, limit = 1200) {
  for (let stepped = 0; stepped < limit; stepped += 6) {
    const state = await gameState(page);
    if (check(state)) return state;
    await stepFrames(page, 6);
  }
  assert.fail(`${what} did not come within ${limit} frames`);
}

test('the title\'s snow drawn in changed rectangles shows what a whole frame shows', { skip }, async () => {
  for (const deviceScaleFactor of [1, 2]) {
    const { context, page, problems } = await newPage({ deviceScaleFactor });
    try {
      await page.goto(server.url + 'index.html');
      await waitForFirstFrame(page);
      await waitForState(page, 'the title screen', onScreen('MainScreen'));
      await holdFrames(page, true);
      const run = await checkEachFrame(page, `the title at ${deviceScaleFactor}x`, { limit: 40, tolerance: exact });
      assert.equal(run.drawn, run.stepped, `the falling snow draws every frame (${JSON.stringify(run)})`);
      assert.ok(run.partial > run.drawn / 2, `most snow frames draw only what changed (${JSON.stringify(run)})`);
      assert.equal(await underlays(page), 1, 'the still background is drawn to its underlay once');
      await holdFrames(page, false);
      assert.deepEqual(problems, [], 'no page errors');
    } finally {
      await context.close();
    }
  }
});

// The figures of the pair's shrink at each size, printed at the end of the run.
figures.shrinkingPair = {};

test('a board taking a pair, before and after a resize, shows what a whole frame shows', { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    await page.goto(server.url + 'index.html?level=1');
    await waitForFirstFrame(page);
    for (const size of [null, { width: 1000, height: 640 }]) {
      const what = size ? `after a resize to ${size.width} x ${size.height}` : 'at 1280 x 768';
      if (size) {
        // A resized canvas is drawn whole in the next frame.
        await page.setViewportSize(size);
        await waitForState(page, 'the canvas resized', (s) => s.window[0] === size.width);
        const partialBefore = await partialFrames(page);
        assert.equal(await stepFrames(page, 1), 1, `the resized canvas is drawn ${what}`);
        assert.equal(await partialFrames(page), partialBefore, `the resized canvas is drawn whole ${what}`);
        const resized = await expectWholeFrame(page, `${what}, drawn whole again`, kBoardTolerance);
        assert.equal(resized.width, size.width, 'the comparison covers the resized canvas');
      } else {
        await holdFrames(page, true);
      }
      let state = await stepUntil(page, `the board taking touches ${what}`,
                                  (s) => s.popups.length === 0 && !s.board.touchLocked && s.board.pickCount === 0);
      const pair = freePair(state.board);
      assert.ok(pair, `the board has a free pair ${what}`);
      const cardsLeft = state.board.cardsLeft;
      await tapBox(page, 'mouse', pair[0].box);
      await stepFrames(page, 6);
      await tapBox(page, 'mouse', pair[1].box);
      state = await gameState(page);
      assert.equal(state.board.cardsLeft, cardsLeft - 2, `the pair is taken ${what}`);
      // The pair shrinks away over 0.1 s: every frame compared until both cards are gone, then the
      // frames of its particles.
      const shrunk = (s) => pair.every((taken) => s.board.cards.some((card) =>
        card.layer === taken.layer && card.row === taken.row && card.column === taken.column &&
        (card.scale === 0 || !card.visible)));
      const run = await checkEachFrame(page, `the pair shrinking ${what}`,
                                       { limit: 60, tolerance: kBoardTolerance, done: shrunk });
      figures.shrinkingPair[size ? `${size.width}x${size.height}` : '1280x768'] = run;
      assert.ok(run.done, `the pair shrinks away within a second (${JSON.stringify(run)})`);
      assert.ok(run.partial > 0 && run.compared >= run.partial,
                `the shrinking pair is drawn in changed rectangles and compared (${JSON.stringify(run)})`);
      const after = await checkEachFrame(page, `the particles after the pair ${what}`,
                                         { limit: 30, tolerance: kBoardTolerance });
      assert.ok(after.compared > 0, `the pair's particles are drawn and compared (${JSON.stringify(after)})`);
      assert.equal(await underlays(page), size ? 2 : 1,
                   `the board's background is drawn to an underlay once${size ? ', and again at its new size' : ''}`);
      await stepFrames(page, 60);
      await expectWholeFrame(page, `${what}, the board without the pair`, kBoardTolerance);
      if (!size) {
        const off = await screenDiffersFromCanvas(page);
        assert.equal(off, 0, `the screen shows what the canvas holds (${off} pixels differ)`);
      }
    }
    await holdFrames(page, false);
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
