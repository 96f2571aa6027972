// The wasm bench in headless Chromium beside the native bench, in one run:
// prints the browser's figures as `web.NAME VALUE`, the native ones as they
// are, then the page's transfer sizes and frames per second per screen.
// The two benches take turns (SD_WEB_BENCH_ROUNDS, default 3) and each
// figure is the median of its rounds, so a burst of load on the machine
// falls on both; web.frame.busy.ratio is the median of the rounds' ratios.
// Usage: node bench.mjs SITE_DIR NATIVE_BENCH NATIVE_SCHOOLDAY [FIGURE...]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { TouchPlayer } from './touch.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, nativeBench, , ...only] = process.argv.slice(2);
const figures = only.length ? only : ['frame.busy'];

const server = spawn(process.execPath, [path.join(here, '../serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
  if (m) resolve(m[1]);
}));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-bench-'));
const exe = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const context = await chromium.launchPersistentContext(profile, {
  executablePath: exe, headless: true, viewport: { width: 1136, height: 640 },
  hasTouch: true,
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const figuresOf = (lines) => new Map(lines.map((l) => l.trim().split(/\s+/)).filter((w) => w.length === 2)
  .map(([k, v]) => [k, Number(v)]));
try {
  const page = context.pages()[0] || (await context.newPage());
  const rounds = Math.max(1, Number(process.env.SD_WEB_BENCH_ROUNDS || 3));
  const web = new Map(), native = new Map(), ratios = [];
  const keep = (into, figs) => figs.forEach((v, k) => into.set(k, [...(into.get(k) || []), v]));
  for (let r = 0; r < rounds; ++r) {
    await page.goto(`${base}bench/?only=${figures.join(',')}&round=${r}`);
    await page.waitForFunction(() => window.benchDone, null, { timeout: 600000 });
    const w = figuresOf(await page.evaluate(() => window.benchLines));
    const n = figuresOf(execFileSync(nativeBench, figures, { encoding: 'utf8' }).split('\n'));
    keep(web, w);
    keep(native, n);
    if (w.has('frame.busy.ms') && n.get('frame.busy.sse2.ms') > 0) ratios.push(w.get('frame.busy.ms') / n.get('frame.busy.sse2.ms'));
  }
  const show = (v) => String(Number(median(v).toPrecision(4)));
  for (const [k, v] of web) console.log(`web.${k} ${show(v)}`);
  for (const [k, v] of native) console.log(`${k} ${show(v)}`);
  if (ratios.length) {
    console.log(`web.frame.busy.ratio ${show(ratios)}`);
    console.log(`web.frame.busy.ratio.rounds ${ratios.map((x) => x.toFixed(2)).join(',')}`);
  }

  // A first visit: bytes over the wire until the title shows, and for the whole day's files.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0, voices = 0;
  const urls = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    if (/pack-voices\./.test(urls.get(e.requestId) || '')) voices += e.encodedDataLength;
    else bytes += e.encodedDataLength;
  });
  await page.goto(`${base}?seed=1&sw=0`);
  await page.waitForFunction(() => window.schoolDay && window.schoolDay.ready(), null, { timeout: 120000 });
  console.log(`web.transfer.title.bytes ${bytes}`);
  await page.waitForFunction(() => window.schoolDay.restArrived(), null, { timeout: 120000 });
  await page.waitForFunction(() => window.Module.sdPack.arrived === 3, null, { timeout: 120000 });
  await page.waitForTimeout(500);
  console.log(`web.transfer.day.bytes ${bytes}`);
  console.log(`web.transfer.other-languages.bytes ${voices}`);
  const wasm = fs.statSync(path.join(site, 'schoolday.wasm.gz')).size;
  console.log(`web.wasm.gzip.bytes ${wasm}`);

  // Frames a second on every screen of the day at the design size, played
  // by touch as the browser test plays it: the game's own ticks (one per
  // animation frame of the page, whether or not the screen changed) counted
  // over two seconds on each screen once it shows, and their mean and worst
  // cost. A still screen that draws nothing still ticks at the page's rate.
  const played = context.pages()[0];
  await played.goto(`${base}?inspect=1&seed=1&sw=0`);
  await played.waitForFunction(() => window.schoolDay && window.schoolDay.ready(), null, { timeout: 120000 });
  await played.waitForFunction(() => window.schoolDay.restArrived(), null, { timeout: 120000 });
  const player = await TouchPlayer.create(context, played);
  const measure = async (scene) => {
    await played.waitForTimeout(500);
    const a = await played.evaluate(() => ({ f: window.schoolDay.frames(), t: performance.now() }));
    await played.waitForTimeout(2000);
    const b = await played.evaluate(() => ({ f: window.schoolDay.frames(), t: performance.now() }));
    const ticks = b.f.count - a.f.count;
    console.log(`web.fps.${scene} ${(ticks / ((b.t - a.t) / 1000)).toFixed(1)}`);
    console.log(`web.tick.${scene}.ms ${(ticks ? (b.f.ms - a.f.ms) / ticks : 0).toFixed(2)}`);
    console.log(`web.tick.${scene}.worst.ms ${b.f.worst.toFixed(1)}`);
  };
  await player.playDay(measure);
} finally {
  await context.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
