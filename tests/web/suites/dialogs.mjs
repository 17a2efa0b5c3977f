// The page's own dialogs by keyboard alone: the rating prompt, a message box and the notices of a
// game open in another tab. Each is a named dialog that takes the focus, keeps the keys from the
// game beneath while it is open, and gives the focus back to the game when it goes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, gameState } from '../support/game.mjs';
import { withRole, focusedNode } from '../support/accessibility.mjs';

// The game's stored settings text with these integer keys (sorted), as the game writes it.
function settingsText(integers) {
  let text = 'velmora-settings 1\n';
  for (const key of Object.keys(integers).sort()) text += `i ${key} ${integers[key]}\n`;
  let hash = 2166136261;
  for (const byte of Buffer.from(text)) hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  return `${text}sum ${hash.toString(16).padStart(8, '0')}\n`;
}

// The stored value of a settings key, or undefined.
async function storedSetting(page, key) {
  const text = await page.evaluate(() => localStorage.getItem('velmora.settings') || '');
  const line = text.split('\n').find((l) => l.split(' ')[1] === key);
  return line === undefined ? undefined : Number(line.split(' ')[2]);
}

const canvasFocused = (page) => page.evaluate(() => document.activeElement === document.getElementById('canvas'));
const spokenCount = (page) => page.$$eval('#announcer p', (lines) => lines.length);

// What the game has heard of the keys: whether its focus ring shows (the first key shows it) and
// where its focus rests.
async function gameKeys(page) {
  const state = await gameState(page);
  return JSON.stringify(state.focus);
}

// Checks the dialog in front: its role and name, and the button that has the focus.
async function assertDialog(page, role, name, focusedButton) {
  const dialogs = await withRole(page, role);
  assert.deepEqual(dialogs.map((d) => d.name), [name], `one ${role} named "${name}"`);
  const focused = await focusedNode(page);
  assert.deepEqual([focused?.role, focused?.name], ['button', focusedButton], 'its button has the focus');
}

// The rating prompt on a launch that is due for it (the tenth, long after the first), answered by
// keys alone; each answer is stored as a tap on its button would store it.
const ratingAnswers = [
  { keys: ['Escape'], says: 'Escape asks again later', done: undefined, remindAt: 13, opened: 0 },
  { keys: ['Tab', 'Enter'], says: 'Return on "Remind Me Later"', done: undefined, remindAt: 13, opened: 0 },
  { keys: ['Tab', 'Tab', 'Space'], says: 'Space on "No Thanks!"', done: 1, remindAt: undefined, opened: 0 },
  { keys: ['Enter'], says: 'Return on "Rate it Now"', done: 1, remindAt: undefined, opened: 1 },
];
for (const answer of ratingAnswers) {
  test(`the rating prompt by keyboard: ${answer.says}`, { skip }, async () => {
    const { context, page, problems } = await newPage();
    try {
      await context.addInitScript((stored) => {
        window.opened = [];
        window.open = (url) => { window.opened.push(url); return null; };
        localStorage.setItem('velmora.settings', stored);
      }, settingsText({ RatingPromptFirstLaunchMinute: 1, RatingPromptLaunches: 9 }));
      await page.goto(server.url + 'index.html');
      await waitForFirstFrame(page);
      await page.waitForSelector('dialog.velmora-rating[open]');
      await assertDialog(page, 'dialog', 'Velmora', 'Rate it Now');
      const heard = await gameKeys(page);
      const spoken = await spokenCount(page);

      for (const key of answer.keys.slice(0, -1)) await page.keyboard.press(key);
      assert.equal(await page.locator('dialog.velmora-rating[open]').count(), 1, 'the prompt stays up');
      assert.equal(await gameKeys(page), heard, 'the game beneath hears none of the keys');
      assert.equal(await spokenCount(page), spoken, 'and says nothing');
      await page.keyboard.press(answer.keys.at(-1));

      assert.equal(await page.locator('dialog.velmora-rating').count(), 0, 'the prompt goes');
      assert.equal(await canvasFocused(page), true, 'the game has the focus again');
      assert.equal((await focusedNode(page))?.role, 'application');
      assert.equal(await storedSetting(page, 'RatingPromptDone'), answer.done, 'done for good or not');
      assert.equal(await storedSetting(page, 'RatingPromptRemindAtLaunch'), answer.remindAt, 'asked again later or not');
      assert.equal(await page.evaluate(() => window.opened.length), answer.opened, 'the store page opened or not');
      assert.equal(await gameKeys(page), heard, 'the key that answered is not the game\'s');
      await page.keyboard.press('Tab');
      assert.equal((await gameState(page)).focus.shown, true, 'the next key is the game\'s');
      assert.deepEqual(problems, [], 'no page errors');
    } finally {
      await context.close();
    }
  });
}

test('a message box by keyboard: Return, Space and Escape each close it and give the game the focus',
     { skip }, async () => {
  const { context, page, problems } = await newPage();
  try {
    await page.goto(server.url + 'index.html');
    await waitForFirstFrame(page);
    const heard = await gameKeys(page);
    for (const key of ['Enter', 'Space', 'Escape']) {
      await page.evaluate(() => Module._velmoraTestShowMessage());
      await page.waitForSelector('dialog.velmora-message[open]');
      await assertDialog(page, 'dialog', 'Velmora', 'OK');
      await page.keyboard.press(key);
      assert.equal(await page.locator('dialog.velmora-message').count(), 0, `${key} closes it`);
      assert.equal(await canvasFocused(page), true, `after ${key} the game has the focus`);
      assert.equal(await gameKeys(page), heard, `the game hears nothing of ${key}`);
    }
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});

test('the notices of a game open in another tab by keyboard: Escape keeps them, Return and Space play here',
     { skip }, async () => {
  const { context, page: first, problems } = await newPage();
  try {
    await first.goto(server.url + 'index.html');
    await waitForFirstFrame(first);
    assert.equal(await canvasFocused(first), true, 'a tab that plays gives the game the focus');

    const second = await context.newPage();
    await second.goto(server.url + 'index.html');
    await second.waitForSelector('#tab-notice[open]');
    await assertDialog(second, 'alertdialog', 'Velmora is open in another tab.', 'Play here');
    await second.keyboard.press('Escape');
    assert.equal(await second.locator('#tab-notice[open]').count(), 1, 'Escape leaves the notice up');
    await assertDialog(second, 'alertdialog', 'Velmora is open in another tab.', 'Play here');
    await second.keyboard.press('Enter');
    await waitForFirstFrame(second);
    assert.equal(await second.locator('#tab-notice').count(), 0, 'the notice goes when this tab plays');
    assert.equal(await canvasFocused(second), true, 'and the game has the focus');

    await first.bringToFront();
    await first.waitForSelector('#tab-notice[open]');
    await assertDialog(first, 'alertdialog', 'Velmora is now being played in another tab.', 'Play here');
    await first.keyboard.press('Escape');
    assert.equal(await first.locator('#tab-notice[open]').count(), 1, 'Escape leaves this notice up too');
    const reloaded = first.waitForEvent('load');
    await first.keyboard.press('Space');
    await reloaded;
    await waitForFirstFrame(first);
    assert.equal(await canvasFocused(first), true, 'the first tab plays again, the game with the focus');
    await second.waitForSelector('#tab-notice[open]');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});
