// Plays the music room against the native headless game, a few times over:
//   node web/tests/phases/dev-phase3.mjs build/app/schoolday [runs]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startNative } from '../native-driver.mjs';
import { Player } from '../playthrough.mjs';
import { playPhase3 } from './phase3.mjs';

const [exe = 'build/app/schoolday', runs = '1'] = process.argv.slice(2);
let passed = 0;
for (let run = 1; run <= Number(runs); ++run) {
  const dir = mkdtempSync(path.join(tmpdir(), 'sd-phase3-'));
  const cmd = startNative(exe, ['--data-dir', dir, '--seed', String(run)]);
  const p = new Player(cmd);
  try {
    await p.waitForScene('Main_Scrren', 30);
    await p.settled('mainscreen_Play_2.png', 10);
    await p.openEveryActivity();
    await p.step(0.5);
    await p.tapToLeave('mainscreen_Play_2.png');
    await p.openPhase(3);
    const start = (await p.step(0)).time;
    await playPhase3(p);
    const end = (await p.step(0)).time;
    console.log(`run ${run}: finished in ${(end - start).toFixed(1)} game seconds`);
    ++passed;
  } catch (e) {
    console.log(`run ${run}: FAILED: ${e.message}`);
    await p.run('shot phase3-fail.png').catch(() => {});
    console.log(`  data in ${dir}`);
  } finally {
    await cmd('quit').catch(() => {});
    cmd.close();
  }
  if (passed === run) rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} of ${runs} passed`);
process.exit(passed === Number(runs) ? 0 : 1);
