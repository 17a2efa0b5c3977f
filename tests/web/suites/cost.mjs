// What the page costs a slow phone: the longest task of start-up and the main thread's share on
// the title screen and on a still board, each on a CPU slowed 4 times (about a mid-range phone).
// Measured and printed with the other figures, never asserted against a time: the machines are
// shared.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage, figures } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, onScreen, hookAnswer } from '../support/game.mjs';

const kSlowdown = 4;
const kRounds = 3;

// "median (smallest .. largest)" of numbers.
function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], max: sorted[sorted.length - 1] };
}

// How many turns the game's frame loop has run (animation frames and wakes from a sleep).
async function loopTurns(page) {
  const loop = await hookAnswer(page, 'velmoraTestFrameLoop');
  return loop.animationFrames + loop.timerWakes;
}

// The main thread's busy share (its tasks' time over the wall time), the frames drawn a second and
// the frame loop's turns a second, over `milliseconds`.
async function mainThreadShare(page, cdp, milliseconds) {
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((metric) => [metric.name, metric.value]));
  const before = await metrics();
  const framesBefore = await page.evaluate(() => window.velmoraFramesDrawn);
  const turnsBefore = await loopTurns(page);
  await page.waitForTimeout(milliseconds);
  const after = await metrics();
  const frames = (await page.evaluate(() => window.velmoraFramesDrawn)) - framesBefore;
  const turns = (await loopTurns(page)) - turnsBefore;
  const wall = after.Timestamp - before.Timestamp;
  return { busyPercent: Math.round((after.TaskDuration - before.TaskDuration) / wall * 1000) / 10,
           framesPerSecond: Math.round(frames / wall * 10) / 10,
           loopTurnsPerSecond: Math.round(turns / wall * 10) / 10 };
}

// A fresh page on a slowed CPU from its first byte: its long tasks until a second after the first
// frame, then the main thread on the screen it opens with.
async function slowedRun(address, settle) {
  const { context, page, problems } = await newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowdown });
  await cdp.send('Performance.enable');
  await page.addInitScript(() => {
    window.velmoraLongTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.velmoraLongTasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask', buffered: true });
  });
  try {
    await page.goto(server.url + address);
    await waitForFirstFrame(page);
    await page.waitForTimeout(1000);
    const tasks = await page.evaluate(() => window.velmoraLongTasks);
    await settle(page);
    const share = await mainThreadShare(page, cdp, 3000);
    assert.deepEqual(problems, [], 'no page errors');
    return { longestTaskMs: Math.max(0, ...tasks), longTasks: tasks.length, ...share };
  } finally {
    await context.close();
  }
}

test(`start-up, the title screen and a still board on a CPU slowed ${kSlowdown} times`, { skip }, async () => {
  const titles = [];
  const boards = [];
  for (let round = 0; round < kRounds; ++round) {
    titles.push(await slowedRun('index.html', (page) => waitForState(page, 'the title screen', onScreen('MainScreen'))));
    boards.push(await slowedRun('index.html?level=1', (page) => waitForState(page, 'the board at rest',
      (s) => s.board !== null && s.popups.length === 0 && !s.transition).then(() => page.waitForTimeout(1000))));
  }
  figures.cpuSlowed4x = {
    rounds: kRounds,
    startupLongestTaskMs: spread(titles.map((run) => run.longestTaskMs)),
    startupLongTasks: spread(titles.map((run) => run.longTasks)),
    titleBusyPercent: spread(titles.map((run) => run.busyPercent)),
    titleFramesPerSecond: spread(titles.map((run) => run.framesPerSecond)),
    stillBoardBusyPercent: spread(boards.map((run) => run.busyPercent)),
    stillBoardFramesPerSecond: spread(boards.map((run) => run.framesPerSecond)),
    // The still board's loop sleeps between its one-second callbacks.
    stillBoardLoopTurnsPerSecond: spread(boards.map((run) => run.loopTurnsPerSecond)),
  };
  // The title's snow moves: frames are drawn there, and none on the still board.
  assert.ok(titles.every((run) => run.framesPerSecond > 0), 'the title screen draws frames');
});
