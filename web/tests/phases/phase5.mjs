// The cafeteria counter, once open: four pupils come one at a time, each
// wishing for a dish and then a drink in the bubble above the counter. The
// dish comes off the counter or out of the pizza oven, the drink is the
// bottle or a juice from the mixer; each is carried onto the tray. The fourth
// pupil gone, the corner panel opens by itself.
import { Player } from '../playthrough.mjs';

const LIFT = 50; // carried things ride this far above the finger
const TOOL_LIFT = 45; // the pizza tools too
const NOODLES = 1, CHIPS = 2, PIZZA = 3, BOTTLE = 4, LAST_JUICE = 13;
// Where each thing is let go (the finger), so that it lands on the tray.
const DISH_AT = [668, 322 - LIFT];
const PIZZA_AT = [626, 311 - LIFT];
const BOTTLE_AT = [500, 356 - LIFT];
const GLASS_AT = [476, 324 - LIFT];
const JUG_MOUTH_AT = [887, 401 - LIFT];
// The pizza popup: the oven door answers to areas of the board, not to its picture.
const DOOR_OPEN = [550, 383];
const DOOR_CLOSE = [544, 189];
const INTO_OVEN = [543, 352 - LIFT];
const ONTO_COOLING = [786, 141 - LIFT];
const TO_SERVE = [600, 345 - LIFT];

const center = (n) => Player.center(n); // late: playthrough.mjs imports this file
// Positions come back through the screen's scale: not exact in a browser.
const near = (a, b) => Math.abs(a - b) < 1;

// Polls what is on screen until `look(nodes)` gives something.
async function until(p, look, seconds, what) {
  for (let t = 0; t <= seconds; t += 0.1) {
    const found = look(await p.nodes());
    if (found) return found;
    await p.step(0.1);
  }
  throw new Error(`the cafeteria: ${what} after ${seconds} s (${await p.scene()})`);
}

const byTexture = (all, texture, filter = () => true) => all.find((n) => n.texture === texture && filter(n));
const shown = (all, texture, filter = () => true) => byTexture(all, texture, (n) => n.visible && filter(n));
const still = (n) => Boolean(n) && n.actions === 0;
// The counter's own layer: the popups hang from it too, below their boards.
const counter = (all) => all.find((n) => n.type === 'View_5').id;
// The wish in the bubble once it has fully faded in, or 0.
function wishShown(all) {
  const bubble = all.find((n) => /^View_5_Char_popup_\d+\.png$/.test(n.texture) && n.visible);
  if (!bubble || bubble.opacity !== 255 || bubble.actions !== 0) return 0;
  return Number(/_(\d+)\.png$/.exec(bubble.texture)[1]);
}
// Something with `texture` showing on the current tray.
function onTray(all, texture) {
  const trays = all.filter((n) => n.texture === 'View_5_Tray_main.png');
  const tray = trays[trays.length - 1];
  return tray && all.some((n) => n.parent === tray.id && n.texture === texture && n.visible);
}

// A drag from what `from(nodes)` finds to `to`, again after a pause if the
// counter was not taking touches yet, until `done(nodes)`.
async function carryUntil(p, from, to, done, what) {
  for (let tries = 0; tries < 4; ++tries) {
    const source = from(await p.nodes());
    if (!source) throw new Error(`the cafeteria: nothing to carry for ${what}`);
    await p.carry(center(source), to, 20);
    await p.step(0.2);
    if (done(await p.nodes())) return;
    await p.step(0.6);
  }
  throw new Error(`the cafeteria: ${what} did not land`);
}
async function tapUntil(p, at, done, what) {
  for (let tries = 0; tries < 4; ++tries) {
    await p.tap(at);
    await p.step(0.2);
    if (done(await p.nodes())) return;
    await p.step(0.6);
  }
  throw new Error(`the cafeteria: ${what} did not answer`);
}

