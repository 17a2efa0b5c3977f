// Sound in the page: what waits for the first touch.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, until } from '../support/game.mjs';

test('music asked for before the first touch starts with it', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.evaluate(() => {
    const name = 'mahjong_bg.mp3';
    const pointer = Module._malloc(64);
    Module.stringToUTF8(name, pointer, 64);
    Module._velmoraTestPlayMusic(pointer);
    Module._free(pointer);
  });
  await page.waitForTimeout(300);
  const before = await page.evaluate(() => window.velmoraAudioState());
  assert.equal(before.unlocked, false);
  assert.equal(before.music, false, 'no music before the player touches the page');
  await page.touchscreen.tap(20, 700);
  await until(page, () => window.velmoraAudioState().music);
  assert.equal((await page.evaluate(() => window.velmoraAudioState())).state, 'running');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
