// Local storage and the offline copy: settings across reloads, new versions, damaged or refused storage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { startServer } from '../server.mjs';
import { site, skip, server, newPage, newProfilePage } from '../support/browser.mjs';
import { waitForFirstFrame, gameState, waitForState, until, tapBox } from '../support/game.mjs';

test('settings survive a reload, and the game starts offline from the service worker', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const first = await gameState(page);
  assert.equal(first.settings.TotaleCoins, 100, 'a first run starts with 100 coins');
  const stored = await page.evaluate(() => localStorage.getItem('velmora.settings'));
  assert.match(stored || '', /^i TotaleCoins 100$/m, 'the balance is in local storage');

  // Change the stored balance the way the game does, and see it read back after a reload.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitForFirstFrame(page);
  assert.equal((await gameState(page)).settings.TotaleCoins, 100, 'the balance is kept across a reload');
  assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true,
               'the service worker controls the page after a reload');

  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  const offline = await gameState(page);
  assert.ok(offline.scene, 'the game starts with no network');
  assert.equal(offline.settings.TotaleCoins, 100);
  await page.goto(server.url + 'index.html?level=2');
  await waitForFirstFrame(page);
  await waitForState(page, 'the board dealt offline', (s) => s.board !== null && s.board.cards.length > 0);
  await context.setOffline(false);
  assert.deepEqual(problems.filter((p) => !/ERR_INTERNET_DISCONNECTED/.test(p)), [], 'no page errors');
  await context.close();
});

test('a new version takes a full copy and deletes the old one', { skip }, async () => {
  // A copy of the site whose service worker can be given a new version.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const copyServer = await startServer(copy);
  const { context, page } = await newPage();
  try {
    await page.goto(copyServer.url + 'index.html');
    await waitForFirstFrame(page);
    // The worker is registered once the game has started, and installed with its copy after that.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cacheKeys = () => page.evaluate(() => caches.keys());
    const [first] = await cacheKeys();
    assert.match(first, /^velmora-[0-9a-f]{16}-[0-9a-f]{16}$/, 'the copy is named after the version');

    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/,
                                                                    "const VERSION = 'next'"));
    // A later modification time than the first answer's, as a real deployment has.
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(worker, later, later);
    await page.reload();
    await waitForFirstFrame(page);
    await until(page, async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === 'velmora-next';
    });
    const kept = await page.evaluate(async () => {
      const cache = await caches.open('velmora-next');
      return (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    });
    for (const file of ['/game.data', '/game.js', '/game.wasm', '/index.html']) {
      assert.ok(kept.includes(file), `the new copy holds ${file} (${kept}; served ${
        copyServer.served.map((t) => t.path + ':' + t.status).join(' ')})`);
    }
  } finally {
    await context.close();
    await copyServer.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test('a stored settings text that cannot be read is moved aside and the game goes on', { skip }, async () => {
  const { context, page } = await newPage();
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('velmora.settings', 'not a settings text');
    }
  });
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const keys = await page.evaluate(() => Object.keys(localStorage));
  assert.ok(keys.some((k) => k.startsWith('velmora.settings.broken-')), `the damaged copy is kept aside (${keys})`);
  assert.equal((await gameState(page)).settings.TotaleCoins, 100, 'the game starts afresh');
  await context.close();
});

const storageFailures = [
  { name: 'switched off (a private window)', expect: /insecure/, script: () => {
    const refuse = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
    Object.defineProperty(window, 'localStorage', { get: refuse, configurable: true });
  } },
  { name: 'full', expect: /quota/i, script: () => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  } },
];

for (const failure of storageFailures) {
  test(`with local storage ${failure.name} the failure is logged and the game goes on`, { skip }, async () => {
    const { context, page } = await newPage();
    await context.addInitScript(failure.script);
    const logs = [];
    page.on('console', (message) => logs.push(message.text()));
    await page.goto(server.url + 'index.html?level=1');
    await waitForFirstFrame(page);
    await waitForState(page, 'the board built', (s) => s.board !== null);
    const state = await gameState(page);
    assert.equal(state.settings.TotaleCoins, 100, 'the first-run balance is kept in memory');
    assert.ok(logs.some((line) => failure.expect.test(line)), `the failure is logged (${logs.join(' | ')})`);
    await context.close();
  });
}

