// Plays the cafeteria against the native headless game, a few launches:
// node dev-phase5.mjs <schoolday> [runs] [first seed] [jitter]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNative } from '../native-driver.mjs';
import { Player } from '../playthrough.mjs';
import { playPhase5 } from './phase5.mjs';

const [exe = 'build/app/schoolday', runs = '5', first = '1', jitter] = process.argv.slice(2);

// With a fourth argument, frames come late and waits run long in the cafeteria, as in a busy browser.
function jittery(cmd) {
  const on = { now: false };
  const late = () => (Math.random() < 0.3 ? cmd(`step ${(Math.random() * 0.05).toFixed(3)}`) : null);
  const out = async (line) => {
    if (!on.now) return cmd(line);
    if (/^(down|move|up|tap) /.test(line)) await late();
    const m = /^step (.+)$/.exec(line);
    if (m) return cmd(`step ${(Number(m[1]) * (1 + Math.random() * 0.5)).toFixed(3)}`);
    return cmd(line);
  };
  out.close = cmd.close;
  out.on = on;
  return out;
}
let failed = 0;
for (let seed = Number(first); seed < Number(first) + Number(runs); ++seed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-phase5-'));
  const native = startNative(exe, ['--data-dir', dir, '--seed', String(seed)]);
  const p = new Player(jitter ? jittery(native) : native);
  try {
    await p.waitForScene('Main_Scrren', 30);
    await p.settled('mainscreen_Play_2.png', 10);
    await p.openEveryActivity();
    await p.step(0.5);
    await p.tapToLeave('mainscreen_Play_2.png');
    await p.openPhase(5);
    if (jitter) p.cmd.on.now = true;
    const start = (await p.step(0)).time;
    await playPhase5(p);
    console.log(`seed ${seed}: done in ${((await p.step(0)).time - start).toFixed(1)} game s`);
  } catch (e) {
    ++failed;
    console.log(`seed ${seed}: ${e.message}`);
  }
  p.cmd.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
