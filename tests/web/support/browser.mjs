// The browser the tests drive: headless Chromium (Debian's, from PATH) through playwright-core, on
// the site folder given on the command line, served from a local server on 127.0.0.1.
import { before, after } from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { findChromium } from '../chromium.mjs';
import { startServer } from '../server.mjs';
import { chromium } from 'playwright-core';

export const site = path.resolve(process.argv[2] || '');
if (!process.argv[2] || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node run.mjs SITE_FOLDER (a folder holding the built index.html)');
  process.exit(2);
}

const executablePath = findChromium();
export const skip = executablePath ? false : 'no Chromium on PATH (scripts/setup --web installs it)';
export let server;
let browser;
// The profile some tests share (see sharedPage).
let shared;

before(async () => {
  if (skip) return;
  server = await startServer(site);
  browser = await chromium.launch(launchOptions());
});

function launchOptions() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return {
    executablePath,
    headless: true,
    // Chromium's sandbox cannot run as root; anyone else keeps it.
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
           '--enable-precise-memory-info'],
  };
}

after(async () => {
  await shared?.context.close();
  await browser?.close();
  await server?.close();
});

// A fresh profile (its own storage and service workers) with a touch screen.
export async function newPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 768 }, hasTouch: true,
                                             deviceScaleFactor: 1, ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  return { context, page, problems };
}

// A browser of its own on a fresh profile whose preferences start as `preferences` (the profile's
// Preferences file, as the browser's settings page writes it), for what only a profile's settings
// can do, such as blocking the site's data. `close` ends it and removes the profile.
export async function newProfilePage(preferences, options = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-profile-'));
  fs.mkdirSync(path.join(folder, 'Default'));
  fs.writeFileSync(path.join(folder, 'Default', 'Preferences'), JSON.stringify(preferences));
  const context = await chromium.launchPersistentContext(folder, {
    ...launchOptions(), viewport: { width: 1280, height: 768 }, hasTouch: true, deviceScaleFactor: 1, ...options });
  const page = context.pages()[0] ?? await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  const close = async () => {
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  return { context, page, problems, close };
}

// One profile for the tests that start a fresh run of the game by loading the page: a load resets
// everything but local storage and the offline copy, and none of them depends on those.
export async function sharedPage() {
  shared ??= await newPage();
  shared.problems.length = 0;
  return shared;
}

// Where the tests leave screenshots for a person to look at: beside the site folder.
export const outputFolder = path.resolve(site, '..', 'browser-tests');

// The figures the tests measure, printed at the end of the run.
export const figures = {};
