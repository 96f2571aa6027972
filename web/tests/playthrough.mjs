// Scripted play through the automation protocol, shared by the native and the
// browser runs: `cmd(line)` sends one command and resolves to its JSON answer.

import { playPhase3 } from './phases/phase3.mjs';
import { playPhase4 } from './phases/phase4.mjs';
import { playPhase5 } from './phases/phase5.mjs';
import { playPhase11 } from './phases/phase11.mjs';

const ONES = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'eleven',
  'twelve', 'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen', 'eighteen', 'nineteen'];
const TENS = ['', '', 'twenty', 'thirty', 'forty', 'fifty', 'sixty', 'seventy', 'eighty', 'ninety'];
// "four hundred and twelve" -> 412, as a grown-up reads it; 0 when it is not a number.
export function wordsToNumber(text) {
  let n = 0;
  for (const w of text.toLowerCase().split(/[\s-]+/)) {
    if (w === 'and' || !w) continue;
    if (w === 'hundred') n *= 100;
    else if (ONES.includes(w)) n += ONES.indexOf(w);
    else if (TENS.includes(w)) n += 10 * TENS.indexOf(w);
    else return 0;
  }
  return n;
}

export class Player {
  constructor(cmd) {
    this.cmd = cmd;
    this.done = []; // screens played, in order
  }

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
  async carry(from, to, moves = 24) { return this.path([from, to], moves); }

  // Through each of `points` in turn, `moves` moves a leg, with the finger down.
  async path(points, moves = 24) {
    await this.run(`down ${points[0][0]} ${points[0][1]}`);
    await this.pathMoves(points, moves, (x, y) => this.run(`move ${x} ${y}`));
    const end = points[points.length - 1];
    await this.run(`up ${end[0]} ${end[1]}`);
  }
  async pathMoves(points, moves, move) {
    for (let leg = 1; leg < points.length; ++leg) {
      const [a, b] = [points[leg - 1], points[leg]];
      for (let i = 1; i <= moves; ++i) await move(a[0] + (b[0] - a[0]) * i / moves, a[1] + (b[1] - a[1]) * i / moves);
    }
  }

