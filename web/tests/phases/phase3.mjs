// The music room played as a child plays it: each broken instrument opened
// from the room and mended in its popup by dragging the tools from the column
// onto its parts, then the six pictures put into the book on the stand that
// slides in once all four are mended; the corner panel opens by itself.
import { Player } from '../playthrough.mjs';

const shown = (n) => n.visible && n.x >= 0 && n.x <= 1136 && n.y >= -100 && n.y <= 740; // parked ones sit at 9000+
const at = (n, dx = 0, dy = 0) => [n.x + dx, n.y + dy];

// Every node with this texture, shown or not (a hidden part still marks where it goes back).
async function all(p, texture) {
  return (await p.nodes()).filter((n) => n.texture === texture);
}
async function shownOne(p, texture) {
  const found = (await all(p, texture)).filter(shown);
  if (!found.length) throw new Error(`no ${texture} on screen in the music room`);
  return found[0];
}

// Polls `done` for up to `seconds` of play.
async function until(p, done, seconds) {
  for (let t = 0; t <= seconds; t += 0.1) {
    if (await done()) return true;
    await p.step(0.1);
  }
  return false;
}

// Does `act` until `done` holds, as a child tries again when a touch came
// while the room still ignored them (after a popup or a step it waits a moment).
async function attempt(p, what, act, done, { tries = 4, seconds = 2 } = {}) {
  for (let i = 0; i < tries; ++i) {
    if (i && globalThis.process?.env.PHASE3_DEBUG) console.log(`music room: ${what} again (${i + 1})`);
    await act();
    if (await until(p, done, seconds)) return;
  }
  throw new Error(`music room: ${what} did not happen after ${tries} tries`);
}

const isShown = (p, texture) => async () => (await all(p, texture)).some(shown);
const isGone = (p, texture) => async () => !(await all(p, texture)).some(shown);

// From the room: taps the instrument until its popup is in and at rest.
async function openPopup(p, what, tapAt, popup) {
  await attempt(p, `opening the ${what}`, async () => p.tap(await tapAt()), isShown(p, popup), { tries: 8 });
  await p.settled(popup, 5);
  await p.step(0.3); // the popup takes touches once it has slid in
}
async function waitClosed(p, what, popup) {
  if (!(await until(p, isGone(p, popup), 8))) throw new Error(`the ${what} popup did not close`);
}

// A tool from the column to where the finger lets it go.
async function drag(p, texture, to) {
  await p.carry(Player.center(await shownOne(p, texture)), to, 18);
}

async function repairGuitar(p) {
  await openPopup(p, 'guitar', async () => Player.center(await shownOne(p, 'View_3_Gitar_Wall_1.png')),
    'VIew_3_Gitar_Popup.png');
  const screws = async () => (await all(p, 'VIew_3_Gitar_Use_Scrw_2.png')).filter(shown);
  // A then B, in the order they were screwed in; they come back in the same places.
  const [a, b] = await screws();
  if (!a || !b) throw new Error('the guitar does not show its two screws');
  // The screwdriver's tip hangs 80 left of and 20 below the finger.
  while ((await screws()).length) {
    const left = (await screws()).length;
    const screw = (await screws())[0];
    await attempt(p, 'unscrewing a screw', () => drag(p, 'View_3_Gitar_Panel_Obj_1.png', at(screw, 80, 20)),
      async () => (await screws()).length < left, { seconds: 3 });
    await p.step(0.5); // the screwdriver turns back out
  }
  const old1 = await shownOne(p, 'VIew_3_Gitar_Use_Wire_1.png');
  const old2 = await shownOne(p, 'VIew_3_Gitar_Use_Wire_2.png');
  await attempt(p, 'taking out string 1', () => p.tap(Player.center(old1)),
    isGone(p, 'VIew_3_Gitar_Use_Wire_1.png'));
  await p.step(0.2);
  await attempt(p, 'taking out string 2', () => p.tap(Player.center(old2)),
    isGone(p, 'VIew_3_Gitar_Use_Wire_2.png'));
  await p.step(0.2);
  // New strings ride 50 above the finger.
  await attempt(p, 'fitting string 1', () => drag(p, 'View_3_Gitar_Panel_Obj_2.png', at(old1, 0, -50)),
    isShown(p, 'VIew_3_Gitar_Use_Wire_3.png'));
  await attempt(p, 'fitting string 2', () => drag(p, 'View_3_Gitar_Panel_Obj_3.png', at(old2, 0, -50)),
    isShown(p, 'VIew_3_Gitar_Use_Wire_4.png'));
  // The screws ride 75 above the finger.
  await attempt(p, 'screwing in the first screw', () => drag(p, 'View_3_Gitar_Panel_Obj_4.png', at(a, 0, -75)),
    async () => (await screws()).length === 1);
  await attempt(p, 'screwing in the second screw', () => drag(p, 'View_3_Gitar_Panel_Obj_5.png', at(b, 0, -75)),
    async () => (await screws()).length === 2);
  await waitClosed(p, 'guitar', 'VIew_3_Gitar_Popup.png');
  if ((await all(p, 'View_3_Gitar_Wall_1.png')).some(shown)) throw new Error('the guitar is still on the wall');
}

