// Browser tests of the view: the page's canvas on the landscape surface the game chose, for the
// viewports of phones, tablets and desktops, a rotation in the middle of a board both ways, the
// portrait hint (on a phone only), the safe area, pinch zoom on the letterbox but not on the game,
// taps that reach every heads-up button after each change, and a page that does not move when the
// game starts drawing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import fs from 'node:fs';
import { skip, server, newPage, figures, outputFolder } from '../support/browser.mjs';
import { gameState, waitForState, onScreen, popupClasses, settled, freePair } from '../support/game.mjs';

// The letterbox colour of the page around the game.
const kLetterbox = [0x10, 0x24, 0x1c];
// What the pictures' shape allows (the screens squeeze a 1024 x 768 layout to 0.8 across).
const stretchOf = (rect) => (rect.width / 1024 * 0.8) / (rect.height / 768);

// Where the canvas sits in the page (CSS pixels) and its backing store.
const canvasPlace = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  const hint = document.getElementById('turn-hint');
  const h = hint.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height, pixels: [c.width, c.height],
           viewport: [innerWidth, innerHeight],
           hint: { shown: !hint.hidden && h.height > 0, text: hint.textContent, bottom: h.bottom, top: h.top } };
});

// A tap at the centre of a box in canvas pixels, wherever the canvas sits in the page.
async function tap(page, box, input = 'touch') {
  const place = await canvasPlace(page);
  const ratio = place.pixels[0] / place.width;
  const x = place.x + (box[0] + box[2] / 2) / ratio;
  const y = place.y + (box[1] + box[3] / 2) / ratio;
  if (input === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// The colour of the page at (x, y) in CSS pixels.
async function colourAt(page, x, y) {
  const png = await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } });
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const context = new OffscreenCanvas(1, 1).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, png.toString('base64'));
}
const isLetterbox = (colour) => colour.every((v, i) => Math.abs(v - kLetterbox[i]) <= 2);

// The canvas keeps the pictures' shape, fills the viewport one way, lies wholly in it, matches
// the view's frame, and the bands around it are the letterbox; a portrait page shows the hint
// in the band above the game.
async function checkPlace(page, what) {
  const place = await canvasPlace(page);
  const state = await gameState(page);
  const [vw, vh] = place.viewport;
  const label = `${what}: canvas ${place.width} x ${place.height} at ${place.x}, ${place.y} in ${vw} x ${vh}`;
  assert.ok(Math.abs(stretchOf(place) - 1) <= 0.1, `${label}: pictures within 10 % of their shape`);
  assert.ok(place.x >= 0 && place.y >= 0 && place.x + place.width <= vw && place.y + place.height <= vh,
            `${label}: wholly on screen`);
  assert.ok(Math.abs(place.width - vw) <= 1 || Math.abs(place.height - vh) <= 1, `${label}: as large as fits`);
  assert.ok(Math.abs(place.x - (vw - place.x - place.width)) <= 1 &&
            Math.abs(place.y - (vh - place.y - place.height)) <= 1, `${label}: centred`);
  assert.deepEqual(state.window, place.pixels, `${label}: the view's frame is the canvas`);
  if (place.x >= 2) assert.ok(isLetterbox(await colourAt(page, place.x / 2, vh / 2)), `${label}: letterbox left`);
  if (place.y >= 2) assert.ok(isLetterbox(await colourAt(page, vw / 2, place.y / 2)), `${label}: letterbox above`);
  assert.ok(!isLetterbox(await colourAt(page, place.x + 2, place.y + place.height - 3)),
            `${label}: the game draws to its surface's corner`);
  const portrait = vh > vw;
  assert.equal(place.hint.shown, portrait, `${label}: on a touch screen the hint to turn it shows only in portrait`);
  if (portrait) {
    assert.equal(place.hint.text, 'Turn your phone for a bigger board');
    assert.ok(place.hint.bottom <= place.y + 0.5, `${label}: the hint sits above the game`);
  }
  return { viewport: `${vw}x${vh}`, canvas: [place.x, place.y, place.width, place.height],
           pictures: Number(stretchOf(place).toFixed(3)) };
}

