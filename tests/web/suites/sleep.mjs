// A still board stops the page's frame loop: no animation frames, one wake a second for the
// board's clock, and input that comes while it sleeps finds the time slept already given to the
// game. What moves (a hint's pulse) brings the frames back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, tapBox, settled, centre, setPageHidden, hookAnswer }
  from '../support/game.mjs';

// What the frame loop has done since the launch (see velmoraTestFrameLoop).
async function frameLoop(page) {
  return hookAnswer(page, 'velmoraTestFrameLoop');
}

// The board's clock as the page shows it, read without waking the game.
async function clockOf(page) {
  return (await gameState(page)).board.clock;
}

// Resolves when the clock shows something other than `shown`; returns what it shows then.
async function nextClock(page, shown, timeout = 5000) {
  await page.waitForFunction((before) => {
    const pointer = Module._velmoraTestState();
    const state = JSON.parse(Module.UTF8ToString(pointer));
    Module._free(pointer);
    return state.board.clock !== before;
  }, shown, { polling: 10, timeout });
  return clockOf(page);
}

async function boardAtRest(address) {
  const opened = await newPage();
  await opened.page.goto(server.url + address);
  await waitForFirstFrame(opened.page);
  await waitForState(opened.page, 'the board at rest', (s) => s.board !== null && s.popups.length === 0 &&
                     !s.transition && Object.values(s.board.buttons).every(settled), 30000);
  // The help's closing and the last frames after it.
  await opened.page.waitForFunction(() => {
    const pointer = Module._velmoraTestFrameLoop();
    const loop = JSON.parse(Module.UTF8ToString(pointer));
    Module._free(pointer);
    return loop.sleeping;
  }, null, { timeout: 10000 });
  return opened;
}

test('a still board runs no animation frames, and steps once a second for its clock', { skip }, async () => {
  for (const mode of ['arcade', 'timer']) {
    const { context, page, problems } = await boardAtRest(`index.html?level=1${mode === 'timer' ? '&timer=1' : ''}`);
    const before = await frameLoop(page);
    const clockBefore = await clockOf(page);
    const started = Date.now();
    await page.waitForTimeout(5000);
    const after = await frameLoop(page);
    const seconds = (Date.now() - started) / 1000;
    const clockAfter = await clockOf(page);
    const what = `${mode}: ${JSON.stringify(before)} then ${JSON.stringify(after)} over ${seconds} s`;
    assert.ok(after.animationFrames - before.animationFrames <= 1, `no animation frames run (${what})`);
    const wakes = after.timerWakes - before.timerWakes;
    assert.ok(wakes >= Math.floor(seconds) - 1 && wakes <= Math.ceil(seconds) + 1,
              `the board's one-second callback wakes the loop once a second (${what})`);
    assert.equal(after.steps - before.steps, wakes + after.animationFrames - before.animationFrames,
                 `each wake is one frame step (${what})`);
    const toSeconds = (clock) => Number(clock.slice(0, 2)) * 60 + Number(clock.slice(3));
    if (mode === 'timer') {
      const ticked = toSeconds(clockAfter) - toSeconds(clockBefore);
      assert.ok(Math.abs(ticked - seconds) <= 1, `the clock keeps time while the loop sleeps: ${clockBefore} to ${
        clockAfter} in ${seconds} s`);
    } else {
      assert.equal(clockAfter, clockBefore, 'the arcade clock stands');
    }
    // Something that moves brings the frames back: the hint's pulsing highlights.
    const state = await gameState(page);
    const [x, y] = centre(state.board.buttons.hintButton);
    await page.touchscreen.tap(x, y);
    await page.waitForFunction((before) => {
      const pointer = Module._velmoraTestFrameLoop();
      const loop = JSON.parse(Module.UTF8ToString(pointer));
      Module._free(pointer);
      return loop.animationFrames - before > 20;
    }, after.animationFrames, { timeout: 10000 }).catch(() => {});
    const pulsing = await frameLoop(page);
    assert.ok(pulsing.animationFrames - after.animationFrames > 20 && !pulsing.sleeping,
              `a hint's pulse runs frames (${JSON.stringify(pulsing)})`);
    assert.deepEqual(problems, [], 'no page errors');
    await context.close();
  }
});

test('a touch on a sleeping board comes after the time slept: a pause keeps the clock in step', { skip },
     async () => {
  const { context, page, problems } = await boardAtRest('index.html?level=1&timer=1');
  // Just after a tick the loop sleeps for most of a second; the pause comes 0.7 s into it.
  const shown = await nextClock(page, await clockOf(page));
  await page.waitForTimeout(700);
  assert.equal((await frameLoop(page)).sleeping, true, 'the loop sleeps before the touch');
  const board = (await gameState(page)).board;
  await tapBox(page, 'touch', board.buttons.pauseButton.box);
  const paused = await waitForState(page, 'the pause popup', (s) => s.popups.join(',') === 'PauseScene');
  assert.equal(paused.board.clock, shown, 'the pause came before the next tick');
  // The paused board's clock stands still.
  await page.waitForTimeout(1500);
  assert.equal(await clockOf(page), shown, 'the clock stands while the board is paused');
  const resume = (await waitForState(page, 'the resume button settled',
                                     (s) => settled(s.screen.PauseScene.resumeButton))).screen.PauseScene.resumeButton;
  const resumed = Date.now();
  await tapBox(page, 'touch', resume.box);
  // The board resumes 0.3 s after the tap and had run 0.7 s of its second before the pause, so
  // the next tick comes about 0.6 s after the tap. Input handled before the time slept would take
  // a whole second or more: the pause would have lost those 0.7 s, and the resume's 0.3 s would
  // have run out at once in the time slept since the pause.
  await nextClock(page, shown);
  const untilTick = (Date.now() - resumed) / 1000;
  assert.ok(untilTick < 0.8, `the clock ticks ${untilTick} s after the resume tap (about 0.6 s expected)`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a sleeping board hidden stands still, and shown again ticks and sleeps as before', { skip }, async () => {
  const { context, page, problems } = await boardAtRest('index.html?level=1&timer=1');
  await setPageHidden(page, true);
  const hidden = await frameLoop(page);
  const clock = await clockOf(page);
  assert.equal(hidden.sleeping, false, 'a hidden page does not sleep: it is stopped');
  await page.waitForTimeout(2000);
  assert.deepEqual(await frameLoop(page), hidden, 'no frames and no wakes while hidden');
  assert.equal(await clockOf(page), clock, 'the clock stands while hidden');
  await setPageHidden(page, false);
  await nextClock(page, clock);
  await page.waitForTimeout(1500);
  const shown = await frameLoop(page);
  assert.ok(shown.timerWakes > hidden.timerWakes && shown.sleeping,
            `shown again, the board wakes for its clock and sleeps between (${JSON.stringify(shown)})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a canvas that lost its context is drawn again at once, even on a sleeping board', { skip }, async () => {
  const { context, page, problems } = await boardAtRest('index.html?level=1');
  const compare = () => hookAnswer(page, 'velmoraTestCompareWholeFrame');
  assert.equal((await compare()).differing, 0, 'the canvas shows the frame before');
  // What a restored context holds: nothing of the last frame.
  await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const drawing = canvas.getContext('2d');
    drawing.fillStyle = '#000';
    drawing.fillRect(0, 0, canvas.width, canvas.height);
    canvas.dispatchEvent(new Event('contextrestored'));
  });
  await page.waitForTimeout(300);
  const after = await compare();
  assert.equal(after.differing, 0, `the whole frame is drawn again (${JSON.stringify(after)})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
