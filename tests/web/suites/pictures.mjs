// The big pictures of the first frame are decoded away from the page's thread: each becomes a
// bitmap made in a worker at the mipmap level the canvas draws it at, drawn instead of its image
// element. On the title, the level select after it, a first board and its help, at 1280 x 768 and
// on a phone's landscape and portrait pages, a whole frame drawn from those bitmaps must show
// exactly what the same frame drawn from the image elements shows; a browser that cannot run the
// worker decodes them on the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForTitleFrame, waitForState, onScreen, popupClasses, settled, tapBox, hookAnswer, holdFrames, stepFrames }
  from '../support/game.mjs';

const kShapes = [
  { name: '1280 x 768', options: {} },
  { name: '844 x 390 at ratio 3', options: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true } },
  { name: '412 x 823 at ratio 1.75', options: { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true } },
];

// The help the first board opens by itself, still and taking taps.
const helpSettled = (state) => popupClasses(state) === 'HintPopup' &&
  Object.values(state.screen.HintPopup).every((member) => typeof member !== 'object' || !('actions' in member) ||
                                                          settled(member));

// With the frame loop held: draws the next frame whole, then compares the canvas with that frame
// drawn again from the image elements alone. Returns how many pictures were drawn from bitmaps and
// the comparison.
async function bitmapsAgainstElements(page) {
  await page.evaluate(() => {
    VelmoraDrawing.stale = true;  // as after a lost canvas: the next frame is drawn whole
    Module._velmoraCanvasStale();
  });
  assert.equal(await stepFrames(page, 1), 1, 'a whole frame is drawn');
  const fromBitmaps = await page.evaluate(() => {
    const pictures = new Set(Object.values(Velmora.textures).filter((picture) => picture.velmoraLevels));
    window.velmoraSetAside = [...pictures].map((picture) => [picture, picture.velmoraLevels]);
    for (const picture of pictures) delete picture.velmoraLevels;
    return pictures.size;
  });
  try {
    return { fromBitmaps, comparison: await hookAnswer(page, 'velmoraTestCompareWholeFrame') };
  } finally {
    await page.evaluate(() => {
      for (const [picture, levels] of window.velmoraSetAside) picture.velmoraLevels = levels;
    });
  }
}

for (const shape of kShapes) {
  test(`on ${shape.name} the title, the level select, a first board and its help drawn from bitmaps show what the pictures show`,
       { skip }, async () => {
    const { context, page, problems } = await newPage(shape.options);
    try {
      // Each screen: the page opened at `query` (null: the screen before goes on), then `reach`;
      // `first` when the screen is the page's first frame, whose pictures become bitmaps.
      for (const { screen, query, reach, first } of [
        { screen: 'the title', query: '', first: true },
        { screen: 'the level select', query: null, reach: async () => {
          const state = await waitForState(page, 'the play button', (s) => onScreen('MainScreen')(s) &&
                                           s.screen.MainScreen.playButton.opacity === 255);
          await tapBox(page, 'mouse', state.screen.MainScreen.playButton.box);
          await waitForState(page, 'the level select', onScreen('LevelScreen'));
        } },
        { screen: 'the first board', query: '?level=1', first: true },
        { screen: 'the first board\'s help', query: '?level=1', first: true,
          reach: () => waitForState(page, 'the help the first board opens', helpSettled, 15000) },
      ]) {
        if (query !== null) {
          await page.goto(server.url + 'index.html' + query);
          await waitForTitleFrame(page);
        }
        if (reach) await reach();
        await holdFrames(page, true);
        const { fromBitmaps, comparison } = await bitmapsAgainstElements(page);
        await holdFrames(page, false);
        if (first) assert.ok(fromBitmaps > 0, `${screen}: its background is drawn from a bitmap`);
        assert.equal(comparison.differing, 0, `${screen}: ${comparison.differing} of ${comparison.width} x ` +
                     `${comparison.height} pixels differ by up to ${comparison.largest} within ${JSON.stringify(comparison.box)}`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

test('without workers the first board is still drawn, its pictures decoded on the page\'s thread', { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    await page.addInitScript(() => { window.Worker = undefined; });
    await page.goto(server.url + 'index.html?level=1');
    await waitForTitleFrame(page);
    await holdFrames(page, true);
    const { fromBitmaps, comparison } = await bitmapsAgainstElements(page);
    assert.equal(fromBitmaps, 0, 'no picture is drawn from a bitmap');
    assert.equal(comparison.differing, 0, 'the canvas shows the frame drawn from the pictures');
    const decoded = await page.evaluate(() => Object.values(Velmora.textures).filter((picture) => picture.velmoraDecoded).length);
    assert.ok(decoded > 0, 'the first frame\'s pictures were decoded before it');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
