// The browser's console: the game's log at debug level, warnings and errors for real trouble only.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame, waitForState, freePair, tapBox, centre } from '../support/game.mjs';

test('the game logs at debug level while it plays, and only trouble is a warning', { skip }, async () => {
  const { context, page, problems } = await newPage();
  const messages = [];
  page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  let state = await waitForState(page, 'the board ready', (s) => s.board && !s.board.touchLocked && s.popups.length === 0);
  const pair = freePair(state.board);
  assert.ok(pair, 'level 1 has a free pair');
  for (const card of pair) {
    await tapBox(page, 'touch', card.box);
    await page.waitForTimeout(150);
  }
  state = await waitForState(page, 'the pair gone', (s) => s.board.cardsLeft === state.board.cardsLeft - 2);
  // The page's console reaches the test a little after the game wrote to it.
  for (const end = Date.now() + 5000; !messages.some((m) => m.text.startsWith('remove = ')) && Date.now() < end;) {
    await page.waitForTimeout(50);
  }
  await page.waitForTimeout(300);

  const of = (type) => messages.filter((m) => m.type === type).map((m) => m.text);
  assert.deepEqual(of('warning'), [], 'no warnings while a level is played');
  assert.deepEqual(of('error'), [], 'no errors while a level is played');
  assert.ok(of('debug').some((text) => text.startsWith('remove = ')), 'the matched pair is in the debug log');
  assert.ok(of('debug').length > 20, `the game's log is at debug level (${of('debug').length} lines)`);

  // The rule itself, on lines of each kind the game and its runtime write.
  const levels = await page.evaluate(() => [
    "Couldn't load card_99.png: not found", 'remove = 2 - 3', 'CheckPossibleMoves = 12', 'Game Done',
    'Aborted(native code called abort())', 'RuntimeError: unreachable',
  ].map(velmoraConsole.levelOf));
  assert.deepEqual(levels, ['warn', 'debug', 'debug', 'debug', 'error', 'error']);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// The debug lines wait for a task of their own (a board writes some 150 as it is built): none is
// lost or moved, and a warning still comes at once, after the lines written before it.
test('the console keeps the order of the lines the game wrote, a warning after the lines before it', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const seen = await page.evaluate(() => new Promise((done) => {
    const lines = [];
    const kept = {};
    for (const level of ['debug', 'warn', 'error']) {
      kept[level] = console[level];
      console[level] = (text) => {
        if (String(text).startsWith('order ') || String(text).startsWith("Couldn't order")) lines.push(`${level} ${text}`);
      };
    }
    const written = [];
    for (let i = 0; i < 400; ++i) {
      velmoraConsole.line(`order ${i}`);
      if (i === 2) {
        written.push(lines.length);  // nothing yet: the debug lines wait
        velmoraConsole.line("Couldn't order 2");
        written.push(lines.length);  // the warning and the three lines before it
      }
    }
    const check = () => {
      if (lines.length < 401) return setTimeout(check, 10);
      Object.assign(console, kept);
      done({ written, lines });
    };
    check();
  }));
  assert.deepEqual(seen.written, [0, 4]);
  const expected = [];
  for (let i = 0; i < 400; ++i) {
    expected.push(`debug order ${i}`);
    if (i === 2) expected.push("warn Couldn't order 2");
  }
  assert.deepEqual(seen.lines, expected);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// A touch the browser cancels (the system took it: a gesture, an alert) cannot itself be cancelled:
// the page lets it through and the console stays clean; the game goes on taking touches.
test('a cancelled touch leaves the console clean and the next taps still play', { skip }, async () => {
  const { context, page, problems } = await newPage();
  const messages = [];
  page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  const state = await waitForState(page, 'the board ready',
                                   (s) => s.board && !s.board.touchLocked && s.popups.length === 0);
  const pair = freePair(state.board);
  const cdp = await context.newCDPSession(page);
  const [x, y] = centre(pair[0]);
  for (let i = 0; i < 3; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  }
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  for (const card of pair) {
    await tapBox(page, 'touch', card.box);
    await page.waitForTimeout(150);
  }
  await waitForState(page, 'the pair gone after the cancelled touches',
                     (s) => s.board.cardsLeft === state.board.cardsLeft - 2);
  const trouble = messages.filter((m) => m.type === 'error' || m.type === 'warning').map((m) => m.text);
  assert.deepEqual(trouble, [], 'no console error or warning for the cancelled touches');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