// Every button on the screen and its popups, in CSS pixels, into `sizes` by owner and name.
async function noteButtons(page, sizes) {
  const place = await canvasPlace(page);
  const ratio = place.pixels[0] / place.width;
  const state = await gameState(page);
  const add = (owner, members) => {
    for (const [name, button] of Object.entries(members || {})) {
      if (!name.endsWith('Button') || !button.box || button.visible === false || button.opacity === 0) continue;
      sizes[`${owner}.${name}`] = [Number((button.box[2] / ratio).toFixed(1)),
                                   Number((button.box[3] / ratio).toFixed(1))];
    }
  };
  for (const [owner, members] of Object.entries(state.screen)) add(owner, members);
  if (state.board) add('PlayAreaScene', state.board.buttons);
  const levels = state.screen.LevelScreen?.levelButtons;
  if (levels) {
    const box = levels[0];
    sizes['LevelScreen.levelButton'] = [Number((box[2] / ratio).toFixed(1)), Number((box[3] / ratio).toFixed(1))];
  }
}

// Taps each heads-up button at its centre and sees it answer: the shuffle starts its cool-down,
// the hint takes 100 coins (and with none left opens the coin popup), help and pause open their
// popups (closed again by tap), and the menu goes to the level select.
async function tapEveryHeadsUpButton(page, what, sizes) {
  let state = await waitForState(page, `${what}: the board ready`,
                                 (s) => s.board && s.popups.length === 0 && !s.board.paused && !s.board.touchLocked &&
                                        Object.values(s.board.buttons).every(settled));
  await tap(page, state.board.buttons.shuffleButton.box);
  await waitForState(page, `${what}: the shuffle button cooling down`,
                     (s) => s.board.buttons.shuffleButton.opacity < 255);

  const coins = state.settings.TotaleCoins;
  assert.ok(coins >= 100, `${what}: a hint can be paid for (${coins} coins)`);
  await tap(page, state.board.buttons.hintButton.box);
  state = await waitForState(page, `${what}: the hint paid for`,
                             (s) => s.settings.TotaleCoins === coins - 100 && settled(s.board.buttons.hintButton));
  if (state.settings.TotaleCoins < 100) {
    await tap(page, state.board.buttons.hintButton.box);
    state = await waitForState(page, `${what}: the coin popup`,
                               (s) => popupClasses(s) === 'CoinScene' && settled(s.screen[s.popups[0]].closeButton));
    if (sizes) await noteButtons(page, sizes);
    await tap(page, state.screen[state.popups[0]].closeButton.box);
    state = await waitForState(page, `${what}: the coin popup closed`, (s) => s.popups.length === 0 && !s.board.paused);
  }

  state = await waitForState(page, `${what}: the help button`, (s) => settled(s.board.buttons.helpButton));
  await tap(page, state.board.buttons.helpButton.box);
  state = await waitForState(page, `${what}: the help popup`,
                             (s) => popupClasses(s) === 'HintPopup' && settled(s.screen[s.popups[0]].closeButton));
  await tap(page, state.screen[state.popups[0]].closeButton.box);
  state = await waitForState(page, `${what}: the help closed`, (s) => s.popups.length === 0 && !s.board.paused);

  state = await waitForState(page, `${what}: the pause button`, (s) => settled(s.board.buttons.pauseButton));
  await tap(page, state.board.buttons.pauseButton.box);
  state = await waitForState(page, `${what}: the pause popup`,
                             (s) => popupClasses(s) === 'PauseScene' && settled(s.screen.PauseScene.resumeButton));
  if (sizes) await noteButtons(page, sizes);
  await tap(page, state.screen.PauseScene.resumeButton.box);
  state = await waitForState(page, `${what}: resumed`, (s) => s.popups.length === 0 && !s.board.paused);

  state = await waitForState(page, `${what}: the menu button`, (s) => settled(s.board.buttons.menuButton));
  await tap(page, state.board.buttons.menuButton.box);
  await waitForState(page, `${what}: the level select after the menu`, onScreen('LevelScreen'));
}

const shotFolder = outputFolder;
const shotViewports = new Set(['390x844', '1024x768', '1000x1000']);

