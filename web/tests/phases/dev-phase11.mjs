// Plays the basketball yard in the native headless game, a few times over:
//   node dev-phase11.mjs [build dir] [runs]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNative } from '../native-driver.mjs';
import { Player } from '../playthrough.mjs';
import { playPhase11 } from './phase11.mjs';

const build = process.argv[2] || 'build';
const runs = Number(process.argv[3] || 5);
let passed = 0;
for (let run = 1; run <= runs; ++run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-phase11-'));
  const p = new Player(startNative(path.resolve(build, 'app/schoolday'), ['--data-dir', dir, '--seed', String(run)]));
  try {
    await p.waitForScene('Main_Scrren', 30);
    await p.settled('mainscreen_Play_2.png', 10);
    await p.openEveryActivity();
    await p.step(0.5);
    await p.tapToLeave('mainscreen_Play_2.png');
    await p.openPhase(11);
    const t0 = (await p.step(0)).time;
    await playPhase11(p);
    const t1 = (await p.step(0)).time;
    console.log(`run ${run}: done in ${(t1 - t0).toFixed(1)} game seconds`);
    ++passed;
  } catch (e) {
    console.log(`run ${run}: ${e.message}`);
  } finally {
    await p.run('quit').catch(() => {});
  }
}
console.log(`${passed} of ${runs} runs passed`);
process.exit(passed === runs ? 0 : 1);