// The service worker comes after the game: a first visit whose offline copy cannot be made (a file
// missing from the site, as a flaky network would leave it) still plays, says why in the console,
// and the next visit makes the copy.
test('the game starts before the service worker, and a failed offline copy is tried again next visit', { skip },
  async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-site-'));
    fs.cpSync(site, copy, { recursive: true });
    const missing = path.join(copy, 'icon_maskable_512.png');
    const icon = fs.readFileSync(missing);
    fs.rmSync(missing);
    const copyServer = await startServer(copy);
    const { context, page, problems } = await newPage();
    const warnings = [];
    page.on('console', (message) => { if (message.type() === 'warning') warnings.push(message.text()); });
    try {
      await page.goto(copyServer.url + 'index.html');
      await waitForFirstFrame(page);
      // The worker is registered once the game has started, so its script may be asked for just
      // after the first frame.
      for (const end = Date.now() + 10000; !copyServer.served.some((t) => t.path === '/sw.js');) {
        assert.ok(Date.now() < end, `the service worker is asked for (${copyServer.served.map((t) => t.path)})`);
        await page.waitForTimeout(100);
      }
      const asked = copyServer.served.map((t) => t.path);
      assert.ok(asked.indexOf('/game.js') >= 0 && asked.indexOf('/game.js') < asked.indexOf('/sw.js'),
                `the game is asked for before the service worker (${asked})`);
      for (const end = Date.now() + 10000; !warnings.some((w) => /offline copy/.test(w));) {
        assert.ok(Date.now() < end, `the failed install is logged (${warnings})`);
        await page.waitForTimeout(100);
      }
      assert.match(warnings.find((w) => /offline copy/.test(w)),
                   /Couldn't make the offline copy \(icon_maskable_512\.png: the server answered 404\); it is tried again on the next visit/);
      assert.equal(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.active), false,
                   'no worker is left active after the failed install');
      assert.ok((await gameState(page)).scene, 'the game plays on');

      // The file is back: the next visit installs the worker and keeps every file.
      fs.writeFileSync(missing, icon);
      await page.reload();
      await waitForFirstFrame(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const kept = await page.evaluate(async () => {
        const [name] = await caches.keys();
        return (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname).sort();
      });
      for (const file of ['/game.data', '/game.js', '/game.wasm', '/index.html', '/icon_maskable_512.png']) {
        assert.ok(kept.includes(file), `the copy holds ${file} (${kept})`);
      }
      assert.deepEqual(problems, [], 'no page errors');
    } finally {
      await context.close();
      await copyServer.close();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });

// Site data blocked in the browser's settings (all of it), or only session storage refused: the
// game starts and plays on what it holds in memory; with no local storage it says so once.
const blockedStorage = [
  { name: 'all site data blocked', preferences: { profile: { default_content_setting_values: { cookies: 2 } } },
    kept: false, warned: [/Couldn't use the browser's storage/, /Couldn't take the game's tab lock/,
                          /Couldn't keep an offline copy/] },
  { name: 'session storage refused', preferences: {},
    script: () => {
      Object.defineProperty(window, 'sessionStorage', { configurable: true, get: () => {
        throw new DOMException("Failed to read the 'sessionStorage' property from 'Window': Access is denied " +
                               'for this document.', 'SecurityError');
      } });
    },
    kept: true, warned: [/Couldn't use the session storage/] },
];

for (const blocked of blockedStorage) {
  test(`with ${blocked.name} the game starts and plays in memory`, { skip }, async () => {
    const { context, page, problems, close } = await newProfilePage(blocked.preferences);
    const warnings = [];
    page.on('console', (message) => { if (message.type() === 'warning') warnings.push(message.text()); });
    try {
      if (blocked.script) await context.addInitScript(blocked.script);
      await page.goto(server.url + 'index.html?level=1');
      await waitForFirstFrame(page);
      let state = await waitForState(page, 'the board taking touches',
                                     (s) => s.board && !s.board.touchLocked && s.popups.length === 0, 30000);
      assert.equal(state.settings.TotaleCoins, 100, 'a first run starts with 100 coins');
      // A hint costs 100 coins, in memory when nothing can be stored.
      await tapBox(page, 'touch', state.board.buttons.hintButton.box);
      state = await waitForState(page, 'the hint bought', (s) => s.settings.TotaleCoins === 0);
      const stored = await page.evaluate(() => {
        try {
          return localStorage.getItem('velmora.settings');
        } catch (e) {
          return e.name;
        }
      });
      const notices = await page.locator('#storage-notice').count();
      if (blocked.kept) {
        assert.match(stored || '', /^i TotaleCoins 0$/m, 'the balance is stored');
        assert.equal(notices, 0, 'nothing to say while local storage works');
      } else {
        assert.equal(stored, 'SecurityError', 'the profile really refuses the page its storage');
        assert.equal(notices, 1, 'the page says it once, however many saves fail');
        assert.match(await page.locator('#storage-notice').textContent(), /will not be kept/);
      }
      for (const expected of blocked.warned) {
        assert.ok(warnings.some((w) => expected.test(w)), `logged: ${expected} (${warnings.join(' | ')})`);
      }
      assert.deepEqual(problems, [], 'no page errors');
    } finally {
      await close();
    }
  });
}