const viewports = [[844, 390], [390, 844], [915, 412], [1024, 768], [1366, 1024], [1920, 1080], [1000, 1000]];
test('the game keeps its shape on every viewport, and taps reach every heads-up button', { skip }, async () => {
  fs.mkdirSync(shotFolder, { recursive: true });
  const table = [];
  for (const [width, height] of viewports) {
    const name = `${width}x${height}`;
    const { context, page, problems } = await newPage({ viewport: { width, height } });
    const shoot = async (what) => {
      if (shotViewports.has(name)) await page.screenshot({ path: path.join(shotFolder, `view-${name}-${what}.png`) });
    };
    const sizes = name === '844x390' ? {} : null;
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
    let state = await waitForState(page, `${name}: the title screen`, onScreen('MainScreen'));
    const row = await checkPlace(page, `${name} title`);
    await page.waitForTimeout(300);
    await shoot('title');
    if (sizes) await noteButtons(page, sizes);
    await tap(page, state.screen.MainScreen.playButton.box);
    state = await waitForState(page, `${name}: the level select`,
                               (s) => onScreen('LevelScreen')(s) && settled(s.screen.LevelScreen.homeButton));
    await page.waitForTimeout(300);
    await shoot('levels');
    if (sizes) await noteButtons(page, sizes);
    await tap(page, state.screen.LevelScreen.levelButtons[0]);
    state = await waitForState(page, `${name}: level 1 and its help`,
                               (s) => onScreen('PlayAreaScene')(s) && popupClasses(s) === 'HintPopup' &&
                                      settled(s.screen[s.popups[0]].closeButton));
    if (sizes) await noteButtons(page, sizes);
    await tap(page, state.screen[state.popups[0]].closeButton.box);
    await waitForState(page, `${name}: the help closed`, (s) => s.popups.length === 0 && !s.board.paused);
    await page.waitForTimeout(300);
    await shoot('board');
    if (sizes) await noteButtons(page, sizes);
    await tapEveryHeadsUpButton(page, name, sizes);
    table.push(row);
    if (sizes) {
      figures.touchTargets844x390 = sizes;
      const small = Object.entries(sizes).filter(([, [w, h]]) => Math.min(w, h) < 24);
      assert.deepEqual(small, [], 'every button is at least 24 CSS px each way on a 844 x 390 phone');
    }
    assert.deepEqual(problems, [], `${name}: no page errors`);
    await context.close();
  }
  figures.viewports = table;
});

// Rotated with cards already taken: the next frame is drawn at the new shape, and the board's
// buttons answer there.
for (const [from, to] of [[[844, 390], [390, 844]], [[390, 844], [844, 390]]]) {
  test(`a board rotated from ${from.join('x')} to ${to.join('x')} in the middle of play`, { skip }, async () => {
    const { context, page, problems } = await newPage({ viewport: { width: from[0], height: from[1] } });
    await page.goto(server.url + 'index.html?level=1');
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
    let state = await waitForState(page, 'the help the first board opens',
                                   (s) => popupClasses(s) === 'HintPopup' && settled(s.screen[s.popups[0]].closeButton));
    await tap(page, state.screen[state.popups[0]].closeButton.box);
    state = await waitForState(page, 'the board ready', (s) => s.board && s.popups.length === 0 && !s.board.touchLocked);
    const pair = freePair(state.board);
    assert.ok(pair, 'level 1 has a free pair');
    for (const card of pair) {
      await tap(page, card.box);
      await page.waitForTimeout(150);
    }
    state = await waitForState(page, 'the pair gone', (s) => s.board.cardsLeft === state.board.cardsLeft - 2);
    const design = state.design;
    const cardsLeft = state.board.cardsLeft;
    const framesBefore = await page.evaluate(() => window.velmoraFramesDrawn);

    await page.evaluate(() => {
      window.mousePresses = 0;
      document.addEventListener('mousedown', () => ++window.mousePresses, true);
    });
    await page.setViewportSize({ width: to[0], height: to[1] });
    // Placed for the new viewport (inside it, and as large as fits: the old place can lie inside
    // the new viewport too), and drawn there: the board's own animations may draw a frame before
    // the page has told the game of the rotation, so two more animation frames make sure the
    // game's loop has run since.
    await page.waitForFunction(([w, h]) => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return box.width <= w && box.height <= h && (Math.abs(box.width - w) <= 1 || Math.abs(box.height - h) <= 1);
    }, to);
    await page.waitForFunction((before) => window.velmoraFramesDrawn > before, framesBefore);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const row = await checkPlace(page, `rotated to ${to.join('x')}`);
    state = await gameState(page);
    assert.deepEqual(state.design, design, 'the design resolution stays as the launch set it');
    assert.equal(state.board.cardsLeft, cardsLeft, 'the board goes on where it was');
    await tapEveryHeadsUpButton(page, `rotated to ${to.join('x')}`);
    (figures.rotations ??= []).push({ from: from.join('x'), ...row });
    // Chromium's emulated touches, once its viewport has been overridden, now and then send a
    // touchstart that cannot be cancelled and say so; the tap still arrives, and no mouse copy of
    // it follows (which would press a button twice).
    assert.equal(await page.evaluate(() => window.mousePresses), 0, 'no tap came twice as a mouse press');
    const notCancelable = /^Ignored attempt to cancel a touchstart event with cancelable=false/;
    assert.deepEqual(problems.filter((text) => !notCancelable.test(text)), [], 'no page errors');
    await context.close();
  });
}

