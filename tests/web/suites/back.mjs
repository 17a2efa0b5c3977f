// The browser's Back button as the game's back key: nothing on a board or its popups, home from
// the level select, and on the title screen the browser goes back as it always would.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, onScreen, popupClasses, settled, tapBox } from '../support/game.mjs';

// Back as the player presses it; the page stays on its own address while the game takes it.
// Returns once the page has heard it: the test's own listener comes after the game's, so by then
// the game has taken the back key.
async function pressBack(page) {
  const heard = await page.evaluate(() => {
    if (window.backsHeard === undefined) {
      window.backsHeard = 0;
      window.addEventListener('popstate', () => ++window.backsHeard);
    }
    return window.backsHeard;
  });
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await page.waitForFunction((before) => window.backsHeard > before, heard, { timeout: 10000 });
}

async function stillOnTheGame(page, what) {
  assert.ok(page.url().startsWith(server.url + 'index.html'), `${what}: the page stays (${page.url()})`);
  assert.equal(await page.evaluate(() => history.state && history.state.velmora), 'velmora-game',
               `${what}: the page's own entry is back for the next Back`);
}

test('Back does nothing on a board and its popups', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=3');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the board ready', (s) => s.board && !s.board.touchLocked && s.popups.length === 0);
  const cards = state.board.cardsLeft;
  await pressBack(page);
  state = await waitForState(page, 'the board after Back', onScreen('PlayAreaScene'));
  assert.equal(popupClasses(state), '', 'no popup opened');
  assert.equal(state.board.cardsLeft, cards, 'the board is untouched');
  await stillOnTheGame(page, 'on the board');

  state = await waitForState(page, 'the pause button', (s) => settled(s.board.buttons.pauseButton));
  await tapBox(page, 'mouse', state.board.buttons.pauseButton.box);
  await waitForState(page, 'the pause popup', (s) => popupClasses(s) === 'PauseScene');
  await pressBack(page);
  state = await waitForState(page, 'the pause popup after Back', onScreen('PlayAreaScene'));
  assert.equal(popupClasses(state), 'PauseScene', 'the pause popup stays open');
  assert.equal(state.board.paused, true, 'and the board stays paused under it');
  await stillOnTheGame(page, 'on the pause popup');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('Back goes home from the level select, and leaves the page from the title screen', { skip }, async () => {
  const { context, page, problems } = await newPage();
  // The page to go back to, as when the player came to the game from elsewhere. Chromium asks for
  // its favicon, which the test server does not have.
  const notFound = [];
  page.on('response', (response) => { if (response.status() === 404) notFound.push(new URL(response.url()).pathname); });
  await page.goto(server.url + 'manifest.webmanifest');
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  await tapBox(page, 'mouse', state.screen.MainScreen.playButton.box);
  await waitForState(page, 'the level select', onScreen('LevelScreen'));
  await pressBack(page);
  await waitForState(page, 'the title screen after Back', onScreen('MainScreen'));
  await stillOnTheGame(page, 'home from the level select');

  await page.waitForTimeout(300);
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  await page.waitForURL(server.url + 'manifest.webmanifest', { timeout: 10000 });
  assert.ok(notFound.every((file) => file === '/favicon.ico'), `nothing else is missing (${notFound})`);
  assert.deepEqual(problems.filter((text) => !text.includes('404 (Not Found)')), [], 'no page errors');
  await context.close();
});
