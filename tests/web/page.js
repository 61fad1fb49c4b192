// Reading and touching the game's page, shared by the browser test and the bench: the page is
// read only through calls that grant no user activation (puppeteer's evaluate does grant it,
// which would let sound start before any touch), and touched as a finger would, one frame of the
// game per step however slowly the machine draws.
'use strict';

// How long `until` waits unless told, and what it adds to the error when it gives up.
const settings = { untilMs: 20000, explain: () => '' };

const sessions = new WeakMap();
async function read(p, fn, arg) {
  if (!sessions.has(p)) sessions.set(p, await p.createCDPSession());
  const r = await sessions.get(p).send('Runtime.evaluate', {
    expression: '(' + fn.toString() + ')(' + JSON.stringify(arg === undefined ? null : arg) + ')',
    returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error('in the page: ' + JSON.stringify(r.exceptionDetails).slice(0, 400));
  return r.result.value;
}
let last = null;  // the state last read, for a wait's error
const state = async p => (last = await read(p, () => window.Module && Module.calledRun
  ? JSON.parse(Module.UTF8ToString(Module._grimtrail_web_state())) : null));
const lastState = () => last;
async function until(what, fn, ms = settings.untilMs) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + settings.explain());
    await new Promise(r => setTimeout(r, 100));
  }
}
// A point of the game's screen (its pixels) as a point of the page.
async function pagePoint(p, screenXY) {
  return read(p, ([sx, sy]) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = JSON.parse(Module.UTF8ToString(Module._grimtrail_web_state())).screen;
    return { x: r.left + sx * r.width / s[0], y: r.top + sy * r.height / s[1] };
  }, screenXY);
}
async function findButton(p, name) {
  const at = await read(p, n => Module.calledRun &&
    JSON.parse(Module.UTF8ToString(Module.ccall('grimtrail_web_button', 'number', ['string'], [n]))), name);
  return at ? pagePoint(p, at) : null;
}
// Waits for the browser's next n animation frames: each is one frame of the game, so touches
// land in frames of their own.
const frames = (p, n = 1) => read(p, k => new Promise(done => {
  const step = () => (--k <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);
async function tap(p, xy) {
  await p.touchscreen.touchStart(xy.x, xy.y);
  await frames(p);
  await p.touchscreen.touchEnd();
  await frames(p);
}
// A button pressed as a finger would, once it has come to rest (a dialog zooms in) and the scene
// change that brought it has ended (touches are dropped until then).
async function pressButton(p, name, ms) {
  let prev = null;
  const at = await until('the button ' + name, async () => {
    const now = await findButton(p, name);
    const still = now && prev && Math.abs(now.x - prev.x) < 0.5 && Math.abs(now.y - prev.y) < 0.5 &&
                  !(await state(p)).changingScene;
    prev = now;
    if (!still) await frames(p, 3);
    return still ? now : null;
  }, ms);
  await tap(p, at);
}
// A path drawn through the centres of cells (screen pixels), three moves between each two.
async function drawPath(p, screenPoints) {
  const pts = [];
  for (const sp of screenPoints) pts.push(await pagePoint(p, sp));
  await p.touchscreen.touchStart(pts[0].x, pts[0].y);
  await frames(p);
  for (let i = 1; i < pts.length; i++) {
    for (let k = 1; k <= 3; k++) {
      const x = pts[i - 1].x + (pts[i].x - pts[i - 1].x) * k / 3;
      const y = pts[i - 1].y + (pts[i].y - pts[i - 1].y) * k / 3;
      await p.touchscreen.touchMove(x, y);
      await frames(p);
    }
  }
  await p.touchscreen.touchEnd();
  await frames(p);
}

module.exports = { settings, read, state, lastState, until, pagePoint, findButton, frames, tap, pressButton, drawPath };