test('the game stays inside the safe area of a notched phone', { skip }, async (context_) => {
  const { context, page, problems } = await newPage({ viewport: { width: 844, height: 390 } });
  const cdp = await context.newCDPSession(page);
  try {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 47, bottom: 21 } });
  } catch (error) {
    await context.close();
    context_.skip(`no safe-area emulation in this Chromium (${error.message})`);
    return;
  }
  await page.goto(server.url + 'index.html');
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
  const place = await canvasPlace(page);
  assert.ok(place.x >= 47 && place.x + place.width <= 844 - 47 && place.y + place.height <= 390 - 21,
            `the canvas ${JSON.stringify(place)} keeps clear of the insets`);
  assert.equal(place.height, 390 - 21, 'and is as tall as the safe area');
  figures.safeArea = { insets: { left: 47, right: 47, bottom: 21 }, canvas: [place.x, place.y, place.width, place.height] };
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('full screen asks for landscape and a refusal is ignored', { skip }, async () => {
  const { context, page, problems } = await newPage({ viewport: { width: 844, height: 390 } });
  await page.addInitScript(() => {
    window.lockRequests = [];
    const orientation = screen.orientation;
    Object.defineProperty(orientation, 'lock', {
      configurable: true,
      value: (kind) => {
        window.lockRequests.push(kind);
        return Promise.reject(new DOMException('not here', 'NotSupportedError'));
      },
    });
  });
  await page.goto(server.url + 'index.html');
  await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.lockRequests), [], 'a page in a tab asks for nothing');
  // As from a tap: full screen needs the player's gesture.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Runtime.evaluate', { expression: 'document.documentElement.requestFullscreen()',
                                       userGesture: true, awaitPromise: true });
  await page.waitForFunction(() => window.lockRequests.length > 0);
  assert.deepEqual(await page.evaluate(() => window.lockRequests), ['landscape']);
  await page.waitForTimeout(200);
  const state = await gameState(page);
  assert.equal(state.scene, 'MainScreen', 'the game goes on after the refusal');
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

// The share of a page rectangle (CSS pixels) that is not the letterbox's colour.
async function unlikeLetterbox(page, [x, y, width, height]) {
  const png = await page.screenshot({ clip: { x, y, width, height } });
  return page.evaluate(async ({ data, letterbox }) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let unlike = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if ([0, 1, 2].some((c) => Math.abs(pixels[i + c] - letterbox[c]) > 2)) ++unlike;
    }
    return unlike / (pixels.length / 4);
  }, { data: png.toString('base64'), letterbox: kLetterbox });
}

