// Sound in the page: what waits for the first touch, and silence while the page is hidden.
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

test('a sound asked for twice while it decodes is decoded once', { skip }, async () => {
  const { context, page, problems } = await newPage();
  // The size of every file the page asks the browser to decode: the game may decode sounds of its
  // own meanwhile, told apart by their sizes.
  await context.addInitScript(() => {
    window.decodings = [];
    const decode = BaseAudioContext.prototype.decodeAudioData;
    BaseAudioContext.prototype.decodeAudioData = function(...args) {
      window.decodings.push(args[0].byteLength);
      return decode.apply(this, args);
    };
  });
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.touchscreen.tap(20, 700);
  await until(page, () => window.velmoraAudioState().state === 'running');
  const asked = await page.evaluate(async () => {
    const path = '/home/web_user/velmora/Resources/victory.mp3';
    const size = FS.readFile(path).length;
    const ofThisFile = () => window.decodings.filter((bytes) => bytes === size).length;
    const before = ofThisFile();
    const first = VelmoraAudio.buffer(Velmora.audio, path);
    const second = VelmoraAudio.buffer(Velmora.audio, path);
    const [a, b] = await Promise.all([first, second]);
    const again = await VelmoraAudio.buffer(Velmora.audio, path);
    return { decodings: ofThisFile() - before, decoded: a instanceof AudioBuffer, same: a === b && b === again,
             listed: window.velmoraAudioState().decoded.includes(path) };
  });
  assert.deepEqual(asked, { decodings: 1, decoded: true, same: true, listed: true },
                   'one decoding for both asks and for the one after it');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// The page hidden or shown again, as the browser reports it when the player switches away.
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the sound stops while the page is hidden and comes back when it shows', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  // Before the first touch nothing may sound, hidden or not.
  await page.waitForFunction(() => window.velmoraAudioState && window.velmoraAudioState().music === false);
  await setHidden(page, true);
  await setHidden(page, false);
  await page.waitForTimeout(200);
  assert.notEqual((await page.evaluate(() => window.velmoraAudioState())).state, 'running',
                  'showing the page does not start sound no touch has allowed');

  await page.touchscreen.tap(20, 700);
  await until(page, () => window.velmoraAudioState().music && window.velmoraAudioState().state === 'running');
  await setHidden(page, true);
  await until(page, () => window.velmoraAudioState().state === 'suspended', null, 3000);
  await page.waitForTimeout(300);
  assert.equal((await page.evaluate(() => window.velmoraAudioState())).state, 'suspended', 'silent while hidden');
  await setHidden(page, false);
  await until(page, () => window.velmoraAudioState().state === 'running', null, 3000);
  assert.equal((await page.evaluate(() => window.velmoraAudioState())).music, true, 'the music goes on');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
