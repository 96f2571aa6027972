// The same scripted play as playthrough.mjs, but by real fingers on the page
// (the browser's touch input through CDP) on the game's own clock: the page's
// looking commands (?inspect=1) only say what is on screen and where.
import { Player } from './playthrough.mjs';

export const DESIGN = { w: 1136, h: 640 };
const FRAME_MS = 17;

export class TouchPlayer extends Player {
  static async create(context, page) {
    const cdp = await context.newCDPSession(page);
    return new TouchPlayer(page, cdp);
  }

  constructor(page, cdp) {
    super((line) => page.evaluate((l) => JSON.parse(window.schoolDay.look(l)), line));
    this.page = page;
    this.cdp = cdp;
  }

  // Game time is the page's time here: a step is a wait.
  async step(s) { await this.page.waitForTimeout(Math.round(s * 1000)); }

  // Design point (y up) to the page's CSS pixels, through the canvas's place.
  async toPage([x, y]) {
    if (!this.box) {
      this.box = await this.page.evaluate(() => {
        const b = document.getElementById('game').getBoundingClientRect();
        return { left: b.left, top: b.top, width: b.width, height: b.height };
      });
    }
    const r = this.box;
    return { x: r.left + (x / DESIGN.w) * r.width, y: r.top + (1 - y / DESIGN.h) * r.height };
  }

  async finger(type, at) {
    const touchPoints = at ? [{ ...(await this.toPage(at)), id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async tap(at) {
    await this.finger('touchStart', at);
    await this.page.waitForTimeout(3 * FRAME_MS);
    await this.finger('touchEnd');
    await this.page.waitForTimeout(2 * FRAME_MS);
  }

  // A move every frame, as a finger on glass gives them.
  async path(points, moves = 24) {
    await this.finger('touchStart', points[0]);
    await this.page.waitForTimeout(FRAME_MS);
    await this.pathMoves(points, moves, async (x, y) => {
      await this.finger('touchMove', [x, y]);
      await this.page.waitForTimeout(FRAME_MS);
    });
    await this.finger('touchEnd');
    await this.page.waitForTimeout(2 * FRAME_MS);
  }

  async rub(from, at, moves, size = 4) {
    await this.finger('touchStart', from);
    await this.page.waitForTimeout(FRAME_MS);
    for (let i = 0; i < moves; ++i) {
      const [dx, dy] = i % 2 ? [size, size / 2] : [-size, -size / 2];
      await this.finger('touchMove', [at[0] + dx, at[1] + dy]);
      await this.page.waitForTimeout(FRAME_MS);
    }
    await this.finger('touchEnd');
    await this.page.waitForTimeout(2 * FRAME_MS);
  }
}
