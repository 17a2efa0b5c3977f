// Play without a pointer: level 43 from the title screen to the level-complete popup and home again
// with keys alone, what the live region says on the way, and an accessibility scan of the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import { skip, server, newPage, outputFolder } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, onScreen, freePair, settled, popupClasses } from '../support/game.mjs';

const require = createRequire(import.meta.url);
const level = 43;

// The lines the page's live region holds now.
const spoken = (page) => page.$$eval('#announcer p', (lines) => lines.map((line) => line.textContent));

// Presses `key` until `done(state)` holds, `pause` ms after each press.
async function pressUntil(page, what, done, key, pause = 0, limit = 200) {
  let state = await gameState(page);
  for (let i = 0; i < limit && !done(state); ++i) {
    await page.keyboard.press(key);
    if (pause) await page.waitForTimeout(pause);
    state = await gameState(page);
  }
  assert.ok(done(state), `pressing ${key} never reached ${what}`);
  return state;
}

// The level select stands still: its page has ended its slide and the page button its pulse.
const pageStill = (state) => state.screen.LevelScreen.pageLayer.actions === 0 &&
                             settled(state.screen.LevelScreen.nextPageButton);

// Presses the right arrow on the level select until `done(state)` holds, each press once the
// previous one has moved the focus and the page stands still again.
async function turnPagesUntil(page, what, done, limit = 200) {
  let state = await gameState(page);
  for (let i = 0; i < limit && !done(state); ++i) {
    const before = state.focus.level;
    await page.keyboard.press('ArrowRight');
    state = await waitForState(page, `the focus past level ${before} and the page still`,
                               (s) => s.focus.level !== before && pageStill(s), 5000);
  }
  assert.ok(done(state), `pressing ArrowRight never reached ${what}`);
  return state;
}

const sameCell = (focus, card) => focus?.card?.[0] === card.layer && focus.card[1] === card.row &&
                                  focus.card[2] === card.column;
const boxCentre = (card) => [card.box[0] + card.box[2] / 2, card.box[1] + card.box[3] / 2];

// The arrows towards the card while they bring the focus nearer, then Tab.
async function focusCard(page, target) {
  const tried = new Set();
  let state = await gameState(page);
  while (!sameCell(state.focus, target) && state.focus?.card) {
    const from = state.board.cards.find((card) => sameCell(state.focus, card));
    const [fx, fy] = boxCentre(from);
    const [tx, ty] = boxCentre(target);
    const dx = tx - fx;
    const dy = ty - fy;
    const key = Math.abs(dx) >= Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
                                             : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    const step = `${state.focus.card}:${key}`;
    if (tried.has(step)) break;
    tried.add(step);
    await page.keyboard.press(key);
    state = await gameState(page);
  }
  if (!sameCell(state.focus, target)) {
    await pressUntil(page, `the card ${target.layer},${target.row},${target.column}`,
                     (s) => sameCell(s.focus, target), 'Tab');
  }
}

