// Two tabs of one browser share local storage: one of them owns the game at a time.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { skip, server, newPage, outputFolder } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, setPageHidden } from '../support/game.mjs';
import fs from 'node:fs';

const noticeText = (page) => page.locator('#tab-notice-text').textContent({ timeout: 15000 });
// Frames drawn over half a second with the page in front (a page behind gets no frames at all).
async function framesIn(page, milliseconds = 500) {
  await page.bringToFront();
  const before = await page.evaluate(() => Velmora.frames);
  await page.waitForTimeout(milliseconds);
  return (await page.evaluate(() => Velmora.frames)) - before;
}

// Whether the page in front draws a frame within ten seconds: the title screen's snow redraws it
// all the time while it runs, however slowly a busy machine draws.
async function drawsFrames(page) {
  await page.bringToFront();
  const before = await page.evaluate(() => Velmora.frames);
  return page.waitForFunction((count) => Velmora.frames > count, before, { timeout: 10000 })
    .then(() => true, () => false);
}

test('a second tab offers to play there, and the first then stops and says so', { skip }, async () => {
  const { context, page: first, problems } = await newPage();
  try {
    await first.goto(server.url + 'index.html');
    await waitForFirstFrame(first);
    assert.equal((await gameState(first)).settings.TotaleCoins, 100);

    const second = await context.newPage();
    await second.goto(server.url + 'index.html');
    assert.equal(await noticeText(second), 'Velmora is open in another tab.');
    await second.waitForTimeout(500);
    assert.equal(await second.evaluate(() => typeof window.velmoraFirstFrameAt), 'undefined',
                 'the second tab does not start a game of its own');
    assert.ok(await drawsFrames(first), 'the first tab plays on');
    fs.mkdirSync(outputFolder, { recursive: true });
    await second.screenshot({ path: path.join(outputFolder, 'second-tab-offer.png') });

    await second.click('#tab-notice-play');
    await waitForFirstFrame(second);
    assert.equal((await gameState(second)).settings.TotaleCoins, 100, 'it starts from what is stored');
    assert.equal(await noticeText(first), 'Velmora is now being played in another tab.');
    assert.equal(await first.evaluate(() => Module.velmoraTabGone), true);
    assert.equal(await framesIn(first), 0, 'the first tab draws no more frames');
    // Nor when it is hidden and shown again.
    await setPageHidden(first, true);
    await setPageHidden(first, false);
    assert.equal(await framesIn(first), 0, 'the first tab, hidden and shown again, draws no frames');
    const covered = await first.evaluate(() => document.elementFromPoint(640, 384)?.closest('#tab-notice') !== null);
    assert.ok(covered, 'touches reach the notice, not the game');
    await first.screenshot({ path: path.join(outputFolder, 'first-tab-stopped.png') });

    // Playing in the first tab again starts it afresh there, and the second stops.
    await first.click('#tab-notice-play');
    await first.waitForLoadState('load');
    await waitForFirstFrame(first);
    assert.equal(await noticeText(second), 'Velmora is now being played in another tab.');
    assert.ok(await drawsFrames(first), 'the first tab plays again');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
