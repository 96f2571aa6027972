// The browser build in the system's Chromium, headless, against the page
// served on 127.0.0.1: real touches reach the map and play the day (the
// whole day, or a short one with SD_WEB_DAY=short), phase 1 is played to its
// end through the page's automation function, stored progress survives a
// reload, sound runs after the first tap, refused storage and no network are
// played through, and nothing is logged as an error.
// Usage: node browser.test.mjs SITE_DIR
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { Player } from './playthrough.mjs';
import { TouchPlayer } from './touch.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.SD_WEB_SITE || path.join(here, '../../build-web/site'));
const DESIGN = { w: 1136, h: 640 };

let server, base;
before(async () => {
  server = spawn(process.execPath, [path.join(here, '../serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
});
after(() => server && server.kill());

// A fresh browser profile each time: no cache, no stored games, no worker.
async function browser(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-chromium-'));
  const exe = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: exe,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
    viewport: { width: DESIGN.w, height: DESIGN.h },
    hasTouch: true,
    ...options,
  });
  const problems = [];
  const warnings = [];
  const watch = (page) => {
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      if (m.type() === 'warning') warnings.push(m.text());
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  };
  context.on('page', watch);
  const page = context.pages()[0] || (await context.newPage());
  watch(page);
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, page, problems, warnings, close };
}

async function open(page, query) {
  await page.goto(base + query);
  await page.waitForFunction(() => window.schoolDay && window.schoolDay.ready(), null, { timeout: 90000 });
}

function automation(page) {
  return (line) => page.evaluate((l) => JSON.parse(window.schoolDay.automation(l)), line);
}

// Design point (y up) to the page's CSS pixels, through the canvas's place.
async function toPage(page, [x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return [r.left + (x / DESIGN.w) * r.width, r.top + (1 - y / DESIGN.h) * r.height];
}

async function waitFor(page, fn, what, seconds = 30) {
  for (let t = 0; t < seconds * 10; ++t) {
    if (await page.evaluate(fn)) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`timed out waiting for ${what}`);
}

test('a finger taps Play on the title and the map opens, with sound running', async () => {
  const b = await browser();
  try {
    await open(b.page, '?seed=1');
    await waitFor(b.page, () => window.schoolDay.scene() === 'Main_Scrren', 'the title');
    const play = await toPage(b.page, [571, 234]);
    // A child taps until the title answers: it takes touches a moment after it shows.
    for (let i = 0; i < 40 && (await b.page.evaluate(() => window.schoolDay.scene())) === 'Main_Scrren'; ++i) {
      await b.page.touchscreen.tap(play[0], play[1]);
      await b.page.waitForTimeout(250);
    }
    await waitFor(b.page, () => window.schoolDay.scene() === 'Level_Screen', 'the map');
    assert.equal(await b.page.evaluate(() => window.schoolDay.audioState()), 'running');
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});

// SD_WEB_DAY=short (CI) plays only the grown-ups' corner, phase 12 and the finale.
const shortDay = process.env.SD_WEB_DAY === 'short';
const dayName = shortDay
  ? 'a short day by touch: every activity opened in the grown-ups\' corner, phase 12 to its end, the finale'
  : 'the whole day by touch: every phase, the lab with its three experiments, played to its end, then the finale';
test(dayName, async () => {
  const b = await browser();
  let player;
  try {
    await open(b.page, '?inspect=1&seed=1');
    player = await TouchPlayer.create(b.context, b.page);
    await player.playDay(async () => {}, { short: shortDay });
    assert.equal(await player.scene(), 'Level_Screen');
    if (!shortDay) {
      assert.equal((await player.run('setting Which_Phase_Done_2')).value, 1, 'phase 1 finished');
      assert.deepEqual(player.done.filter((s) => s.startsWith('Exp_')), ['Exp_1', 'Exp_2', 'Exp_3']);
    }
    assert.equal((await player.run('setting Which_Phase_Done_12')).value, 3, 'the finale was seen');
    assert.deepEqual(b.problems, []);
  } finally {
    if (player) console.log(`played by touch: ${player.done.join(' ')}`);
    await b.close();
  }
});

test('a browser set to French plays in French from the start', async () => {
  const b = await browser({ locale: 'fr-FR' });
  try {
    await open(b.page, '?seed=1');
    await waitFor(b.page, () => window.schoolDay.scene() === 'Main_Scrren', 'the title');
    assert.ok(b.warnings.some((w) => w.includes('playing in "fr"')), b.warnings.join('\n'));
    assert.ok(!b.warnings.some((w) => w.includes('no catalogue')), b.warnings.join('\n'));
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});

test('the title shows before the rest of the pack, and the loading screen waits for it', async () => {
  const b = await browser();
  try {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await b.page.route('**/pack-rest.bin', async (route) => {
      await held;
      await route.continue();
    });
    await open(b.page, '?seed=1');
    await waitFor(b.page, () => window.schoolDay.scene() === 'Main_Scrren', 'the title');
    assert.equal(await b.page.evaluate(() => window.schoolDay.restArrived()), false);
    const play = await toPage(b.page, [571, 234]);
    for (let i = 0; i < 40 && (await b.page.evaluate(() => window.schoolDay.scene())) === 'Main_Scrren'; ++i) {
      await b.page.touchscreen.tap(play[0], play[1]);
      await b.page.waitForTimeout(250);
    }
    await waitFor(b.page, () => window.schoolDay.scene() === 'Loading_Screen', 'the loading screen');
    await b.page.waitForTimeout(4500); // past its 3 s bar
    assert.equal(await b.page.evaluate(() => window.schoolDay.scene()), 'Loading_Screen');
    release();
    await waitFor(b.page, () => window.schoolDay.restArrived() && window.schoolDay.scene() === 'Level_Screen', 'the map');
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});

test('phase 1 played to its end through the automation function; the progress survives a reload', async () => {
  const b = await browser();
  try {
    await open(b.page, '?automation=1&seed=1');
    const player = new Player(automation(b.page));
    await player.toMap();
    await player.playPhaseOne();
    assert.equal(await player.scene(), 'Level_Screen');
    assert.equal((await player.run('setting Which_Phase_Done_2')).value, 1);
    await b.page.evaluate(() => window.schoolDay.flushed());

    await open(b.page, '?automation=1&seed=1');
    const again = new Player(automation(b.page));
    assert.equal((await again.run('setting Which_Phase_Done_2')).value, 1);
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});

test('with storage refused the game plays on and says so once', async () => {
  const b = await browser();
  try {
    await b.page.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
    });
    await open(b.page, '?automation=1&seed=1');
    const player = new Player(automation(b.page));
    await player.toMap();
    assert.equal((await player.run('set-setting Which_Phase_Done_2 int 1')).ok, true);
    const said = b.warnings.filter((w) => w.includes('keeps nothing between visits'));
    assert.equal(said.length, 1, b.warnings.join('\n'));
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});

test('after the first visit the game starts with the network off', async () => {
  const b = await browser();
  try {
    const query = process.env.SD_WEB_OFFLINE_QUERY || '?seed=1';
    await open(b.page, query);
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    await b.context.setOffline(true);
    await open(b.page, query);
    await waitFor(b.page, () => window.schoolDay.scene() !== '', 'a scene offline');
    assert.deepEqual(b.problems, []);
  } finally {
    await b.close();
  }
});