async function makePizza(p) {
  await until(p, (all) => shown(all, 'View_5_Pizza_popup.png', (n) => near(n.x, 568) && still(n)), 6,
    'no pizza popup');
  await p.step(0.3);
  const base = (all) => all.find((n) => /^View_5_(p|P)izza_popup_(Roller_ani_\d|Tray)\.png$/.test(n.texture) &&
    n.visible);
  for (let k = 1; k <= 4; ++k) {
    const button = `View_5_pizza_popup_Panel_Btn_${k}.png`;
    await until(p, (all) => shown(all, button, (n) => n.opacity === 255), 8, `tool ${k} is not offered`);
    await p.step(0.5); // the previous tool's lock outlasts its animation a little
    const onBoard = (n) => n.visible && n.x < 1136 && n.actions > 0;
    const working = [null,
      (all) => all.some((n) => n.texture === 'View_5_pizza_popup_Move_1.png' && onBoard(n)),
      (all) => all.some((n) => n.texture === 'View_5_pizza_popup_Cheez_move.png' && onBoard(n)),
      (all) => all.some((n) => /^View_5_pizza_popup_Sos_Ani_\d\.png$/.test(n.texture) && onBoard(n)),
      (all) => shown(all, 'View_5_pizza_popup_Vegi_Pizza_Main.png')][k];
    const lit = (all) => k < 4 && shown(all, `View_5_pizza_popup_Panel_Btn_${k + 1}.png`, (n) => n.opacity === 255);
    for (let tries = 0; ; ++tries) {
      const all = await p.nodes();
      const target = center(base(all));
      await p.carry(center(shown(all, button)), [target[0], target[1] - TOOL_LIFT], 20);
      const now = await p.nodes();
      if (working(now) || lit(now)) break;
      if (tries >= 3) throw new Error(`the cafeteria: tool ${k} did not reach the dough`);
      await p.step(0.6);
    }
  }
  await until(p, (all) => shown(all, 'View_5_pizza_popup_Own_Back.png') &&
    near((base(all) || {}).x, 843) && still(base(all)), 10, 'no oven after the vegetables');
  await p.step(0.3);
  const door = (texture) => (all) => shown(all, texture);
  await tapUntil(p, DOOR_OPEN, door('View_5_pizza_popup_Own_Door_Open.png'), 'the oven door');
  await carryUntil(p, base, INTO_OVEN, (all) => (base(all) || {}).x < 700, 'the pizza into the oven');
  await until(p, (all) => still(base(all)), 3, 'the pizza did not go in');
  await p.step(0.3);
  await tapUntil(p, DOOR_CLOSE, door('View_5_pizza_popup_Own_Door_Close.png'), 'the oven door');
  await tapUntil(p, center(shown(await p.nodes(), 'View_5_pizza_popup_Own_Off.png')),
    door('View_5_pizza_popup_Own_On.png'), 'the oven switch');
  await until(p, (all) => shown(all, 'View_5_Pizza_popup_Tray.png'), 4, 'the pizza did not bake');
  await p.step(0.8); // the oven is busy a moment longer
  await tapUntil(p, center(shown(await p.nodes(), 'View_5_pizza_popup_Own_On.png')),
    door('View_5_pizza_popup_Own_Off.png'), 'the oven switch');
  // The oven goes away once the pizza is on the cooling tray.
  await carryUntil(p, base, ONTO_COOLING, (all) => !shown(all, 'View_5_pizza_popup_Own_Back.png', (n) => n.x < 1136),
    'the pizza onto the cooling tray');
  await until(p, (all) => still(base(all)), 3, 'the pizza did not settle on the cooling tray');
  await p.step(0.3);
  await carryUntil(p, base, TO_SERVE, (all) => (base(all) || {}).x < 700 && (base(all) || {}).y > 200,
    'the pizza to the serving spot');
  await until(p, (all) => !shown(all, 'View_5_Pizza_popup.png') &&
    shown(all, 'View_5_pizza_Full.png', (n) => near(n.x, 610)), 6, 'the pizza popup did not close');
  await p.step(0.5);
}

async function serveDish(p, wish) {
  const area = (texture) => (all) => byTexture(all, texture); // the counter's dishes are painted: invisible areas
  if (wish === NOODLES) {
    await carryUntil(p, area('View_5_Megee_table.png'), DISH_AT, (all) => onTray(all, 'View_5_Megee_Use.png'),
      'the noodles');
  } else if (wish === CHIPS) {
    await carryUntil(p, area('View_5_Chips_table.png'), DISH_AT, (all) => onTray(all, 'View_5_Chips_Plate.png'),
      'the chips');
  } else {
    await makePizza(p);
    const waiting = (all) => shown(all, 'View_5_pizza_Full.png', (n) => near(n.x, 610) && n.parent === counter(all));
    await carryUntil(p, (all) => waiting(all) || shown(all, 'View_5_pizza_Full.png', (n) => n.parent === counter(all)),
      PIZZA_AT, (all) => onTray(all, 'View_5_pizza_Full.png'), 'the pizza');
  }
}

