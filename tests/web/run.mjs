// Browser tests of the web build: the page in headless Chromium (Debian's, from PATH) driven by
// playwright-core, served from a local server on 127.0.0.1. Usage:
//   node run.mjs SITE_FOLDER
// SITE_FOLDER is a web build made with VELMORA_WEB_TEST_HOOKS=ON. Prints the measured figures and
// leaves its screenshots in browser-tests/ beside SITE_FOLDER. The tests live in suites/, one file a
// concern; support/ holds the browser, the game-state reader and the pixel checks they share.
import { after } from 'node:test';
import zlib from 'node:zlib';
import fs from 'node:fs';
import path from 'node:path';
import { site, outputFolder, figures } from './support/browser.mjs';
import './suites/page.mjs';
import './suites/board.mjs';
import './suites/sound.mjs';
import './suites/storage.mjs';
import './suites/platform.mjs';
import './suites/title.mjs';
import './suites/view.mjs';
import './suites/tabs.mjs';
import './suites/back.mjs';
import './suites/console.mjs';
import './suites/manifest.mjs';
import './suites/keyboard.mjs';
import './suites/dialogs.mjs';
import './suites/reader.mjs';
import './suites/loadorder.mjs';
import './suites/focusring.mjs';
import './suites/motion.mjs';
import './suites/drawing.mjs';
import './suites/sleep.mjs';
import './suites/cost.mjs';
import './suites/legibility.mjs';
import './suites/pictures.mjs';

after(() => {
  const sizes = {};
  for (const file of ['game.wasm', 'game.js', 'game.data', 'game-rest.data', 'index.html', 'sw.js', 'manifest.webmanifest']) {
    const full = path.join(site, file);
    if (fs.existsSync(full)) sizes[file] = fs.statSync(full).size;
  }
  figures.bytes = sizes;
  // What a server that compresses would send (gzip at its usual level 6).
  figures.gzipBytes = Object.fromEntries(Object.keys(sizes).map((file) => [
    file, zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 6 }).length]));
  console.log('web figures: ' + JSON.stringify(figures));
  // For bench/report, which puts them beside the desktop's.
  fs.mkdirSync(outputFolder, { recursive: true });
  fs.writeFileSync(path.join(outputFolder, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
  if (fs.existsSync(outputFolder)) console.log(`web screenshots: ${outputFolder}`);
});
