// The page as a keyboard and screen-reader user meets it: the loading bar and what is said while
// the game loads, the canvas with the focus and a label that says how to play and how to leave,
// Tab out of the game, and the tab's title on every screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, onScreen, settled, tapBox } from '../support/game.mjs';
import { accessibilityTree, withRole, focusedNode } from '../support/accessibility.mjs';

const spoken = (page) => page.$$eval('#announcer p', (lines) => lines.map((line) => line.textContent));
const canvasFocused = (page) => page.evaluate(() => document.activeElement === document.getElementById('canvas'));
const focusText = (state) => JSON.stringify(state.focus);

test('loading is a progress bar in the main landmark, said once as it starts and once when the game is ready',
     { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    // No service worker: the page's own request for the asset package is the one held here.
    await context.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/game.data', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => [...document.querySelectorAll('#announcer p')]
      .some((line) => line.textContent === 'Loading Velmora'));

    const bars = await withRole(page, 'progressbar');
    assert.equal(bars.length, 1, 'one progress bar while the game loads');
    assert.equal(bars[0].name, 'Loading Velmora');
    assert.ok(bars[0].ancestors.includes('main'), `the bar is inside the main landmark (${bars[0].ancestors})`);

    release();
    await waitForFirstFrame(page);
    assert.equal(await page.evaluate(() => document.getElementById('bar').getAttribute('aria-valuenow')), '100',
                 'the bar says it filled');
    assert.deepEqual(await withRole(page, 'progressbar'), [], 'the bar goes with the loading screen');
    const lines = await spoken(page);
    assert.equal(lines.filter((line) => line === 'Loading Velmora').length, 1, `loading is said once (${lines})`);
    assert.equal(lines.filter((line) => line === 'Velmora is ready').length, 1, `ready is said once (${lines})`);
    assert.deepEqual(lines.slice(0, 2), ['Loading Velmora', 'Velmora is ready'],
                     'in that order, before the first screen\'s own line');
    assert.ok(lines.length > 2, `the first screen's own line follows (${lines})`);
    assert.equal(lines.filter((line) => line.startsWith('Loading…')).length, 0, 'the steps of the bar are not said');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});

test('the canvas has the focus from the load on, says how to play and how to leave, and Tab can leave it',
     { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    await page.goto(server.url + 'index.html');
    await waitForFirstFrame(page);
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    const game = (await accessibilityTree(page)).filter((node) => node.role === 'application');
    assert.equal(game.length, 1, 'the game is one application');
    assert.ok(game[0].ancestors.includes('main'), 'inside the main landmark');
    assert.equal(game[0].properties.focused, true, 'with the focus before any key');
    for (const part of ['Arrow keys and Tab move', 'Return or Space picks', 'Back goes back',
                        'Tab past the last button, or Shift Tab before the first, leaves the game']) {
      assert.ok(game[0].name.includes(part), `the label says "${part}" (${game[0].name})`);
    }

    // Whether the browser may move its focus on for each Tab (the page's key handler ran first).
    await page.evaluate(() => {
      window.tabsLetThrough = [];
      window.addEventListener('keydown', (event) => {
        if (event.key === 'Tab') window.tabsLetThrough.push(!event.defaultPrevented);
      });
    });
    const letThrough = () => page.evaluate(() => window.tabsLetThrough.splice(0));

    // Tab walks the title screen's buttons, then leaves the game, which comes round to its first.
    const visited = [];
    for (let i = 0; i < 20 && (await canvasFocused(page)); ++i) {
      visited.push((await gameState(page)).focus.button);
      await page.keyboard.press('Tab');
    }
    assert.equal(await canvasFocused(page), false, 'Tab past the last button leaves the canvas');
    assert.deepEqual(await letThrough(), [...visited.map(() => false).slice(1), true],
                     'the browser moves its focus on for the last Tab only');
    assert.notEqual((await focusedNode(page))?.role, 'application', 'the game no longer has the focus');
    assert.equal(new Set(visited).size, visited.length, `each button once (${visited})`);
    assert.ok(visited.length >= 4, `Tab went through the title screen's buttons first (${visited})`);
    const outside = await gameState(page);
    assert.ok(visited.includes(outside.focus.button), `the game's focus is on one of them (${outside.focus.button})`);

    // Tab comes back in: the browser's Tab, which gives the game the focus and does not act in it.
    await page.keyboard.press('Tab');
    assert.equal(await canvasFocused(page), true, 'Tab comes back into the game');
    assert.equal(focusText(await gameState(page)), focusText(outside), 'the Tab that came in is not the game\'s');
    await page.keyboard.press('Tab');
    assert.notEqual(focusText(await gameState(page)), focusText(outside), 'the next Tab is');
    // Shift-Tab before the first button leaves the other way (where the browser's focus then
    // goes is the browser's: a headless one may bring it straight back), the game coming round
    // to its last button.
    await letThrough();
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await letThrough(), [false, true], 'the browser moves its focus on for the second');
    assert.equal((await gameState(page)).focus.button, visited.at(-1), 'the game is on its last button');

    // A touch gives the focus to the game too (its own touch handlers keep the browser from it).
    await page.evaluate(() => document.activeElement.blur());
    assert.equal(await canvasFocused(page), false);
    await tapBox(page, 'touch', [2, 2, 1, 1]);
    assert.equal(await canvasFocused(page), true, 'a touch on the game gives it the focus');
    await page.evaluate(() => document.activeElement.blur());
    const spokenBefore = (await spoken(page)).length;
    await page.keyboard.press('ArrowLeft');
    assert.equal(await canvasFocused(page), true, 'so does a key');
    assert.ok((await spoken(page)).length > spokenBefore, 'which the game hears');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});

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
    await waitForState(page, 'the pause popup', (s) => s.popups.includes('PauseScene') &&
                       settled(s.screen.PauseScene.resumeButton));
    await look('pause popup');
    await page.keyboard.press('Enter');
    await waitForState(page, 'the board again', (s) => s.popups.length === 0 && !s.board.paused &&
                       settled(s.board.buttons.hintButton));
    // A hint paid with the first 100 coins, then the coin popup for the next.
    await page.keyboard.press('h');
    await waitForState(page, 'the hint paid for', (s) => s.settings.TotaleCoins === 0 &&
                       settled(s.board.buttons.hintButton));
    await page.keyboard.press('h');
    await waitForState(page, 'the coin popup', (s) => s.popups.includes('CoinScene'));
    await look('coin popup');
    assert.deepEqual(titles.filter(([, title]) => title !== 'Velmora'), [], 'the title is "Velmora" everywhere');
    assert.deepEqual(await page.evaluate(() => window.titlesSet), [], 'nothing sets another title');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
