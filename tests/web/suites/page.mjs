// The page itself: loading, its first frame, sizes and pixel ratios, hidden pages, no WebAssembly.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage, figures } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, until, freePair, centre, setPageHidden, hookAnswer, tapBox }
  from '../support/game.mjs';

test('the page loads, draws its first frame and hides the loading screen', { skip }, async () => {
  const { context, page, problems } = await newPage();
  // Every byte of a first visit, the service worker's own fetches included, as the server sent them.
  server.served.length = 0;
  const started = Date.now();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.velmoraFirstFrameAt));
  figures.firstFrameWallMs = Date.now() - started;
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(300);
  figures.firstVisit = { bodyBytes: server.served.reduce((sum, t) => sum + t.bytes, 0),
                         downloaded: server.served.filter((t) => t.status === 200).map((t) => t.path),
                         revalidated: server.served.filter((t) => t.status === 304).map((t) => t.path) };
  assert.equal(new Set(figures.firstVisit.downloaded).size, figures.firstVisit.downloaded.length,
               `a first visit downloads each file once (${figures.firstVisit.downloaded})`);
  assert.equal(await page.locator('#loading').isVisible(), false, 'the loading screen goes after the first frame');
  assert.equal(await page.evaluate(() => document.querySelector('#bar div').style.width), '100%',
               'the progress bar filled while the assets loaded');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, touchAction: getComputedStyle(c).touchAction };
  });
  assert.deepEqual(canvas, { width: 1280, height: 768, touchAction: 'none' },
                   'the canvas fills the page in device pixels and takes every touch');
  const state = await gameState(page);
  assert.ok(state.scene, 'a scene runs');
  assert.deepEqual(state.window, [1280, 768], 'the view frame is the canvas size');
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'landscape');
  for (const icon of manifest.icons) {
    const type = await page.evaluate(async (src) => {
      const response = await fetch(src);
      return response.ok ? response.headers.get('content-type') : String(response.status);
    }, icon.src);
    assert.equal(type, icon.type, `the manifest's icon ${icon.src} is there`);
  }
  const events = await page.evaluate(() => JSON.parse(localStorage.getItem('velmora.analytics') || '[]'));
  assert.equal(events[0]?.event, 'session_start', `analytics stay in the page (${JSON.stringify(events)})`);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a board at rest draws nothing, and a resized page is drawn again at its new size', { skip }, async () => {
  const { context, page } = await newPage();
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  // At rest once the help has closed and the buttons have settled: the frame loop sleeps.
  const sleeping = async () => (await hookAnswer(page, 'velmoraTestFrameLoop')).sleeping;
  for (const end = Date.now() + 30000; !(await sleeping());) {
    assert.ok(Date.now() < end, 'the board comes to rest');
    await page.waitForTimeout(50);
  }
  const drawn = await page.evaluate(() => window.velmoraFramesDrawn);
  await page.waitForTimeout(1200);
  assert.equal(await page.evaluate(() => window.velmoraFramesDrawn), drawn, 'no frame is drawn while nothing changes');
  await page.setViewportSize({ width: 1000, height: 600 });
  await until(page, (count) => window.velmoraFramesDrawn > count, drawn);
  const state = await gameState(page);
  assert.deepEqual(state.window, [1000, 600], 'the view follows the page');
  assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [1000, 600]);
  await context.close();
});

test('a browser without WebAssembly gets a clear message', { skip }, async () => {
  const { context, page } = await newPage();
  await context.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(server.url + 'index.html');
  await page.waitForSelector('#problem', { state: 'visible' });
  assert.match(await page.textContent('#problem'), /needs WebAssembly/);
  assert.equal(await page.locator('#loading').isVisible(), false);
  await context.close();
});

// The asset package as a broken server or connection hands it over: the game does not start on
// half its files, and the page says why. (A browser without service workers, so the page's own
// request is the one answered.)
const brokenPackages = [
  { name: 'cut short', expect: /game\.data.*ended after \d+ of \d+ bytes/,
    answer: async (route) => {
      const response = await route.fetch();
      const body = await response.body();
      await route.fulfill({ status: 200, contentType: 'application/octet-stream', body: body.subarray(0, body.length >> 1) });
    } },
  { name: 'missing', expect: /game\.data.*answered 404/, answer: (route) => route.fulfill({ status: 404, body: '' }) },
];
for (const broken of brokenPackages) {
  test(`an asset package ${broken.name} stops the game with a message that says so`, { skip }, async () => {
    const { context, page } = await newPage();
    await context.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
    await page.route('**/game.data', broken.answer);
    await page.goto(server.url + 'index.html');
    await page.waitForSelector('#problem', { state: 'visible' });
    assert.match(await page.textContent('#problem'), broken.expect);
    assert.equal(await page.evaluate(() => window.velmoraFirstFrameAt), undefined, 'no frame drawn');
    await context.close();
  });
}

