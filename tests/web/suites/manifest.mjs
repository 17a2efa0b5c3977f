// The web app manifest: what an install dialog and a launcher read, each file as it claims to be.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { skip, server, newPage } from '../support/browser.mjs';
import { waitForFirstFrame } from '../support/game.mjs';

test('the manifest names icons for any use and a separate maskable one, categories and screenshots', { skip }, async () => {
  const { context, page, problems } = await newPage();
  await page.goto(server.url + 'index.html');
  await waitForFirstFrame(page);
  const cdp = await context.newCDPSession(page);
  const parsed = await cdp.send('Page.getAppManifest');
  assert.deepEqual(parsed.errors, [], 'Chromium reads the manifest without complaint');
  const manifest = JSON.parse(parsed.data);

  const icons = manifest.icons;
  const purposes = (icon) => (icon.purpose || 'any').split(/\s+/);
  for (const size of ['192x192', '512x512']) {
    assert.ok(icons.some((icon) => icon.sizes === size && purposes(icon).join() === 'any'),
              `a ${size} icon for any use`);
  }
  assert.ok(icons.some((icon) => purposes(icon).join() === 'maskable'), 'a maskable icon of its own');
  assert.ok(icons.every((icon) => purposes(icon).length === 1),
            'no icon is both: a full-bleed picture is cut badly where an "any" icon is shown, and the reverse');
  assert.ok(manifest.categories.includes('games'), `categories ${manifest.categories}`);
  assert.ok(manifest.screenshots.some((shot) => shot.form_factor === 'wide'), 'a wide screenshot for desktops');
  assert.ok(manifest.screenshots.some((shot) => !shot.form_factor), 'a screenshot for phones');

  // Every picture loads at the size it is listed with.
  const pictures = icons.concat(manifest.screenshots).map((entry) => ({ src: entry.src, sizes: entry.sizes }));
  const loaded = await page.evaluate((list) => Promise.all(list.map((entry) => new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve({ ...entry, got: `${image.naturalWidth}x${image.naturalHeight}` });
    image.onerror = () => resolve({ ...entry, got: 'error' });
    image.src = entry.src;
  }))), pictures);
  for (const entry of loaded) {
    if (entry.sizes === 'any') assert.notEqual(entry.got, 'error', `${entry.src} loads`);
    else assert.equal(entry.got, entry.sizes, `${entry.src} is ${entry.sizes}`);
  }
  assert.deepEqual(problems, [], 'no page errors');
  await context.close();
});
