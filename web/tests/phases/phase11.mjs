// The basketball yard, once open: the broken hoop tapped, the rim glued spot
// by spot, the basket hung back on, then the ball dragged back and let go
// until five baskets are in. The ball flies on the frame clock, so each throw
// is read by its result: a miss is thrown again, the next time a little
// differently, as a child would.
import { Player } from '../playthrough.mjs';

// Finger moves from the ball (release - start), best first: each goes in at
// any frame rate from 30 to 60 Hz, and so do its neighbours two pixels either
// way; a frame that stalls mid-flight can still miss, hence the retries.
export const THROWS = [[87, -128], [62, -139], [92, -126], [97, -123]];

const center = (n) => Player.center(n); // late: playthrough.mjs imports this file
const lit = (n) => n.opacity === 255;
const scoreBalls = (all) => all.filter((n) => n.texture === 'BV_Ball_Big.png' && n.visible && n.z === 5);
const heldBall = (all) => all.find((n) => n.texture === 'BV_Ball_Big.png' && n.visible && n.z !== 5);
const atHome = (b) => b && b.opacity === 255 && Math.abs(b.x - 644) < 2 && Math.abs(b.y - 280) < 2;

// The ball in the pupil's hands, still and ready to throw.
async function ballReady(p, seconds) {
  let last = '';
  for (let t = 0; t < seconds; t += 0.25) {
    const b = heldBall(await p.nodes());
    if (atHome(b) && JSON.stringify(b.box) === last) return b;
    last = b ? JSON.stringify(b.box) : '';
    await p.step(0.25);
  }
  throw new Error(`no ball to throw after ${seconds} s`);
}

// The broken hoop mended in its popup; the ball then comes to the pupil.
export async function mendHoop(p) {
  await p.settled('Basket_View_Use_net_1.png', 5);
  for (let t = 0; t < 10 && !(await p.find('BV_Popup_Main.png')).length; ++t) {
    await p.tapNode('Basket_View_Use_net_1.png');
    await p.step(0.5);
  }
  if (!(await p.find('BV_Popup_Main.png')).length) throw new Error('the hoop did not open its popup');
  await p.settled('BV_Popup_Glew_Move.png', 5); // the tube slides in
  await p.step(0.6);
  // The drop hangs 100 below the tube's finger: each spot is glued from
  // there, in order; a spot missed is tried again from the tube.
  const spot = (n) => n.texture === 'BV_Popup_Glew.png' && n.box[2] === 30 && n.z === 0;
  for (let tries = 0; tries < 3; ++tries) {
    const spots = (await p.nodes()).filter(spot);
    if (spots.length !== 7) throw new Error(`the rim has ${spots.length} glue spots`);
    if (spots.every((n) => n.visible)) break;
    const left = spots.slice(spots.findIndex((n) => !n.visible));
    await p.settled('BV_Popup_Glew_Move.png', 5);
    const tube = await p.one('BV_Popup_Glew_Move.png');
    await p.path([center(tube), ...left.map((s) => [center(s)[0], center(s)[1] - 100])], 12);
    await p.step(0.3);
  }
  const glued = (await p.nodes()).filter((n) => spot(n) && n.visible);
  if (glued.length !== 7) throw new Error(`only ${glued.length} of the 7 glue spots took glue`);
  // The basket slides in; it rides 50 above the finger onto the ring.
  await p.settled('BV_Popup_Basket.png', 5);
  const ring = await p.one('BV_Popup_Ring.png');
  for (let tries = 0; tries < 3 && !(await p.find('Basket_View_Use_net_4.png')).length; ++tries) {
    await p.carry(center(await p.one('BV_Popup_Basket.png')), [ring.x, ring.y - 50], 30);
    await p.step(0.3);
  }
  for (let t = 0; t < 20 && (await p.find('BV_Popup_Main.png')).length; ++t) await p.step(0.25);
  if ((await p.find('BV_Popup_Main.png')).length) throw new Error('the basket did not hang on the ring');
  if (!(await p.find('Basket_View_Use_net_4.png')).length) throw new Error('the hoop is not mended');
}

// One throw by `drag`; the answer says whether it went in.
export async function throwOnce(p, [dx, dy]) {
  const before = scoreBalls(await p.nodes()).filter(lit).length;
  const from = center(await ballReady(p, 8));
  await p.carry(from, [from[0] + dx, from[1] + dy], 18);
  // In: a score ball lights. Out: a fresh ball, after 5 s at the most.
  for (let t = 0; t < 7; t += 0.25) {
    await p.step(0.25);
    const all = await p.nodes();
    if (scoreBalls(all).filter(lit).length > before) return true;
    if (t >= 0.25 && atHome(heldBall(all))) return false;
  }
  throw new Error('the thrown ball never came back');
}

// `aims` replaces THROWS, to try the retries with throws that miss.
export async function playPhase11(p, aims = THROWS) {
  await mendHoop(p);
  let k = 0; // the throw that scored last is kept; a miss tries the next
  for (let throws = 0; throws < 40; ++throws) {
    const scored = scoreBalls(await p.nodes()).filter(lit).length;
    if (scored === 5) break;
    if (!(await throwOnce(p, aims[k % aims.length]))) ++k;
  }
  const all = await p.nodes();
  if (scoreBalls(all).filter(lit).length !== 5) throw new Error('five baskets were not scored in 40 throws');
  // The phase's own end: it is marked done and the corner panel fans out.
  for (let t = 0; t < 20 && !(await p.find('setting_2.png')).length; ++t) await p.step(0.25);
  if (!(await p.find('setting_2.png')).length) throw new Error('the panel did not open after five baskets');
  if (!((await p.run('setting Which_Phase_Done_12')).value >= 1)) throw new Error('the yard is not marked done');
}
