// The puzzles, once open: a thought bubble fades in over one pupil after
// another, in an order drawn each day; its tap slides that pupil's board up
// (two spot-the-difference pictures, objects onto shadows, materials onto
// names). Four boards solved, the phase opens the next one and the panel
// opens by itself. Resolves to the boards in the order they came.
import { Player } from '../playthrough.mjs';

const LIFT = 50; // dragged objects and swatches ride this far above the finger
const BOARD = /^View_4_game_([1-4])_Popup\.png$/;
const PATCH = /^View_4_Game_[12]_(left|right)_obj_(\d)\.png$/i;

const shown = (n) => n.visible && n.box[2] > 1 && n.box[3] > 1;
const onScreen = (n) => shown(n) && n.box[0] > -100 && n.box[0] < 1236 && n.box[1] > -100 && n.box[1] < 740;
const near = (n, x, y, d) => Math.abs(n.x - x) <= d && Math.abs(n.y - y) <= d;

// Polls `look` (a function of the scene's nodes) until it gives something.
async function waitFor(p, what, seconds, look) {
  for (let t = 0; t <= seconds; t += 0.25) {
    const found = look(await p.nodes());
    if (found) return found;
    await p.step(0.25);
  }
  throw new Error(`${what} after ${seconds} s in ${await p.scene()}`);
}

const board = (all) => all.find((n) => BOARD.test(n.texture) && n.visible);

// The bubble now fully shown and not yet used; its tap opens a board. A child
// who taps while the classroom is still waking up taps again.
async function openBoard(p, turn) {
  const bubble = await waitFor(p, `no thought bubble ${turn}`, 8, (all) =>
    all.find((n) => n.texture === 'Charcter_Thinking_Popup.png' && shown(n) && n.opacity === 255 && n.actions === 0));
  await p.step(0.3);
  for (let tries = 0; tries < 6; ++tries) {
    await p.tap(Player.center(bubble));
    await p.step(0.3);
    const b = board(await p.nodes());
    if (b) {
      await p.settled(b.texture, 5); // it slides up
      await p.step(0.3);
      return Number(BOARD.exec(b.texture)[1]);
    }
    await p.step(0.3);
  }
  throw new Error(`thought bubble ${turn} did not open a board`);
}

// Each pair by one of its patches, left and right in turn; a patch found
// turns 254, both of its pair at once.
async function spotTheDifferences(p, game) {
  for (let k = 1; k <= 5; ++k) {
    const side = k % 2 ? 'left' : 'right';
    for (let tries = 0; ; ++tries) {
      const pair = (await p.nodes()).filter((n) => {
        const m = PATCH.exec(n.texture);
        return m && Number(m[2]) === k && n.visible;
      });
      if (pair.length !== 2) throw new Error(`picture ${game} has ${pair.length} patches for difference ${k}`);
      if (pair.every((n) => n.opacity === 254)) break;
      if (tries === 4) throw new Error(`difference ${k} of picture ${game} was not found`);
      await p.tap(Player.center(pair.find((n) => n.texture.toLowerCase().includes(`_${side}_`))));
      await p.step(0.25);
    }
  }
  const rings = (await p.nodes()).filter((n) => n.texture === 'View_4_game_1_indicator.png' && n.visible);
  if (rings.length !== 10) throw new Error(`picture ${game} shows ${rings.length} rings, not 10`);
}

// Object k from the side panel onto its own shadow; it snaps home near it,
// and its place in the panel is left empty.
async function objectsOntoShadows(p) {
  const inPanel = (all, k) => all.find((n) => n.texture === `View_4_game_3_Panel_obj_${k}.png` && onScreen(n));
  for (let k = 1; k <= 10; ++k) {
    for (let tries = 0; ; ++tries) {
      // 6 to 10 grow into the panel once the first five are home.
      const object = await waitFor(p, `object ${k} is not offered`, 5, (all) => {
        const o = inPanel(all, k);
        return o && o.actions === 0 && o;
      });
      const shadow = (await p.nodes()).find((n) => n.texture === `View_4_game_3_Shadow_${k}.png` && n.visible);
      if (!shadow) throw new Error(`no shadow ${k}`);
      await p.step(0.1); // a child looks before reaching
      await p.carry(Player.center(object), [shadow.x, shadow.y - LIFT], 20);
      await p.step(0.3);
      if (!inPanel(await p.nodes(), k)) break;
      if (tries === 3) throw new Error(`object ${k} did not stay on its shadow`);
    }
  }
  // Each one glides onto its shadow.
  await waitFor(p, 'the objects are not on their shadows', 2, (all) => {
    const on = (k) => {
      const shadow = all.find((n) => n.texture === `View_4_game_3_Shadow_${k}.png`);
      const big = all.find((n) => n.texture === `View_4_game_3_Main_obj_${k}.png`);
      return shadow && big && near(big, shadow.x, shadow.y, 1);
    };
    return [1, 2, 3, 4, 5, 6, 7, 8, 9, 10].every(on);
  });
}

// Swatch k onto its name: the see-through copy above the finger is what lands;
// a matched swatch turns 254.
async function materialsOntoNames(p) {
  const swatch = (all, k) => all.find((n) => n.texture === `View_4_game_4_Texture_${k}.png` && onScreen(n)
    && n.opacity !== 100); // not the copy
  for (let k = 1; k <= 8; ++k) {
    for (let tries = 0; ; ++tries) {
      const all = await p.nodes();
      const s = swatch(all, k);
      const name = all.find((n) => n.texture === `View_4_game_4_Name_${k}.png` && n.visible);
      if (!s || !name) throw new Error(`no swatch or name ${k}`);
      if (s.opacity === 254) break;
      if (tries === 4) throw new Error(`swatch ${k} was not taken by its name`);
      await p.carry(Player.center(s), [name.x, name.y - LIFT], 20);
      await p.step(0.6);
    }
  }
  // A line joins each pair.
  await waitFor(p, 'the materials are not all joined to their names', 2, (all) =>
    all.filter((n) => /^View_4_game_4_Line_\d\.png$/.test(n.texture) && n.visible && n.opacity === 255).length === 8);
}

export async function playPhase4(p) {
  const games = [];
  for (let turn = 1; turn <= 4; ++turn) {
    const game = await openBoard(p, turn);
    if (games.includes(game)) throw new Error(`board ${game} came twice`);
    games.push(game);
    if (game <= 2) await spotTheDifferences(p, game);
    else if (game === 3) await objectsOntoShadows(p);
    else await materialsOntoNames(p);
    // The board waits, shrinks and goes.
    await waitFor(p, `board ${game} did not close`, 6, (all) => !board(all));
  }
  // Praise first, then the panel opens by itself.
  await waitFor(p, 'the panel did not open after the puzzles', 8, (all) =>
    all.find((n) => n.texture === 'setting_2.png' && n.visible));
  if ((await p.run('setting Which_Phase_Done_5')).value < 1) throw new Error('the puzzles did not open phase 5');
  return games; // in the order they came
}
