// Plays the puzzles against the native headless game, one launch a seed:
//   node dev-phase4.mjs BUILD_DIR [RUNS] [FIRST_SEED] [jitter|hurry]
// jitter: waits run up to 40% long and touches come a frame or two late, as on
// a busy page; hurry: waits run short, so that touches meet the game's gates
// and the play has to try again.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNative } from '../native-driver.mjs';
import { Player } from '../playthrough.mjs';
import { playPhase4 } from './phase4.mjs';

const [build = 'build', runs = '5', first = '1', mode] = process.argv.slice(2);
const FINGER = /^(tap|down|move|up) /;

class LatePlayer extends Player {
  async step(s) {
    if (!this.late) return super.step(s);
    const scale = (mode === 'hurry' ? 0.4 : 1) * (1 + Math.random() * 0.4);
    return super.step(+(s * scale).toFixed(3));
  }
  async run(line) {
    if (this.late && FINGER.test(line) && Math.random() < 0.3) await super.run(`step ${Math.random() < 0.5 ? 0.017 : 0.034}`);
    return super.run(line);
  }
}

const exe = path.resolve(build, 'app/schoolday');
let failed = 0;
for (let seed = Number(first); seed < Number(first) + Number(runs); ++seed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-phase4-'));
  const cmd = startNative(exe, ['--data-dir', data, '--seed', String(seed)]);
  let touches = 0;
  const p = new (mode ? LatePlayer : Player)((line) => {
    if (p.late && /^(tap|down) /.test(line)) ++touches;
    return cmd(line);
  });
  try {
    await p.waitForScene('Main_Scrren', 30);
    await p.settled('mainscreen_Play_2.png', 10);
    await p.openEveryActivity();
    await p.step(0.5);
    await p.tapToLeave('mainscreen_Play_2.png');
    await p.openPhase(4);
    p.late = true; // only in the puzzles: the shared helpers before them want steady steps
    const from = (await p.step(0)).time;
    const games = await playPhase4(p);
    const took = (await p.step(0)).time - from;
    console.log(`seed ${seed}: the puzzles done in ${took.toFixed(1)} game seconds, boards ${games.join(' ')}, `
      + `${touches} touches`);
  } catch (e) {
    ++failed;
    console.log(`seed ${seed}: ${e.message}`);
  } finally {
    cmd.close();
    fs.rmSync(data, { recursive: true, force: true });
  }
}
process.exit(failed ? 1 : 0);
