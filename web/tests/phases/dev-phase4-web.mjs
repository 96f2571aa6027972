// Plays the puzzles by real touches in headless Chromium, from a fresh
// profile each run: the corner opens every activity, the map opens phase 4,
// and after the puzzles the panel's next leads back to the map.
//   node dev-phase4-web.mjs SITE_DIR [RUNS]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { TouchPlayer } from '../touch.mjs';
import { playPhase4 } from './phase4.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, runs = '1'] = process.argv.slice(2);
if (!site) throw new Error('usage: node dev-phase4-web.mjs SITE_DIR [RUNS]');
const server = spawn(process.execPath, [path.join(here, '../../serve.mjs'), path.resolve(site), '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
  if (m) resolve(m[1]);
}));
const exe = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
let failed = 0;
for (let run = 1; run <= Number(runs); ++run) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: exe,
    headless: true,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--autoplay-policy=user-gesture-required'],
    viewport: { width: 1136, height: 640 },
    hasTouch: true,
  });
  const problems = [];
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(e.message));
  try {
    await page.goto(base + `?inspect=1&seed=${run}`);
    await page.waitForFunction(() => window.schoolDay && window.schoolDay.ready(), null, { timeout: 90000 });
    const p = await TouchPlayer.create(context, page);
    await p.toMapWithEverythingOpen();
    await p.openPhase(4);
    const from = Date.now();
    const games = await playPhase4(p);
    const took = (Date.now() - from) / 1000;
    await p.panelNext();
    await p.settledMap();
    if (problems.length) throw new Error(`the page logged: ${problems.join('; ')}`);
    console.log(`run ${run}: the puzzles done in ${took.toFixed(1)} s, boards ${games.join(' ')}, back on the map`);
  } catch (e) {
    ++failed;
    console.log(`run ${run}: ${e.message}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
server.kill();
process.exit(failed ? 1 : 0);