  // Down on the tool, then small strokes back and forth around `at`.
  async rub(from, at, moves, size = 4) {
    await this.run(`down ${from[0]} ${from[1]}`);
    for (let i = 0; i < moves; ++i) {
      const [dx, dy] = i % 2 ? [size, size / 2] : [-size, -size / 2];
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
  async playPhaseOne(visit = async () => {}) {
    await this.settled('Level_Main_1.png', 10);
    await this.tapToLeave('Level_Main_1.png');
    await this.waitForScene('View_1', 15);
    await visit('View_1');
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

  // The football pitch, once open: three clods shovelled from the cart onto
  // the patch and rubbed flat, the turf rolled over, then wide shots left and
  // right until five goals are in (stored as 2: the day is done).
  async playPhaseTwelve() {
    await this.step(1);
    const blade = ([x, y]) => [x + 15, y + 150]; // the blade works 15 left of, 150 below the finger
    const all = await this.nodes();
    const cart = all.find((n) => n.texture === 'FootBall_Cart_Front.png');
    const clods = all.filter((n) => n.texture === 'FootBall_Cart_Soil.png' && n.parent === cart.id);
    const heaps = all.filter((n) => n.texture === 'FootBall_Soil_Main.png');
    if (clods.length !== 3 || heaps.length !== 3) throw new Error('the pitch is not as expected');
    for (let k = 0; k < 3; ++k) {
      const shovel = await this.one('FootBall_Solve_Move.png');
      await this.path([Player.center(shovel), blade(Player.center(clods[k])), blade([heaps[k].x, heaps[k].y])]);
      await this.step(0.1);
    }
    await this.step(0.8); // the cart leaves
    for (const heap of heaps) {
      const shovel = await this.one('FootBall_Solve_Move.png');
      const [x, y] = blade([heap.x, heap.y]);
      await this.rub(Player.center(shovel), [x, y], 55, 1);
    }
    await this.step(1.6); // the turf rolls in
    const patch = await this.one('FootBall_Soil_Back.png');
    await this.path([Player.center(await this.one('FootBall_Grass.png')), [patch.x, patch.y - 40]]);
    await this.step(2.9); // the penalty game appears
    for (let shots = 0; shots < 40; ++shots) {
      if ((await this.run('setting Which_Phase_Done_12')).value >= 2) break;
      const foot = await this.one('FootBall_Arrow.png');
      const degrees = shots % 2 ? -40 : 40;
      const at = (phi) => [foot.x + Math.cos(phi * Math.PI / 180) * 120, foot.y + Math.sin(phi * Math.PI / 180) * 120];
      const turn = [];
      for (let i = 0; i <= 20; ++i) turn.push(at(90 - Math.sign(degrees) * 2 * i));
      await this.path(turn, 1);
      await this.step(2.2); // the shot, then a fresh ball
    }
    if ((await this.run('setting Which_Phase_Done_12')).value < 2) throw new Error('five goals were not scored');
    await this.step(1.8);
  }

  // The drawings, once open: each pupil's thought bubble in the order they
  // come, a picture chosen, a colour, three strokes across it, the easel
  // closed (its photo stored); the panel opens by itself after the fourth.
  async playPhaseTwo() {
    const strokes = [[[240, 380], [900, 380]], [[560, 185], [560, 575]], [[250, 200], [890, 560]]];
    for (let n = 1; n <= 4; ++n) {
      let bubble = [];
      for (let t = 0; t < 20 && !bubble.length; ++t) {
        bubble = await this.find('Charcter_Thinking_Popup.png', (b) => b.opacity === 255 && b.actions === 0);
        if (!bubble.length) await this.step(0.25);
      }
      if (!bubble.length) throw new Error(`no thought bubble ${n}`);
      await this.step(0.8);
      await this.tap(Player.center(bubble[0]));
      await this.step(0.6);
      await this.tapNode(`View_2_Panel_Obj_${n + 1}.png`);
      await this.step(1.3);
      await this.tapNode(`View_2_Color_Panel_${2 * n}.png`);
      for (const [a, b] of strokes) await this.carry(a, b, 30);
      await this.tapNode('Setting_Close.png');
      await this.step(1.6);
    }
    await this.step(1.5);
    if (!(await this.find('setting_2.png')).length) throw new Error('the drawings did not end');
  }

  // The exam, once open: four pupils asked in an order drawn at random; for
  // each, the answer in the pupil's bubble carried to the blank on the board.
  async playPhaseNine() {
    const onScreen = (n) => n.visible && n.opacity > 0 && n.box[0] >= 0 && n.box[0] + n.box[2] <= 1136;
    for (let turn = 1; turn <= 4; ++turn) {
      let popup;
      for (let t = 0; t < 60 && !popup; ++t) {
        popup = (await this.find('Answer_Student_Popup.png', (n) => onScreen(n) && n.actions === 0))[0];
        if (!popup) await this.step(0.25);
      }
      if (!popup) throw new Error(`no answer bubble for pupil ${turn} of the exam`);
      await this.step(1.5); // the bubble takes touches a moment after it shows
      for (let tries = 0; tries < 3; ++tries) {
        const all = await this.nodes();
        const question = all.find((n) => /= _$/.test(n.text) && n.visible);
        const popupId = all.findIndex((n) => n.texture === 'Answer_Student_Popup.png' && onScreen(n));
        if (!question || popupId < 0) break; // answered
        const answer = all.find((n) => n.parent === popupId && n.tag === question.tag && n.text);
        const [x, y, w, h] = question.box;
        // The number rides 70 above the finger; its corner goes over the blank.
        await this.carry(Player.center(answer), [x + w + 4, y + h / 2 - 70], 8);
        await this.step(1);
      }
      for (let t = 0; t < 40 && (await this.find('Answer_Student_Popup.png', onScreen)).length; ++t) await this.step(0.25);
    }
    // Praise and thanks come first, then the panel.
    for (let t = 0; t < 60 && !(await this.find('setting_2.png')).length; ++t) await this.step(0.25);
    if (!(await this.find('setting_2.png')).length) throw new Error('the exam did not end');
  }

  // The dressing, once open: each pupil chosen by its face, a top, glasses
  // and shoes from the three tabs; done leads back to the map by itself.
  async playPhaseSix() {
    const outfits = [[], [2, 3, 4], [5, 1, 2], [1, 5, 3], [3, 2, 5]];
    const shown = (n) => n.box[2] > 1 && n.box[3] > 1;
    const pick = async (texture) => {
      await this.tapNode(texture, shown);
      await this.step(0.5);
    };
    const tab = async (t) => {
      await this.tapNode(`View_6_Panel_Button_${t}.png`);
      await this.step(0.6); // the panel unfolds
    };
    await this.step(0.3);
    for (let k = 1; k <= 4; ++k) {
      const [top, glass, shoes] = outfits[k];
      if (k > 1) {
        await this.tapNode(`View_6_Char_Face_${k}.png`);
        await this.step(0.6); // the panel folds away
        await tab(1);
      }
      await pick(`View_6_Char_${k}_Dress_Panel_${top}.png`);
      await tab(2);
      await pick(`View_6_Char_${k}_Glass_Panel_${glass}.png`);
      await tab(3);
      await pick(`View_6_Char_${k}_Shoes_Panel_${shoes}.png`);
    }
    await this.tapNode('Setting_Done.png');
    await this.waitForScene('Loading_Screen', 5);
  }

  // The bus wash, once open: each of the three tools taken from the panel
  // and rubbed over the 35 spots; the panel opens by itself at the end.
  async playPhaseSeven() {
    const spots = [[252, 197], [257, 275], [342, 229], [332, 316], [417, 296], [417, 379], [424, 479],
      [491, 430], [508, 336], [509, 249], [511, 491], [1049, 211], [958, 241], [866, 244],
      [787, 216], [603, 214], [697, 215], [594, 313], [575, 405], [610, 486], [662, 393],
      [688, 313], [707, 481], [1033, 493], [751, 397], [782, 308], [801, 481], [854, 394],
      [884, 330], [901, 485], [969, 471], [946, 394], [1043, 403], [1053, 306], [972, 320]];
    await this.step(1.5); // the tool buttons slide in
    for (let tool = 1; tool <= 3; ++tool) {
      const item = `View_7_Panel_Item_${tool}.png`;
      await this.settled(item, 5);
      // Where the finger goes so the tool's working point lands on each spot.
      const finger = spots.map(([x, y]) => (tool === 2 ? [x - 130, y + 40] : [x - 5, y - 55]));
      await this.path([Player.center(await this.one(item)), ...finger], 3);
      await this.step(1.5);
    }
    if (!(await this.find('setting_2.png')).length) throw new Error('the bus wash did not end');
  }

  // The hidden objects, once open: each tapped where it lies, back to front
  // so that no unfound one covers it; the panel opens by itself at the end.
  async playPhaseEight() {
    await this.step(1.2); // the strip slides in
    const all = await this.nodes();
    for (let k = 10; k >= 1; --k) {
      const o = all.find((n) => n.name === `Object_No_${k}` && n.type === 'Sprite' && all[n.parent].type !== 'Menu');
      if (!o) throw new Error(`no hidden object ${k}`);
      await this.tap([o.x, o.y]);
      await this.step(0.6);
    }
    await this.step(1.5);
    if (!(await this.find('setting_2.png')).length) throw new Error('the search did not end');
  }

  // A tool dragged from its place in the tray to where it is used.
  async useIcon(texture, target, wait) {
    await this.carry(Player.center(await this.one(texture)), target, 18);
    await this.step(wait);
  }
  // Waits out the typed explanation, then closes it: back in the lab.
  async closeExplanation(seconds) {
    await this.step(seconds);
    for (let t = 0; t < 20 && (await this.scene()) !== 'View_10'; ++t) {
      await this.tapNode('Final_Popup_Close.png');
      await this.step(0.5);
    }
    await this.waitForScene('View_10', 5);
  }

  // The laboratory, once open: litter into the bin, the puddles and stains
  // wiped, the floor swept through its check points, then each of the three
  // experiments from its picture, played through and back in the lab.
  async playLab(visit) {
    await this.step(1.2);
    for (let k = 1; k <= 6; ++k) {
      await this.carry(Player.center(await this.one(`LC_Dust_${k}.png`, (n) => n.z === 5)), [113, 60], 18);
      await this.step(0.9);
    }
    await this.step(2); // the bin sinks, the sponge comes in
    const wipe = async (tool, spots) => {
      await this.settled(tool, 5);
      for (const [x, y] of spots) await this.rub(Player.center(await this.one(tool)), [x, y - 50], 53, 3);
      await this.step(1);
    };
    await wipe('LC_Move_Sponge.png', [[466, 94], [1064, 100], [336, 177], [839, 72]]);
    await wipe('LC_Move_Cleaner.png', [[302, 574], [867, 554]]);
    await this.settled('LC_Move_Zadu.png', 5);
    const checks = (await this.nodes()).filter((n) => n.texture === 'LC_Dust_1.png' && n.z === 15);
    if (checks.length !== 38) throw new Error(`the lab floor has ${checks.length} check points`);
    await this.path([Player.center(await this.one('LC_Move_Zadu.png')), ...checks.map((c) => [c.x, c.y + 120])], 6);
    await this.step(3.5); // the pupils walk in, picture 1 fades in

    const icon = (k) => (n) => new RegExp(`^Penal_icon_\\d+_${k}\\.png$`).test(n.texture);
    const useTool = async (k, target, wait) => {
      const found = (await this.nodes()).filter((n) => icon(k)(n) && n.visible);
      if (!found.length) throw new Error(`no tool ${k} in ${await this.scene()}`);
      await this.carry(Player.center(found[0]), target, 18);
      await this.step(wait);
    };
    for (let n = 1; n <= 3; ++n) {
      await this.settled(`LC_Popup_${n}.png`, 10);
      await this.tapToLeave(`LC_Popup_${n}.png`, 5);
      await this.waitForScene(`Exp_${n}`, 5);
      await visit(`Exp_${n}`);
      await this.step(2.5);
      if (n === 1) {
        const T = [[], [612, 243], [632, 294], [408, 190], [822, 176], [632, 320]];
        const wire = [[], [505, 490], [537, 497], [563, 499], [596, 497], [633, 487]];
        await useTool(1, T[1], 1);
        await useTool(2, T[2], 3);
        await useTool(3, T[3], 1);
        for (let wiring = 1; wiring <= 2; ++wiring) {
          const four = (await this.nodes()).find((x) => icon(4)(x) && x.visible);
          await this.tap(Player.center(four));
          await this.step(1.2);
          for (let k = 1; k <= 5; ++k) {
            await this.carry(Player.center(await this.one('5_Use_Tool_4.png')), wire[k], 18);
            await this.step(k < 5 ? 1.2 : 2.5);
          }
          if (wiring === 1) await useTool(3, T[4], 1); // the second cell
        }
        await useTool(5, T[5], 2);
        await this.closeExplanation(2.5 + 2 + 1.5 + 9.8 + 2.2);
      } else if (n === 2) {
        const T = [[], [532, 135], [529, 180], [701, 299], [594, 170], [532, 219]];
        await useTool(1, T[1], 1);
        await useTool(2, T[2], 1);
        await useTool(3, T[3], 2.5);
        await useTool(4, T[4], 1.5);
        await this.tap([611, 202]); // the lighter struck
        await this.step(1);
        await useTool(5, T[5], 2);
        await this.closeExplanation(0.5 + 0.5 + 4 + 1.5 + 10.68 + 2.2);
      } else {
        const T = [[], [110, 180], [310, 153], [445, 153], [580, 153], [775, 156], [823, 303], [721, 287],
          [226, 320], [210, 255]];
        const tools = [0, 1, 2, 2, 2, 3, 4, 5];
        const waits = [0, 1, 1, 1, 1, 1, 1.5, 2.5];
        for (let k = 1; k <= 7; ++k) await useTool(tools[k], T[k], waits[k]);
        await this.useIcon('12_Use_Tool_5.png', T[8], 2.5);
        await this.useIcon('12_Use_Tool_1.png', T[9], 7);
        await this.closeExplanation(2 + 3 + 1.5 + 10.84 + 2.2);
      }
      this.done.push(`Exp_${n}`);
      await this.step(1);
    }
  }

  async named(name) {
    const found = (await this.nodes()).filter((n) => n.name === name && n.visible);
    if (!found.length) throw new Error(`no ${name} on screen in ${await this.scene()}`);
    return found[0];
  }
  async press(name) { await this.tap(Player.center(await this.named(name))); await this.step(0.2); }

  // A grown-up at the title: through the door's check ("type the number four
  // hundred and twelve"), every activity opened, back to the title.
  async openEveryActivity() {
    for (let t = 0; t < 20 && (await this.scene()) !== 'ParentalGate'; ++t) {
      await this.press('grownups_door');
      await this.step(0.3);
    }
    const question = (await this.nodes()).find((n) => n.text.includes('type the number'));
    if (!question) throw new Error(`no question on the grown-ups' check (${await this.scene()})`);
    const said = /type the number (.+), then/.exec(question.text);
    const number = said && wordsToNumber(said[1]);
    if (!number) throw new Error(`cannot read the number in "${question.text}"`);
    for (const digit of String(number)) await this.press(`gate_key_${digit}`);
    await this.press('gate_key_ok');
    await this.waitForScene('GrownUpsCorner', 5);
    await this.press('corner_open_all');
    await this.press('corner_back');
    await this.waitForScene('Main_Scrren', 5);
  }

  // The map, once its scroll-in is over (it ignores taps until then).
  async settledMap() {
    await this.waitForScene('Level_Screen', 20);
    await this.settled('Level_Main_1.png', 10);
  }

  // Drags the map by its sky until icon n is well inside the screen; its centre then.
  async iconInView(n) {
    for (let tries = 0; tries < 6; ++tries) {
      const icon = await this.one(`Level_Main_${n}.png`);
      const [x, y] = Player.center(icon);
      if (x >= 150 && x <= 986) return [x, y];
      const dx = Math.max(-900, Math.min(900, 568 - x));
      await this.carry([568 - dx / 2, 560], [568 + dx / 2, 560], 24);
      await this.settled(`Level_Main_${n}.png`, 5);
    }
    throw new Error(`icon ${n} could not be brought into view`);
  }

  // From the map into phase n by its icon, until the phase shows.
  async openPhase(n) {
    await this.settledMap();
    const want = `View_${n}`;
    for (let t = 0; t < 10 && (await this.scene()) === 'Level_Screen'; ++t) {
      const icon = await this.one(`Level_Main_${n}.png`);
      if (icon.opacity !== 255) throw new Error(`phase ${n} is not open on the map`);
      await this.tap(await this.iconInView(n));
      await this.step(0.5);
    }
    await this.waitForScene(want, 15);
    await this.step(1);
  }

  // The corner panel: the main button fans the row out, next leaves.
  async panelNext() {
    const here = await this.scene();
    for (let t = 0; t < 5 && (await this.scene()) === here; ++t) {
      if (!(await this.find('setting_2.png')).length) {
        await this.tapNode('setting_1.png');
        await this.step(0.8); // the row fans out; next takes taps after half a second
      }
      await this.tapNode('setting_2.png');
      await this.step(1.5);
    }
  }

  // From the title: a grown-up opens every activity in the corner, then Play
  // and on to the settled map.
  async toMapWithEverythingOpen(visit = async () => {}) {
    await this.waitForScene('Main_Scrren', 30);
    await this.settled('mainscreen_Play_2.png', 10);
    await visit('Main_Scrren');
    await this.openEveryActivity();
    await this.step(0.5); // the title again, its Play button pulsing
    await this.tapToLeave('mainscreen_Play_2.png');
    await this.settledMap();
  }

  // The whole day from the title: a grown-up opens every activity in the
  // corner, then every phase is opened from its icon and played to its end
  // (the lab with its three experiments), left by its panel, the finale opens
  // from phase 12's panel, and replay leads back to the map. `visit(scene)` runs on each screen as it shows.
  // Short: only the corner, phase 12 and the finale.
  async playDay(visit = async () => {}, { short = false } = {}) {
    await this.toMapWithEverythingOpen(visit);
    await visit('Level_Screen');
    this.done.push('Main_Scrren', 'Level_Screen');

    for (let n = 1; n <= 11 && !short; ++n) {
      if (n === 1) {
        await this.playPhaseOne(visit);
        this.done.push('View_1');
        continue;
      }
      await this.openPhase(n);
      await visit(`View_${n}`);
      if (n === 2) await this.playPhaseTwo();
      if (n === 3) await playPhase3(this);
      if (n === 4) await playPhase4(this);
      if (n === 5) await playPhase5(this);
      if (n === 11) await playPhase11(this);
      if (n === 6) await this.playPhaseSix();
      if (n === 7) await this.playPhaseSeven();
      if (n === 9) await this.playPhaseNine();
      if (n === 8) await this.playPhaseEight();
      if (n === 10) await this.playLab(visit);
      if ((await this.scene()) === `View_${n}`) await this.panelNext(); // the dressing leaves by itself
      this.done.push(`View_${n}`);
    }
    await this.openPhase(12);
    await visit('View_12');
    await this.playPhaseTwelve();
    this.done.push('View_12');
    await this.panelNext(); // the day is done: next opens the finale
    await this.waitForScene('Last_View', 15);
    await this.settled('Last_View_Replay.png', 10); // the buttons slide in first
    await visit('Last_View');
    await this.tapToLeave('Last_View_Replay.png');
    await this.settledMap();
    this.done.push('Last_View');
  }
}