test('level 43 by keyboard from the title to the level-complete popup and home, read out by the live region',
     { skip, timeout: 180000 }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
  assert.equal(state.focus.button, 'playButton', 'the title screen starts on its play button');
  const canvas = await page.$eval('#canvas', (c) => ({ role: c.getAttribute('role'), label: c.ariaLabel }));
  assert.equal(canvas.role, 'application');
  assert.ok(canvas.label.length > 0, 'the canvas has a label');

  await page.keyboard.press('Enter');
  state = await waitForState(page, 'the level select', onScreen('LevelScreen'), 10000);
  assert.equal(state.focus.level, 1, 'the level select starts on the current level');
  state = await turnPagesUntil(page, 'page 11', (s) => s.focus.level >= 41);
  state = await pressUntil(page, `level ${level}`, (s) => s.focus.level === level,
                           state.focus.level % 2 === 1 ? 'ArrowDown' : 'ArrowLeft', 100, 4);
  await page.keyboard.press('Enter');
  state = await waitForState(page, 'the first board with its help', (s) => onScreen('PlayAreaScene')(s) &&
                             s.popups.length === 1 && s.focus?.button === 'closeButton', 10000);
  // The close button takes no press while it still pulses in.
  await waitForState(page, 'the help\'s close button settled', (s) => settled(s.screen.HintPopup.closeButton));
  await page.keyboard.press('Space');
  state = await waitForState(page, 'the help closed', (s) => s.popups.length === 0 && s.focus?.card, 5000);
  const coinsBefore = state.settings.TotaleCoins;
  const cards = state.board.cardsLeft;

  let firstPair = null;
  let firstPick = null;
  while (state.board.cardsLeft > 0) {
    const pair = freePair(state.board);
    assert.ok(pair, `a free pair with ${state.board.cardsLeft} cards left`);
    for (const card of pair) {
      await focusCard(page, card);
      await page.keyboard.press('Enter');
      if (!firstPick) {
        // Read before the walk to the second card: that walk may say more lines than the live
        // region keeps.
        await page.waitForFunction(() => [...document.querySelectorAll('#announcer p')]
          .some((line) => line.textContent.startsWith('Picked ')), null, { timeout: 5000 }).catch(() => {});
        firstPick = await spoken(page);
      }
    }
    const left = state.board.cardsLeft - 2;
    // Two cards left on one stack leave together (only one of them can ever be free).
    state = await waitForState(page, `${left} cards left`, (s) => s.board.cardsLeft <= left, 5000);
    if (!firstPair) firstPair = await spoken(page);
    if (state.board.cardsLeft > 0) {
      state = await waitForState(page, 'the board taking keys again', (s) => !s.board.touchLocked, 5000);
    }
  }
  assert.ok(firstPick.some((line) => line.startsWith('Picked ')), `a pick is said (${firstPick})`);
  assert.ok(firstPair.includes(`Matched. ${cards - 2} tiles left`), `the match is said (${firstPair})`);

  state = await waitForState(page, 'the level-complete popup',
                             (s) => s.popups.includes('GameOverScene'), 5000);
  assert.equal(state.settings.TotaleCoins, coinsBefore + 300, 'an arcade level pays 300, as by touch');
  assert.equal(await page.title(), 'Velmora', 'the tab keeps its title over the level-complete popup');
  const completeLine = `Level complete. You earned 300 coins, ${coinsBefore + 300} in all. Next level, button`;
  await page.waitForFunction((line) => [...document.querySelectorAll('#announcer p')]
    .some((p) => p.textContent === line), completeLine, { timeout: 5000 }).catch(() => {});
  const end = await spoken(page);
  assert.equal(end.filter((line) => line === completeLine).length, 1, `the level's end is said once (${end})`);
  assert.ok(end.includes('Matched. No tiles left'), `the last match is said (${end})`);

  await pressUntil(page, 'the levels button', (s) => s.focus?.button === 'levelsButton', 'Tab');
  await page.keyboard.press('Enter');
  await waitForState(page, 'the level select again', onScreen('LevelScreen'), 10000);
  await pressUntil(page, 'the home button', (s) => s.focus?.button === 'homeButton', 'Tab');
  await page.keyboard.press('Enter');
  state = await waitForState(page, 'the title screen again', onScreen('MainScreen'), 10000);
  assert.equal(state.focus.button, 'playButton');
  fs.mkdirSync(outputFolder, { recursive: true });
  await page.screenshot({ path: `${outputFolder}/keyboard-title.png` });
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// Waits until the live region holds a line that `matches` accepts (a string: equal); returns it.
async function heard(page, what, matches) {
  const check = typeof matches === 'string' ? { text: matches } : { source: matches.source };
  const line = await page.waitForFunction((c) => [...document.querySelectorAll('#announcer p')]
    .map((p) => p.textContent).reverse()
    .find((text) => (c.text !== undefined ? text === c.text : new RegExp(c.source).test(text))),
  check, { timeout: 5000 }).then((handle) => handle.jsonValue()).catch(() => null);
  assert.ok(line, `the live region says ${what} (${await spoken(page)})`);
  return line;
}

test('the live region answers I, L, the help, the hint, a resting shuffle and a blocked card', { skip, timeout: 60000 },
     async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the board taking keys', (s) => s.popups.length === 0 && s.focus?.card);
  const coins = state.settings.TotaleCoins;

  await page.keyboard.press('i');
  await heard(page, 'the tiles left and the coins',
              `Level 1, arcade mode. ${state.board.cardsLeft} tiles left. ${coins} coins`);

  await page.keyboard.press('F1');
  state = await waitForState(page, 'the help opened by F1', (s) => popupClasses(s) === 'HintPopup' &&
                             settled(s.screen.HintPopup.closeButton), 5000);
  await heard(page, 'the help\'s text and its button', /^How to play\. .*\. Close, button$/);
  await heard(page, 'the keys', /^Keys: the arrows and Tab move, .*L where the focus is, I tiles, time and coins/);
  await page.keyboard.press('Enter');
  await waitForState(page, 'the help closed', (s) => s.popups.length === 0, 5000);

  await page.keyboard.press('h');
  await heard(page, 'the hint with where its cards lie',
              new RegExp(`^Hint: .+, row \\d, column \\d+, and .+, row \\d, column \\d+\\. ${coins - 100} coins left$`));
  state = await waitForState(page, 'the focus on the hint\'s first card', (s) => {
    const first = s.board.cards.find((card) => card.highlight === 1);
    return first && sameCell(s.focus, first);
  }, 5000);
  const hinted = state.board.cards.find((card) => card.highlight === 1);
  await page.keyboard.press('l');
  await heard(page, 'where the focused card lies',
              new RegExp(`, free, (.+ layer, |layer \\d, )?row ${hinted.row + 1}, column ${hinted.column + 1}$`));

  await page.keyboard.press('s');
  await heard(page, 'the re-deal', 'Tiles re-dealt');
  await waitForState(page, 'the shuffle button settled', (s) => settled(s.board.buttons.shuffleButton), 5000);
  await page.keyboard.press('s');
  await heard(page, 'the shuffle resting', /^Shuffle is cooling down, ready in \d+ seconds$/);

  state = await gameState(page);
  const blocked = state.board.cards.find((card) => card.inGrid && card.overlay && card.visible);
  assert.ok(blocked, 'level 1 has a blocked card');
  await pressUntil(page, 'a blocked card', (s) => s.board.cards.some((card) => sameCell(s.focus, card) &&
                   card.inGrid && card.overlay), 'Tab');
  await page.keyboard.press('Enter');
  await heard(page, 'why a blocked card is not picked', /^.+, blocked$/);
  assert.equal((await gameState(page)).board.pickCount, 0, 'nothing was picked');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('the page passes an axe-core accessibility scan on the title screen and on a board', { skip }, async () => {
  const { context, page, problems } = await newPage();
  for (const address of ['index.html', 'index.html?level=1']) {
    await page.goto(server.url + address);
    await waitForFirstFrame(page);
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const result = await page.evaluate(() => window.axe.run(document));
    const found = result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(' ')})`);
    assert.deepEqual(found, [], `no accessibility violations on ${address}`);
  }
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