// The hint to turn the phone is for what can be turned: a touch screen as the main pointer. A
// desktop browser's tall window shows the letterboxed game and nothing above it. The page's first
// script shows or hides it, in its place, before the first paint (over the loading screen, so that
// the phone can be turned while the game loads), so the game's first frame finds it there and the
// page's largest text is painted with the loading screen, not seconds later with the title.
for (const { what, viewport, hasTouch, shown } of [
  { what: 'a tall desktop window (no touch screen)', viewport: { width: 700, height: 900 }, hasTouch: false, shown: false },
  { what: 'the same window on a touch screen', viewport: { width: 700, height: 900 }, hasTouch: true, shown: true },
  { what: 'a phone held upright', viewport: { width: 390, height: 844 }, hasTouch: true, shown: true },
]) {
  test(`${what}: the hint to turn the phone ${shown ? 'shows' : 'does not show'}`, { skip }, async () => {
    const { context, page, problems } = await newPage({ viewport, hasTouch });
    await page.addInitScript(() => {
      const hintNow = () => {
        const hint = document.getElementById('turn-hint');
        return { hidden: hint.hidden, top: hint.style.top, height: hint.style.height };
      };
      window.velmoraLargestPaints = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.velmoraLargestPaints.push({ at: entry.startTime, what: entry.element?.id || entry.element?.nodeName });
        }
      }).observe({ type: 'largest-contentful-paint', buffered: true });
      document.addEventListener('DOMContentLoaded', () => {
        window.velmoraHintAtLoad = hintNow();
        // What a player sees at the middle of the hint's band while the game loads.
        const band = document.getElementById('turn-hint').getBoundingClientRect();
        window.velmoraSeenInBandAtLoad = document.elementFromPoint(band.left + band.width / 2, band.top + band.height / 2)?.id;
      });
      window.addEventListener('velmora-first-frame', () => { window.velmoraHintAtFrame = hintNow(); });
    });
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    const early = await page.evaluate(() => ({ atLoad: window.velmoraHintAtLoad, atFrame: window.velmoraHintAtFrame,
                                               seenInBand: window.velmoraSeenInBandAtLoad,
                                               paints: window.velmoraLargestPaints, firstFrame: window.velmoraFirstFrameAt }));
    assert.deepEqual(early.atLoad, early.atFrame, `${what}: the hint is where the game puts it before the first paint`);
    if (shown) assert.equal(early.seenInBand, 'turn-hint', `${what}: the hint shows over the loading screen`);
    assert.ok(early.paints.length > 0 && early.paints.every((paint) => paint.at < early.firstFrame),
              `${what}: the largest text is painted before the title's first frame (${early.firstFrame} ms): ` +
              JSON.stringify(early.paints));
    const place = await canvasPlace(page);
    assert.ok(place.y > 100, `the game ${JSON.stringify(place)} is letterboxed with a band above it`);
    assert.equal(place.hint.shown, shown, `${what}: the hint ${shown ? 'shows' : 'stays hidden'}`);
    const above = await unlikeLetterbox(page, [0, 0, viewport.width, Math.floor(place.y)]);
    if (shown) {
      assert.equal(place.hint.text, 'Turn your phone for a bigger board');
      assert.ok(place.hint.bottom <= place.y + 0.5, 'the hint sits above the game');
      assert.ok(above > 0.001, `the hint's text is drawn in the band above (${above} of it)`);
    } else {
      assert.equal(above, 0, 'the band above the game is the plain letterbox');
    }
    (figures.turnHint ??= []).push({ what, shown, bandAbove: Math.floor(place.y) });
    assert.deepEqual(problems, [], 'no page errors');
    await context.close();
  });
}

// The page's zoom as the browser reports it: the visual viewport's scale.
const zoom = (page) => page.evaluate(() => window.visualViewport.scale);