async function serveDrink(p, wish) {
  if (wish === BOTTLE) {
    await carryUntil(p, (all) => byTexture(all, 'View_5_Bottle_tabel.png'), BOTTLE_AT,
      (all) => onTray(all, 'View_5_Bottle_Tray.png'), 'the bottle');
    return;
  }
  const k = wish - 4;
  const mixer = center(byTexture(await p.nodes(), 'View_5_Mixture_On.png'));
  const board = (all) => shown(all, 'View_5_Jiuce_popup.png');
  await tapUntil(p, mixer, board, 'the mixer');
  await until(p, (all) => board(all) && near(board(all).x, 450) && still(board(all)), 3, 'the fruits did not come');
  await p.step(0.3);
  const fruit = `View_5_Jiuce_popup_Panel_${k}.png`;
  // A fruit let go short of the jug goes back to its place on the board.
  const onBoard = (all) => all.find((n) => n.texture === fruit && n.parent !== counter(all) && board(all));
  await carryUntil(p, (all) => onBoard(all) && onBoard(all).visible && onBoard(all), JUG_MOUTH_AT,
    (all) => !onBoard(all) || !onBoard(all).visible, `fruit ${k} into the jug`);
  await until(p, (all) => !board(all), 4, 'the fruits did not go');
  await p.step(0.8); // the fruit falls into the jug
  const jug = (all) => byTexture(all, 'View_5_Mixture_Front.png');
  // Mixing shakes the jug; it rests when the juice is made.
  await tapUntil(p, mixer, (all) => jug(all).actions > 0, 'the mixer');
  await until(p, (all) => still(jug(all)), 5, 'the mixer did not stop');
  await p.step(0.4);
  const glassJuice = (all) => byTexture(all, `View_5_Juice_Glass_Main_${k}.png`);
  // Pouring tips the jug over the glass for a moment.
  const pouring = (all) => !near(jug(all).x, 911) || glassJuice(all).actions > 0 || glassJuice(all).box[3] > 10;
  await tapUntil(p, center(jug(await p.nodes())), pouring, 'the jug');
  await until(p, (all) => still(glassJuice(all)) && still(jug(all)) && glassJuice(all).box[3] > 10, 3,
    'the juice was not poured');
  await p.step(0.5);
  await carryUntil(p, (all) => byTexture(all, 'View_5_Juice_Glass_Up.png'), GLASS_AT,
    (all) => onTray(all, `Ciew_5_Juice_Tray_${k}.png`), `juice ${k}`);
}

export async function playPhase5(p) {
  for (let pupil = 1; pupil <= 4; ++pupil) {
    const dish = await until(p, (all) => {
      const w = wishShown(all);
      return w >= NOODLES && w <= PIZZA && w;
    }, 8, `no dish wished by pupil ${pupil}`);
    await p.step(0.3); // the counter takes touches once the bubble is in
    await serveDish(p, dish);
    const drink = await until(p, (all) => {
      const w = wishShown(all);
      return w >= BOTTLE && w <= LAST_JUICE && w;
    }, 6, `no drink wished by pupil ${pupil}`);
    await p.step(0.3);
    await serveDrink(p, drink);
  }
  // Praise first, then the panel opens by itself.
  await until(p, (all) => shown(all, 'setting_2.png'), 8, 'the panel did not open after the fourth pupil');
  const all = await p.nodes();
  const pupils = all.filter((n) => n.type === 'SkeletonNode' && n.parent === counter(all));
  if (pupils.length !== 4 || pupils.some((n) => n.x > 0)) {
    throw new Error('the cafeteria ended with a pupil still there');
  }
  if (wishShown(all)) throw new Error('the cafeteria ended with a wish still shown');
  // Done opens the dressing (already open when a grown-up opened everything).
  if (!((await p.run('setting Which_Phase_Done_6')).value >= 1)) {
    throw new Error('the cafeteria did not open the next phase');
  }
}
