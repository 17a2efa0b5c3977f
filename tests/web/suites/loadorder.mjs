// The order the page loads in: the title's share of the assets first, the rest behind the title,
// and a screen that needs the rest waiting for it in plain sight. The second package's answer is
// held here until the test lets it go.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForTitleFrame, gameState, waitForState, onScreen, popupClasses, tapBox, until, holdFrames, stepFrames }
  from '../support/game.mjs';

// A page with no service worker (the page's own requests are the ones held) whose request for
// game-rest.data waits for `release()`; `asked` settles when the page has made it. The page's
// warnings (a file the game could not read or draw) are kept in `warnings`.
async function pageWithTheRestHeld() {
  const opened = await newPage();
  await opened.context.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
  const warnings = [];
  opened.page.on('console', (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
  });
  let release;
  let restAsked;
  const held = new Promise((resolve) => { release = resolve; });
  const asked = new Promise((resolve) => { restAsked = resolve; });
  await opened.page.route('**/game-rest.data', async (route) => {
    restAsked();
    await held;
    await route.continue();
  });
  return { ...opened, warnings, release, asked };
}

const laterAssets = (page) => page.evaluate(() => ({ here: Module.velmoraLaterAssets.here,
                                                     ready: Module.velmoraLaterAssets.ready }));
const waitingShown = (page) => page.evaluate(() => !document.getElementById('waiting').hidden);
const spoken = (page) => page.$$eval('#announcer p', (lines) => lines.map((line) => line.textContent));

test('the title is drawn before the rest of the assets arrives; Play waits for them with a loading state, ' +
     'then the level select and a board open as always', { skip, timeout: 60000 }, async () => {
  const { context, page, problems, warnings, release, asked } = await pageWithTheRestHeld();
  try {
    await page.goto(server.url + 'index.html');
    await waitForTitleFrame(page);
    let state = await waitForState(page, 'the title screen', onScreen('MainScreen'));
    await asked;
    assert.deepEqual(await laterAssets(page), { here: false, ready: false },
                     'the title is on the screen and the rest is still on its way');

    // Everything the title does needs only the first package: a key shows the focus ring, a touch
    // switches the music off and on again (and unlocks the sound).
    await page.keyboard.press('ArrowRight');
    state = await waitForState(page, 'the title\'s focus moved', (s) => s.focus && s.focus.button);
    await tapBox(page, 'touch', state.screen.MainScreen.soundButton.box);
    state = await waitForState(page, 'the music switched off',
                              (s) => s.screen.MainScreen.soundButton.picture === 'btn_sound_off.png');
    await tapBox(page, 'touch', state.screen.MainScreen.soundButton.box);
    state = await waitForState(page, 'the music switched on',
                              (s) => s.screen.MainScreen.soundButton.picture === 'btn_sound_on.png');
    assert.equal((await page.evaluate(() => window.velmoraAudioState())).music, false,
                 'the title\'s music comes with the rest');
    assert.equal(await waitingShown(page), false, 'nothing on the title waits');

    // Play: taken at once, and the level select waits for its pictures with the loading state.
    state = await waitForState(page, 'the play button ready', (s) => s.screen.MainScreen.playButton.opacity === 255);
    await tapBox(page, 'mouse', state.screen.MainScreen.playButton.box);
    await page.waitForSelector('#waiting', { state: 'visible' });
    await holdFrames(page, true);
    await stepFrames(page, 120);
    state = await gameState(page);
    assert.equal(state.scene, 'MainScreen', 'still the title two seconds on, while the rest is held');
    assert.equal(state.screen.MainScreen.playButton.opacity, 254, 'the tap was taken: the button is pressed');
    assert.equal(await waitingShown(page), true);
    assert.equal((await spoken(page)).filter((line) => line === 'Loading…').length, 1, 'the wait is said once');
    await holdFrames(page, false);

    release();
    state = await waitForState(page, 'the level select once the rest is here', onScreen('LevelScreen'), 30000);
    assert.deepEqual(await laterAssets(page), { here: true, ready: true });
    assert.equal(await waitingShown(page), false, 'the loading state goes with the wait');
    assert.equal(state.screen.LevelScreen.levelButtons.length, 68);
    await until(page, () => window.velmoraAudioState().music);

    await tapBox(page, 'mouse', state.screen.LevelScreen.levelButtons[0]);
    state = await waitForState(page, 'level 1 with its help', (s) => onScreen('PlayAreaScene')(s) &&
                               popupClasses(s) === 'HintPopup');
    assert.ok(state.board.cards.length > 0, 'the board has its cards');
    assert.deepEqual(warnings, [], 'every file the screens read and drew was there');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});

test('a board the address asks for waits behind the loading bar for every asset', { skip, timeout: 60000 },
     async () => {
  const { context, page, problems, warnings, release, asked } = await pageWithTheRestHeld();
  try {
    await page.goto(server.url + 'index.html?level=3');
    await asked;
    // The first package and the code are here long before this: the page is still loading.
    await page.waitForFunction(() => typeof Module === 'object' && typeof Module._main === 'function');
    assert.equal(await page.evaluate(() => window.velmoraFirstFrameAt), undefined, 'no frame before the rest');
    assert.equal(await page.isVisible('#loading'), true, 'the loading bar stays');

    release();
    await waitForTitleFrame(page);
    const state = await waitForState(page, 'level 3\'s board with its help', (s) => onScreen('PlayAreaScene')(s) &&
                                     popupClasses(s) === 'HintPopup');
    assert.ok(state.board.cards.length > 0, 'the board has its cards');
    assert.equal(await page.isVisible('#loading'), false);
    assert.deepEqual(warnings, [], 'every file the board read and drew was there');
    assert.deepEqual(problems, [], 'no page errors');
  } finally {
    await context.close();
  }
});

test('the rest of the assets failing to arrive is asked for again, the title playing on', { skip, timeout: 60000 },
     async () => {
  const { context, page, problems } = await newPage();
  try {
    await context.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
    const warnings = [];
    page.on('console', (message) => {
      if (message.type() === 'warning') warnings.push(message.text());
    });
    let answers = 0;
    await page.route('**/game-rest.data', async (route) => {
      answers += 1;
      if (answers === 1) await route.fulfill({ status: 503, body: '' });
      else await route.continue();
    });
    await page.goto(server.url + 'index.html');
    await waitForTitleFrame(page);
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    await page.waitForFunction(() => Module.velmoraLaterAssets.ready, null, { timeout: 30000 });
    assert.equal(answers, 2, 'asked once more after the failure');
    assert.equal(warnings.length, 1, `the failure is one warning (${warnings})`);
    assert.match(warnings[0], /game-rest\.data.*answered 503; trying again in 1 s/);
    assert.equal((await gameState(page)).scene, 'MainScreen');
    assert.deepEqual(problems.filter((line) => !/status of 503/.test(line)), [], 'no page errors but the 503');
  } finally {
    await context.close();
  }
});