async function repairMike(p) {
  await openPopup(p, 'microphone', async () => Player.center(await shownOne(p, 'VIew_3_Mike_Main_1.png')),
    'VIew_3_Mike_Popup.png');
  const [head] = await all(p, 'View_3_Mike_use_Big_part.png');
  const [battery] = await all(p, 'View_3_Mike_use_Bettery.png');
  const speaker = await shownOne(p, 'View_3_Mike_use_SPeaker_1.png');
  if (!head || !battery) throw new Error('the microphone has no head or battery place');
  // The speaker off, set down where the head then shows.
  await attempt(p, 'taking the speaker off', async () => p.carry(Player.center(speaker), at(head), 18),
    isShown(p, 'View_3_Mike_use_Big_part.png'));
  await attempt(p, 'putting in the battery', () => drag(p, 'View_3_Mike_Panel_obj_1.png', at(battery, 0, -45)),
    isShown(p, 'View_3_Mike_use_Bettery.png'));
  await p.step(1.2); // the battery slides into the body
  // The head back on where the speaker was.
  await attempt(p, 'putting the head back',
    async () => p.carry(Player.center(await shownOne(p, 'View_3_Mike_use_Big_part.png')), at(speaker, 0, -50), 18),
    isShown(p, 'View_3_Mike_use_SPeaker_1.png'));
  await attempt(p, 'renewing the speaker', () => drag(p, 'View_3_Mike_Panel_obj_2.png', [742, 279]),
    isShown(p, 'View_3_Mike_use_SPeaker_2.png'));
  await attempt(p, 'switching it on', async () => p.tap(Player.center(await shownOne(p, 'View_3_Mike_use_Off.png'))),
    isShown(p, 'View_3_Mike_use_On.png'));
  await waitClosed(p, 'microphone', 'VIew_3_Mike_Popup.png');
}

async function repairDrum(p) {
  await openPopup(p, 'drum', async () => Player.center(await shownOne(p, 'View_3_Gitar_Dram_1.png')),
    'VIew_3_Dram_Popup.png');
  // Where each rope is fixed (its fixing's middle, 50 below for the part in hand).
  const fixing = [[], [439, 138], [560, 93], [691, 135]];
  await attempt(p, 'patching the skin', () => drag(p, 'View_3_Dram_Panel_Obj_1.png', [585, 392]),
    isGone(p, 'VIew_3_Dram_Damage.png'));
  for (let n = 1; n <= 3; ++n) {
    await attempt(p, `fitting rope ${n}`, () => drag(p, `View_3_Dram_Panel_Obj_${n + 1}.png`, fixing[n]),
      isShown(p, `VIew_3_Dram_Rope_${n}_1.png`));
  }
  for (let n = 1; n <= 3; ++n) {
    await attempt(p, `pulling rope ${n} tight`, () => drag(p, 'View_3_Dram_Panel_Obj_5.png', fixing[n]),
      isShown(p, `VIew_3_Dram_Rope_${n}_3.png`), { seconds: 3 });
    await p.step(0.3); // the key comes back
  }
  await waitClosed(p, 'drum', 'VIew_3_Dram_Popup.png');
}

