// The wasm bench in headless Chromium beside the native bench, in one run:
// prints the browser's figures as `web.NAME VALUE`, the native ones as they
// are, then the page's transfer sizes and frames per second per screen.
// Usage: node bench.mjs SITE_DIR NATIVE_BENCH NATIVE_SCHOOLDAY [FIGURE...]
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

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
  args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(`${base}bench/?only=${figures.join(',')}`);
  await page.waitForFunction(() => window.benchDone, null, { timeout: 600000 });
  for (const line of await page.evaluate(() => window.benchLines)) console.log(`web.${line}`);
  console.log(execFileSync(nativeBench, figures, { encoding: 'utf8' }).trim());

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

  // Frames a second the page keeps up on each screen at the design size,
  // counted over two seconds of the page's own animation frames.
  const fps = () => page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => {
      ++n;
      if (performance.now() - t0 < 2000) requestAnimationFrame(tick);
      else resolve(n / ((performance.now() - t0) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  // Through the screens by the mouse, as a child would: the title, then the map.
  const tapUntil = async (x, y, from) => {
    for (let i = 0; i < 60 && (await page.evaluate(() => window.schoolDay.scene())) === from; ++i) {
      await page.mouse.click(x, 640 - y);
      await page.waitForTimeout(250);
    }
  };
  const sceneIs = (name) => page.waitForFunction((n) => window.schoolDay.scene() === n, name, { timeout: 60000 });
  await sceneIs('Main_Scrren');
  await page.waitForTimeout(1500);
  console.log(`web.fps.Main_Scrren ${(await fps()).toFixed(1)}`);
  await tapUntil(571, 234, 'Main_Scrren');
  await sceneIs('Level_Screen');
  await page.waitForTimeout(1500);
  console.log(`web.fps.Level_Screen ${(await fps()).toFixed(1)}`);
} finally {
  await context.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