test('a higher device pixel ratio sizes the canvas in device pixels and scales the touches', { skip }, async () => {
  const { context, page, problems } = await newPage({ viewport: { width: 800, height: 480 }, deviceScaleFactor: 2 });
  await page.goto(server.url + 'index.html?level=1');
  await waitForFirstFrame(page);
  await waitForState(page, 'the board taking touches', 
                     (s) => s.board !== null && !s.transition && !s.board.touchLocked);
  const state = await gameState(page);
  assert.deepEqual(state.window, [1600, 960], 'the view frame is the canvas in device pixels');
  // Boxes are in canvas pixels; the page takes CSS pixels, half as many.
  const pair = freePair(state.board);
  for (const card of pair) {
    const [x, y] = centre(card);
    await page.touchscreen.tap(x / 2, y / 2);
    await page.waitForTimeout(150);
  }
  await waitForState(page, 'the pair gone', (s) => s.board.cardsLeft === state.board.cardsLeft - 2, 5000);
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});

test('a hidden page runs no frames', { skip }, async () => {
  const { context, page } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const cdp = await context.newCDPSession(page);
  const before = (await gameState(page)).frames;
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' }).catch(() => {});
  await setPageHidden(page, true);
  const hidden = (await gameState(page)).frames;
  await page.waitForTimeout(300);
  assert.equal((await gameState(page)).frames, hidden, 'no frame steps while hidden');
  await setPageHidden(page, false);
  await waitForState(page, 'frames again once the page is shown', (s) => s.frames > hidden);
  assert.ok(hidden >= before);
  await context.close();
});

// What the canvas holds at a grid of its own pixels, read from its context.
async function canvasColours(page, across = 8, down = 5) {
  return page.evaluate(([nx, ny]) => {
    const context = canvas.getContext('2d');
    const colours = new Set();
    for (let i = 0; i < nx; ++i) {
      for (let j = 0; j < ny; ++j) {
        const x = Math.floor((i + 0.5) * canvas.width / nx), y = Math.floor((j + 0.5) * canvas.height / ny);
        colours.add(Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)).join(','));
      }
    }
    return colours.size;
  }, [across, down]);
}

test('a page larger than a browser draws gets a canvas it can draw, stretched, and its touches land', { skip },
  async () => {
    // 23040 x 12960 device pixels: past what a canvas may hold, so it is drawn smaller and stretched.
    const { context, page, problems } = await newPage({ viewport: { width: 7680, height: 4320 }, deviceScaleFactor: 3 });
    await page.goto(server.url + 'index.html');
    await waitForFirstFrame(page);
    const size = await page.evaluate(() => ({ width: canvas.width, height: canvas.height,
                                              css: [canvas.clientWidth, canvas.clientHeight] }));
    assert.deepEqual(size.css, [7680, 4320], 'the canvas still covers the page');
    assert.ok(size.width <= 8192 && size.height <= 8192, `no side past 8192 (${size.width} x ${size.height})`);
    assert.ok(size.width * size.height <= 4096 * 4096, `no more pixels than a browser draws (${size.width} x ${size.height})`);
    assert.ok(Math.abs(size.width / size.height - 7680 / 4320) < 0.01, 'the shape is kept');
    assert.deepEqual((await gameState(page)).window, [size.width, size.height], 'the game draws at the canvas size');
    assert.ok(await canvasColours(page) >= 4, 'the title is drawn, not one colour');
    // A tap on the play button, in CSS pixels, reaches it through the stretch.
    const title = await waitForState(page, 'the title screen', (s) => s.scene === 'MainScreen' && !s.transition);
    await tapBox(page, 'touch', title.screen.MainScreen.playButton.box);
    await waitForState(page, 'the level select', (s) => s.scene === 'LevelScreen', 15000);
    assert.deepEqual(problems, [], 'no page errors');
    await context.close();
  });
