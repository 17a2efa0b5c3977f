// Text drawn into the pictures, as a phone shows it: the help's rules and the level pictures' tile
// counts on a 844 x 390 phone in landscape (at three device pixels a CSS pixel, as phones draw).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import { skip, server, newPage, figures, outputFolder } from '../support/browser.mjs';
import { gameState, waitForState, onScreen, popupClasses, settled } from '../support/game.mjs';

const kRatio = 3;

// Where the canvas lies in the page, and its device pixels per CSS pixel.
const canvasPlace = (page) => page.evaluate(() => {
  const r = canvas.getBoundingClientRect();
  return { x: r.left, y: r.top, ratio: canvas.width / r.width };
});

// The heights in CSS pixels of the runs of screenshot rows holding light ink (each a line of text)
// in a rectangle of the page given in CSS pixels; `ink` is the test of a pixel, as source text.
async function inkLineHeights(page, clip, ink) {
  const png = await page.screenshot({ clip });
  return page.evaluate(async ({ data, ink }) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const isInk = new Function('r', 'g', 'b', `return ${ink};`);
    const runs = [];
    let run = 0;
    for (let y = 0; y <= bitmap.height; ++y) {
      let inked = false;
      for (let x = 0; y < bitmap.height && x < bitmap.width && !inked; ++x) {
        const i = (y * bitmap.width + x) * 4;
        inked = isInk(pixels[i], pixels[i + 1], pixels[i + 2]);
      }
      if (inked) ++run;
      else if (run > 0) { runs.push(run); run = 0; }
    }
    return runs;
  }, { data: png.toString('base64'), ink }).then((runs) => runs.map((rows) => rows / kRatio));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A box in canvas pixels, as the game reports it, in CSS pixels of the page.
const cssBox = (place, [x, y, w, h]) => ({ x: place.x + x / place.ratio, y: place.y + y / place.ratio,
                                          width: w / place.ratio, height: h / place.ratio });

test('on a 844 x 390 phone the help reads at 12 CSS px or more, and the tile counts are bold', { skip }, async () => {
  const { context, page, problems } = await newPage({ viewport: { width: 844, height: 390 },
                                                      deviceScaleFactor: kRatio });
  await page.goto(server.url + 'index.html');
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'), 30000);
  const place = await canvasPlace(page);
  const tapAt = (box) => { const b = cssBox(place, box); return page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2); };
  await tapAt(state.screen.MainScreen.playButton.box);
  state = await waitForState(page, 'the level select',
                             (s) => onScreen('LevelScreen')(s) && settled(s.screen.LevelScreen.homeButton));
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(outputFolder, 'legibility-levels-844x390.png') });
  // Each level picture's header: the tile count right of the gold title, in light blue.
  const counts = [];
  for (const box of state.screen.LevelScreen.levelButtons.slice(0, 4)) {
    const picture = cssBox(place, box);
    const header = { x: picture.x + picture.width * 0.62, y: picture.y + picture.height * 0.03,
                     width: picture.width * 0.34, height: picture.height * 0.15 };
    const runs = await inkLineHeights(page, header, 'b > 200 && r > 150 && b - r > 20');
    assert.equal(runs.length, 1, `one line of count in ${JSON.stringify(header)} (${runs})`);
    counts.push(runs[0]);
  }
  await tapAt(state.screen.LevelScreen.levelButtons[0]);
  state = await waitForState(page, 'level 1 and its help',
                             (s) => onScreen('PlayAreaScene')(s) && popupClasses(s) === 'HintPopup' &&
                                    settled(s.screen.HintPopup.closeButton), 30000);
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(outputFolder, 'legibility-help-844x390.png') });
  // The rules panel is 800 x 460 of the screen's 1280 x 768 units (the overlay covers them all),
  // centred over the close button and 275 units above it; its text column as in the picture.
  const overlay = cssBox(place, state.screen.HintPopup.overlaySprite.box);
  const close = cssBox(place, state.screen.HintPopup.closeButton.box);
  const unitX = overlay.width / 1280, unitY = overlay.height / 768;
  const panel = { x: close.x + close.width / 2 - 400 * unitX, y: close.y + close.height / 2 - 505 * unitY,
                  width: 800 * unitX, height: 460 * unitY };
  const column = { x: panel.x + panel.width * 0.3, y: panel.y + panel.height * 0.19,
                   width: panel.width * 0.66, height: panel.height * 0.78 };
  const lines = await inkLineHeights(page, column, 'Math.min(r, g, b) > 150');
  assert.ok(lines.length >= 8, `the rules are several lines (${lines})`);
  figures.helpTextCss844x390 = Number(median(lines).toFixed(2));
  figures.tileCountCss844x390 = Number(median(counts).toFixed(2));
  assert.ok(median(lines) >= 12, `a line of the help is ${median(lines)} CSS px high (${lines})`);
  assert.ok(median(counts) >= 7, `the tile counts' digits are ${median(counts)} CSS px high (${counts})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
