// The page as a keyboard and screen-reader user meets it: the tab's title on every screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, onScreen, settled } from '../support/game.mjs';

test('the tab\'s title stays "Velmora" on every screen', { skip, timeout: 60000 }, async () => {
  const { context, page, problems } = await newPage();
  try {
    // Every title set on the page from its start.
    await context.addInitScript(() => {
      window.titlesSet = [];
      const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
      Object.defineProperty(Document.prototype, 'title', {
        configurable: true,
        get() { return title.get.call(this); },
        set(value) { window.titlesSet.push(value); title.set.call(this, value); },
      });
    });
    const titles = [];
    const look = async (where) => titles.push([where, await page.title()]);
    await page.goto(server.url + 'index.html');
    await look('loading');
    await waitForFirstFrame(page);
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    await look('title screen');
    await page.keyboard.press('Enter');
    await waitForState(page, 'the level select', onScreen('LevelScreen'));
    await look('level select');
    await page.keyboard.press('Enter');
    await waitForState(page, 'the first board with its help', (s) => onScreen('PlayAreaScene')(s) &&
                       s.popups.includes('HintPopup') && settled(s.screen.HintPopup.closeButton));
    await look('the help over the first board');
    await page.keyboard.press('Space');
    await waitForState(page, 'the board taking keys', (s) => s.popups.length === 0 && !s.board.touchLocked);
    await look('board');
    await page.keyboard.press('p');
    await waitForState(page, 'the pause popup', (s) => s.popups.includes('PauseScene'));
    await look('pause popup');
    assert.deepEqual(titles.filter(([, title]) => title !== 'Velmora'), [], 'the title is "Velmora" everywhere');
    assert.deepEqual(await page.evaluate(() => window.titlesSet), [], 'nothing sets another title');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
