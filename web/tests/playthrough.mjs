// Scripted play through the automation protocol, shared by the native and the
// browser runs: `cmd(line)` sends one command and resolves to its JSON answer.
export class Player {
  constructor(cmd) { this.cmd = cmd; }

  async run(line) {
    const a = await this.cmd(line);
    if (!a.ok) throw new Error(`"${line}" failed: ${a.error}`);
    return a;
  }
  async step(s) { return this.run(`step ${s}`); }
  async scene() { return (await this.run('scene')).scene; }
  async nodes() { return (await this.run('nodes')).nodes; }

  // Visible nodes showing `texture`, on screen first.
  async find(texture, filter = () => true) {
    const all = await this.nodes();
    return all.filter((n) => n.texture === texture && n.visible && filter(n));
  }
  async one(texture, filter) {
    const found = await this.find(texture, filter);
    if (!found.length) throw new Error(`no ${texture} on screen in ${await this.scene()}`);
    return found[0];
  }
  static center(n) { return [n.box[0] + n.box[2] / 2, n.box[1] + n.box[3] / 2]; }

  async tap([x, y]) { return this.run(`tap ${x} ${y}`); }
  async tapNode(texture, filter) { return this.tap(Player.center(await this.one(texture, filter))); }

  // Finger down at `from`, a move every frame to `to`, up: a child's drag.
  async carry(from, to, moves = 24) {
    await this.run(`down ${from[0]} ${from[1]}`);
    for (let i = 1; i <= moves; ++i) {
      const t = i / moves;
      await this.run(`move ${from[0] + (to[0] - from[0]) * t} ${from[1] + (to[1] - from[1]) * t}`);
    }
    await this.run(`up ${to[0]} ${to[1]}`);
  }
  // Down on the tool, then small strokes back and forth around `at`.
  async rub(from, at, moves) {
    await this.run(`down ${from[0]} ${from[1]}`);
    for (let i = 0; i < moves; ++i) {
      const [dx, dy] = i % 2 ? [4, 2] : [-4, -2];
      await this.run(`move ${at[0] + dx} ${at[1] + dy}`);
    }
    await this.run(`up ${at[0]} ${at[1]}`);
  }

  // Waits until `texture` is on screen and has stopped moving.
  async settled(texture, seconds) {
    let last = '';
    for (let t = 0; t < seconds; t += 0.25) {
      const found = await this.find(texture);
      const box = found.length ? JSON.stringify(found[0].box) + found[0].actions : '';
      if (box && box === last && found[0].actions === 0) return;
      last = box;
      await this.step(0.25);
    }
    throw new Error(`${texture} did not come to rest in ${seconds} s`);
  }

  // Screens take touches a moment after they show; a child taps again.
  async tapToLeave(texture, seconds = 10) {
    const here = await this.scene();
    for (let t = 0; t < seconds && (await this.scene()) === here; t += 0.5) {
      await this.tapNode(texture);
      await this.step(0.5);
    }
  }

  async waitForScene(name, seconds) {
    for (let t = 0; t < seconds; t += 0.25) {
      if ((await this.scene()) === name) return;
      await this.step(0.25);
    }
    throw new Error(`still in ${await this.scene()} after ${seconds} s, waiting for ${name}`);
  }

  // From the title, Play and on to the map.
  async toMap() {
    await this.waitForScene('Main_Scrren', 15);
    await this.settled('mainscreen_Play_2.png', 10); // the buttons fly in first
    await this.tapToLeave('mainscreen_Play_2.png');
    await this.waitForScene('Level_Screen', 15);
    await this.step(1);
  }

  // The classroom from the map to its end: back on the map with phase 2 open.
  async playPhaseOne() {
    await this.settled('Level_Main_1.png', 10);
    await this.tapToLeave('Level_Main_1.png');
    await this.waitForScene('View_1', 15);
    await this.step(1.2);
    for (let k = 1; k <= 5; ++k) {
      await this.carry(Player.center(await this.one(`View_1_Dust_obj_${k}.png`)), [1045, 110]);
      await this.step(0.8);
    }
    await this.step(1.1);
    await this.rub(Player.center(await this.one('View_1_Cleaner_Move.png')), [574, 511], 51);
    await this.step(1.6);
    await this.rub(Player.center(await this.one('View_1_Sponge_Move.png')), [751, 200], 255);
    await this.step(0.8);
    // Each thing from the floor to its ghost on the shelf (held 50 below its seat).
    const slots = (await this.nodes()).filter((n) => /^View_1_Cup_Board_Obj_\d+\.png$/.test(n.texture));
    const ghosts = slots.filter((n) => n.opacity === 0);
    const floor = slots.filter((n) => n.opacity > 0);
    if (ghosts.length !== 6 || floor.length !== 6) throw new Error('the cupboard is not as expected');
    for (let k = 0; k < 6; ++k) {
      await this.carry(Player.center(floor[k]), [ghosts[k].x, ghosts[k].y - 50]);
      await this.step(0.4);
    }
    await this.step(1.3);
    const choices = [['View_1_Panel_obj_1.png', 'View_1_Panel_Chair_2.png'],
                     ['View_1_Panel_obj_2.png', 'View_1_Panel_tabel_3.png'],
                     ['View_1_Panel_obj_3.png', 'View_1_Panel_text_4.png']];
    for (const [tab, item] of choices) {
      await this.tapNode(tab);
      await this.step(1.2);
      await this.tapNode(item);
      await this.step(0.5);
    }
    await this.tapNode('Setting_Done.png');
    await this.step(2.6);
    await this.tapNode('setting_2.png');
    await this.waitForScene('Level_Screen', 8);
    await this.step(1);
  }
}