// Two fingers on the touch screen at (x, y), moving apart from 40 to 240 CSS pixels, in steps.
async function pinchOut(cdp, x, y) {
  const fingers = (apart) => [{ x: x - apart / 2, y, id: 1 }, { x: x + apart / 2, y, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(40) });
  for (let apart = 50; apart <= 240; apart += 10) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(apart) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A pinch on the letterbox zooms the page, as on any page; a pinch on the game is the game's, and
// the page stays as it was. Zoomed, the game keeps its place in the page.
test('a pinch on the letterbox zooms the page, and one on the game does not', { skip }, async () => {
  const viewport = { width: 390, height: 844 };
  for (const where of ['letterbox', 'game']) {
    const { context, page, problems } = await newPage({ viewport });
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    const before = await canvasPlace(page);
    // Below the game, in the letterbox; or on the game, a little above its middle.
    const y = where === 'letterbox' ? (before.y + before.height + viewport.height) / 2
                                    : before.y + before.height * 0.3;
    const cdp = await context.newCDPSession(page);
    await pinchOut(cdp, viewport.width / 2, y);
    // The zoom follows the fingers as they move; two frames let the last move land.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const scale = await zoom(page);
    if (where === 'letterbox') {
      assert.ok(scale > 1.5, `a pinch on the letterbox zoomed the page (scale ${scale})`);
    } else {
      assert.equal(scale, 1, 'a pinch on the game leaves the page unzoomed');
    }
    const after = await canvasPlace(page);
    // Only the page's zoom moved: the game is laid out where it was, at the same size.
    assert.deepEqual([after.x, after.y, after.width, after.height, after.pixels],
                     [before.x, before.y, before.width, before.height, before.pixels],
                     `the game keeps its place in the page after a pinch on the ${where}`);
    (figures.pinch ??= {})[where] = Number(scale.toFixed(2));
    assert.deepEqual(problems, [], 'no page errors');
    await context.close();
  }
});

// The page's layout shift (the sum of every shift not caused by input, as the browser's layout
// instability score counts it) from its first byte to the title screen, and the shifts themselves.
// The loading screen's changing text counts as well as the canvas.
// With `insets`, the page is on a notched phone whose safe area leaves them out.
async function layoutShiftToTitle(options, insets) {
  const { context, page, problems } = await newPage(options);
  await page.addInitScript(() => {
    window.velmoraShifts = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.hadRecentInput) continue;
        window.velmoraShifts.push({ value: entry.value, at: Math.round(entry.startTime),
                                    moved: entry.sources.map((source) => source.node?.id || source.node?.nodeName) });
      }
    }).observe({ type: 'layout-shift', buffered: true });
  });
  try {
    if (insets) await (await context.newCDPSession(page)).send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(server.url + 'index.html');
    await page.waitForFunction(() => typeof window.velmoraFirstFrameAt === 'number', null, { timeout: 30000 });
    await waitForState(page, 'the title screen', onScreen('MainScreen'));
    // The observer hears of a shift after the frame that made it is painted.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shifts = await page.evaluate(() => window.velmoraShifts);
    assert.deepEqual(problems, [], 'no page errors');
    return { score: shifts.reduce((sum, shift) => sum + shift.value, 0), shifts };
  } finally {
    await context.close();
  }
}

// The canvas has its place and size from the page's first layout: the game, once it draws, puts it
// on the same pixels, so nothing on the page moves between the loading screen and the title.
// The notched phone's safe area (as in the test above) is measured before the first paint too.
const kLandscapePhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true };
for (const [what, options, insets] of [
  ['a portrait phone', { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true }],
  ['a landscape phone', kLandscapePhone],
  ['a notched landscape phone', kLandscapePhone, { left: 47, right: 47, bottom: 21 }],
  ['a desktop window', { viewport: { width: 1280, height: 768 }, deviceScaleFactor: 1 }],
]) {
  test(`${what}: nothing on the page moves when the game starts`, { skip }, async (context_) => {
    let measured;
    try {
      measured = await layoutShiftToTitle(options, insets);
    } catch (error) {
      if (!insets || !/setSafeAreaInsetsOverride/.test(error.message)) throw error;
      context_.skip(`no safe-area emulation in this Chromium (${error.message})`);
      return;
    }
    const { score, shifts } = measured;
    (figures.layoutShift ??= {})[what] = Math.round(score * 1e4) / 1e4;
    assert.ok(score < 0.01, `the layout shift ${score} stays under 0.01: ${JSON.stringify(shifts)}`);
  });
}
