// Plays one phase's script against the native headless game, one launch a seed:
//   node web/tests/phases/dev-phase.mjs PHASE [BUILD_DIR] [RUNS] [FIRST_SEED] [jitter|hurry]
// jitter: inside the phase, waits run up to half as long again and touches come
// a frame or two late, as on a busy page; hurry: waits run short, so touches
// meet the game's gates and the play has to try again.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNative } from '../native-driver.mjs';
import { Player } from '../playthrough.mjs';
import { playPhase3 } from './phase3.mjs';
import { playPhase4 } from './phase4.mjs';
import { playPhase5 } from './phase5.mjs';
import { playPhase11 } from './phase11.mjs';

const PLAY = { 3: playPhase3, 4: playPhase4, 5: playPhase5, 11: playPhase11 };
const [phase, build = 'build', runs = '5', first = '1', mode] = process.argv.slice(2);
const play = PLAY[phase];
if (!play) throw new Error(`usage: node dev-phase.mjs ${Object.keys(PLAY).join('|')} [BUILD_DIR] [RUNS] [FIRST_SEED] [jitter|hurry]`);

// Only the phase is played unsteadily: the shared helpers before it want steady steps.
class LatePlayer extends Player {
  async step(s) {
    if (!this.late) return super.step(s);
    const scale = (mode === 'hurry' ? 0.4 : 1) * (1 + Math.random() * 0.5);
    return super.step(+(s * scale).toFixed(3));
  }
  async run(line) {
    if (this.late && /^(tap|down|move|up) /.test(line) && Math.random() < 0.3)
      await super.run(`step ${Math.random() < 0.5 ? 0.017 : 0.034}`);
    return super.run(line);
  }
}

const exe = path.resolve(build, 'app/schoolday');
let failed = 0;
for (let seed = Number(first); seed < Number(first) + Number(runs); ++seed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), `sd-phase${phase}-`));
  const cmd = startNative(exe, ['--data-dir', data, '--seed', String(seed)]);
  const p = new (mode ? LatePlayer : Player)(cmd);
  try {
    await p.toMapWithEverythingOpen();
    await p.openPhase(Number(phase));
    p.late = true;
    const from = (await p.step(0)).time;
    await play(p);
    p.late = false;
    console.log(`seed ${seed}: phase ${phase} done in ${((await p.step(0)).time - from).toFixed(1)} game seconds`);
    fs.rmSync(data, { recursive: true, force: true });
  } catch (e) {
    ++failed;
    console.log(`seed ${seed}: ${e.message} (data in ${data})`);
  } finally {
    cmd.close();
  }
}
console.log(`${Number(runs) - failed} of ${runs} runs passed`);
process.exit(failed ? 1 : 0);
