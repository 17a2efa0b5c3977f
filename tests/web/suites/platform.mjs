// The platform side in the page: links, sharing and message boxes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, until } from '../support/game.mjs';

test('links open in a new tab, and a score is shared or copied', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await context.addInitScript(() => {
    window.opened = [];
    window.open = (url, target, features) => { window.opened.push([url, target, features]); return null; };
    window.shared = [];
    if (!sessionStorage.getItem('noShare')) {
      navigator.share = (data) => { window.shared.push(data.text); return Promise.resolve(); };
    } else {
      delete Navigator.prototype.share;
    }
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.evaluate(() => {
    const call = (link) => {
      const size = Module.lengthBytesUTF8(link) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(link, pointer, size);
      Module._velmoraTestOpenUrl(pointer);
      Module._free(pointer);
    };
    call('market://details?id=com.tavrix.velmora');
    call('https://example.com/more');
    call('javascript:alert(1)');
  });
  assert.deepEqual(await page.evaluate(() => window.opened.map((o) => o[0])),
                   ['https://play.google.com/store/apps/details?id=com.tavrix.velmora', 'https://example.com/more'],
                   'store links become the web store page; other schemes are refused');
  assert.equal(await page.evaluate(() => window.opened[0][1]), '_blank', 'a new tab');

  await page.evaluate(() => Module._velmoraTestShareScore(1234));
  assert.deepEqual(await page.evaluate(() => window.shared), ['I scored 1234 in Velmora'], 'the share sheet');

  // No share sheet: the clipboard gets the text.
  await page.evaluate(() => sessionStorage.setItem('noShare', '1'));
  await page.reload();
  await waitForFirstFrame(page);
  await page.evaluate(() => Module._velmoraTestShareScore(77));
  await until(page, async () => (await navigator.clipboard.readText()) === 'I scored 77 in Velmora', null, 3000);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a message box shows its title and text over the page and goes with its button', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  await page.evaluate(() => Module._velmoraTestShowMessage());
  const dialog = page.locator('.velmora-message');
  assert.equal(await dialog.locator('h3').textContent(), 'Velmora');
  assert.equal(await dialog.locator('p').textContent(), 'A message from the game');
  await dialog.locator('button').click();
  assert.equal(await dialog.count(), 0, 'OK takes the dialog away');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