async function repairPiano(p) {
  // Boy 1 at the piano is the way in: the piano's keys, right of the room.
  await openPopup(p, 'piano', async () => [983, 257], 'VIew_3_Piyano_popup.png');
  for (const k of [1, 2]) {
    const lid = `VIew_3_Piyano_Part_${k}_1.png`;
    await attempt(p, `lifting cover ${k}`, async () => p.tap(Player.center(await shownOne(p, lid))), isGone(p, lid));
  }
  // The cloth rubbed over each spot until it is gone.
  for (const k of [1, 2]) {
    const dirt = `VIew_3_Piyano_Dart_${k}.png`;
    const spot = await shownOne(p, dirt);
    await attempt(p, `rubbing spot ${k} clean`,
      async () => p.rub(Player.center(await shownOne(p, 'VIew_3_Piyano_Panel_Obj_1.png')), at(spot), 60, 8),
      isGone(p, dirt));
  }
  const [cover1] = await all(p, 'VIew_3_Piyano_Part_1_1.png');
  const [cover2] = await all(p, 'VIew_3_Piyano_Part_2_1.png');
  await attempt(p, 'renewing cover 1', () => drag(p, 'VIew_3_Piyano_Panel_Obj_2.png', at(cover1, 0, -50)),
    isShown(p, 'VIew_3_Piyano_Part_1_2.png'));
  await attempt(p, 'renewing cover 2', () => drag(p, 'VIew_3_Piyano_Panel_Obj_3.png', at(cover2, 0, -50)),
    isShown(p, 'VIew_3_Piyano_Part_2_2.png'));
  await waitClosed(p, 'piano', 'VIew_3_Piyano_popup.png');
}

async function fillBook(p) {
  const stand = 'View_3_book_Stand_1.png';
  // It waits below the screen and slides in a few seconds after the fourth repair.
  const standIn = async () => (await all(p, stand)).some((n) => n.visible && n.y > 100 && n.actions === 0);
  if (!(await until(p, standIn, 10))) throw new Error('the book stand did not come in');
  // The open book on top of the stand, not its pole.
  await openPopup(p, 'book', async () => {
    const s = await shownOne(p, stand);
    return [s.box[0] + s.box[2] / 2, s.box[1] + s.box[3] * 0.75];
  }, 'VIew_3_Book_popup.png');
  for (let k = 1; k <= 6; ++k) {
    const place = await shownOne(p, `VIew_3_Book_Use_Black_${k}.png`);
    // The picture rides 50 above the finger.
    await attempt(p, `putting picture ${k} in the book`,
      () => drag(p, `VIew_3_Book_Panel_Obj_${k}.png`, at(place, 0, -50)),
      async () => (await all(p, `VIew_3_Book_Main_Obj_${k}.png`)).some((n) => n.opacity === 254));
    await p.step(0.35); // each picture sets before the next is taken
  }
}

export async function playPhase3(p) {
  await repairGuitar(p);
  await repairMike(p);
  await repairDrum(p);
  await repairPiano(p);
  await fillBook(p);
  const done = async () => (await p.run('setting Which_Phase_Done_4')).value >= 1;
  if (!(await until(p, done, 2))) throw new Error('the music room was not marked done');
  // Praise, then the corner panel opens by itself.
  if (!(await until(p, async () => (await p.find('setting_2.png')).length > 0, 6))) {
    throw new Error('the music room did not end: no panel');
  }
}
