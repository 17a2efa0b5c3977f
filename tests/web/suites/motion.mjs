// The browser's wish for less motion (prefers-reduced-motion: reduce): the title's snow and the
// buttons' idle wobbles stand still, frame after frame; without it they move as ever.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, onScreen, holdFrames, stepFrames } from '../support/game.mjs';

// A digest of the canvas's pixels now.
const canvasDigest = (page) => page.evaluate(async () => {
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  context.drawImage(canvas, 0, 0);
  const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
  const digest = await crypto.subtle.digest('SHA-256', pixels);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
});

for (const reducedMotion of ['reduce', 'no-preference']) {
  test(`the title screen a second apart with prefers-reduced-motion: ${reducedMotion}`, { skip }, async () => {
    const { context, page, problems } = await newPage({ reducedMotion });
    await page.goto(server.url + 'index.html');
    await waitForFirstFrame(page);
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    await holdFrames(page, true);
    // Past the logo's first pulse (2 s in) and into the buttons' wobbles.
    await stepFrames(page, 150);
    const before = await canvasDigest(page);
    await stepFrames(page, 60);
    const after = await canvasDigest(page);
    if (reducedMotion === 'reduce') {
      assert.equal(after, before, 'the title draws no change in a second');
    } else {
      assert.notEqual(after, before, 'the snow falls and the buttons wobble');
    }
    await holdFrames(page, false);
    assert.deepEqual(problems, [], 'no page errors');
    await context.close();
  });
}
