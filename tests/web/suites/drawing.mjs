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
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, onScreen, freePair, tapBox, hookAnswer } from '../support/game.mjs';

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

const drawingCounts = (page) => page.evaluate(() => ({ frames: Velmora.frames,
                                                       partial: VelmoraDrawing.partialFrames }));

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

// Compares the canvas every `everyMs` until `done` (an async check) holds or `count` checks ran.
// Returns how many frames were drawn and how many of them in changed rectangles only.
async function checkFrames(page, what, { count, everyMs, tolerance, done = async () => false }) {
  const before = await drawingCounts(page);
  let checks = 0;
  for (; checks < count && !(await done()); ++checks) {
    await expectWholeFrame(page, `${what}, check ${checks}`, tolerance);
    await page.waitForTimeout(everyMs);
  }
  const after = await drawingCounts(page);
  return { checks, frames: after.frames - before.frames, partial: after.partial - before.partial };
}

test('the title\'s snow drawn in changed rectangles shows what a whole frame shows', { skip }, async () => {
  for (const deviceScaleFactor of [1, 2]) {
    const { context, page, problems } = await newPage({ deviceScaleFactor });
    try {
      await page.goto(server.url + 'index.html');
      await waitForFirstFrame(page);
      await waitForState(page, 'the title screen', onScreen('MainScreen'));
      const run = await checkFrames(page, `the title at ${deviceScaleFactor}x`, { count: 40, everyMs: 37, tolerance: exact });
      assert.ok(run.frames > run.checks, `frames are drawn between the checks (${JSON.stringify(run)})`);
      assert.ok(run.partial > run.frames / 2, `most snow frames draw only what changed (${JSON.stringify(run)})`);
      assert.deepEqual(problems, [], 'no page errors');
    } finally {
      await context.close();
    }
  }
});

test('a board taking a pair, before and after a resize, shows what a whole frame shows', { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    await page.goto(server.url + 'index.html?level=1');
    await waitForFirstFrame(page);
    for (const size of [null, { width: 1000, height: 640 }]) {
      const what = size ? `after a resize to ${size.width} x ${size.height}` : 'at 1280 x 768';
      if (size) {
        await page.setViewportSize(size);
        await waitForState(page, 'the canvas resized', (s) => s.window[0] === size.width);
        await page.waitForTimeout(200);
        const resized = await expectWholeFrame(page, `${what}, drawn whole again`, kBoardTolerance);
        assert.equal(resized.width, size.width, 'the comparison covers the resized canvas');
      }
      let state = await waitForState(page, `the board taking touches ${what}`,
                                     (s) => s.popups.length === 0 && !s.board.touchLocked && s.board.pickCount === 0,
                                     30000);
      const pair = freePair(state.board);
      assert.ok(pair, `the board has a free pair ${what}`);
      const cardsLeft = state.board.cardsLeft;
      await tapBox(page, 'mouse', pair[0].box);
      await page.waitForTimeout(100);
      await tapBox(page, 'mouse', pair[1].box);
      // The pair shrinks away over a fraction of a second: checked all the way, then once it is gone.
      const run = await checkFrames(page, `the pair shrinking ${what}`, {
        count: 60, everyMs: 20, tolerance: kBoardTolerance,
        done: async () => (await gameState(page)).board.cardsLeft === cardsLeft - 2,
      });
      assert.ok(run.partial > 0, `the shrinking pair is drawn in changed rectangles (${JSON.stringify(run)})`);
      state = await waitForState(page, `the pair gone ${what}`, (s) => s.board.cardsLeft === cardsLeft - 2);
      await page.waitForTimeout(300);
      await expectWholeFrame(page, `${what}, the board without the pair`, kBoardTolerance);
      if (!size) {
        const off = await screenDiffersFromCanvas(page);
        assert.equal(off, 0, `the screen shows what the canvas holds (${off} pixels differ)`);
      }
    }
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
