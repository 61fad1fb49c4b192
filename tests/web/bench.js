// Frame rate of the web version on a phone of 390 x 844 CSS pixels at 3 device pixels each, in
// headless chromium with its software GL, as the browser test runs it: the menu standing, and a
// game with a finger drawing paths. For each pixel ratio the game may draw at (GRIMTRAIL_BENCH_RATIOS,
// default "3 2"), each run a fresh visit, it prints the frames per second the browser presented,
// the game's own frames per second and the main thread's time per frame (Performance.getMetrics'
// TaskDuration over the game's frames), and beside them a bare WebGL clear of a canvas of the same
// pixels, the medians over GRIMTRAIL_BENCH_RUNS runs (default 3).
// A 1:1 crop of each screen at each ratio lands in <site>/bench/. It prints and never fails on
// speed: a loaded machine draws slower.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { makeHandler } = require(path.join(__dirname, '..', '..', 'web', 'serve.js'));

const site = process.env.GRIMTRAIL_WEB_SITE;
const out = path.join(site, 'bench');
const ratios = (process.env.GRIMTRAIL_BENCH_RATIOS || '3 2').trim().split(/\s+/).map(Number);
const runs = Math.max(1, Number(process.env.GRIMTRAIL_BENCH_RUNS || 3));
const seconds = Math.max(1, Number(process.env.GRIMTRAIL_BENCH_SECONDS || 4));
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

let origin, browser;

const { settings, read, state, until, pagePoint, frames, pressButton, drawPath } = require(path.join(__dirname, 'page.js'));
settings.untilMs = 60000;  // a loaded machine draws a phone's 3x screen slowly

// Through the first game's tutorial to the board in play, by touch.
async function intoPlay(p) {
  await until('the menu', async () => ((await state(p)) || {}).scene === 'scripts.menu');
  await pressButton(p, 'play-button');
  await pressButton(p, 'time-attack-button');
  await until('the game', async () => (await state(p)).scene === 'scripts.game-scene');
  for (;;) {
    const s = await until('the tutorial', async () => {
      const t = await state(p);
      if (t.tutorial && t.tutorial.showing && t.tutorial.step >= 4 && !t.tutorial.waiting) return t;
      if (t.tutorial && !t.tutorial.showing && t.overlay) return t;
      return t.tutorial && t.tutorial.showing && t.tutorial.step >= 1 && !t.tutorial.waiting && t.path.length ? t : null;
    });
    if (!s.tutorial.showing) break;
    const step = s.tutorial.step;
    if (step <= 2) {
      await drawPath(p, s.path);
    } else {
      const cdp = await p.createCDPSession();
      const at = await pagePoint(p, step === 3 ? s.path[0] : [s.screen[0] / 2, s.screen[1] / 2]);
      const point = { x: Math.round(at.x), y: Math.round(at.y), radiusX: 0.5, radiusY: 0.5, force: 0.5, id: 1 };
      const types = step === 3 ? ['touchStart', 'touchEnd', 'touchStart', 'touchEnd'] : ['touchStart', 'touchEnd'];
      await Promise.all(types.map(type => cdp.send('Input.dispatchTouchEvent',
        { type, touchPoints: type === 'touchEnd' ? [] : [point] })));
      await cdp.detach();
      await frames(p);
    }
    await until(`step ${step}`, async () => {
      const t = await state(p);
      return !t.tutorial.showing || t.tutorial.step !== step || t.tutorial.waiting;
    });
  }
  await pressButton(p, 'close-button');
  await until('the board', async () => {
    const s = await state(p);
    return s.path.length >= 3 && !s.overlay && !s.changingScene;
  });
}

// Frames presented, the game's frames and the main thread's busy time over a few seconds while
// `busy` keeps the page doing what a player would.
async function measure(p, busy) {
  const cdp = await p.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return Object.fromEntries(m.map(e => [e.name, e.value]));
  };
  await read(p, () => {
    if (window.grimtrailBenchRaf !== undefined) return;
    window.grimtrailBenchRaf = 0;
    (function count() { window.grimtrailBenchRaf++; requestAnimationFrame(count); })();
  });
  const m0 = await metric(), s0 = await state(p), r0 = await read(p, () => grimtrailBenchRaf);
  const t0 = Date.now();
  let stop = false;
  const worker = busy ? (async () => { while (!stop) await busy(); })() : null;
  await new Promise(r => setTimeout(r, seconds * 1000));
  stop = true;
  if (worker) await worker;
  const m1 = await metric(), s1 = await state(p), r1 = await read(p, () => grimtrailBenchRaf);
  const wall = (Date.now() - t0) / 1000, gameFrames = s1.frames - s0.frames;
  await cdp.detach();
  return {
    fps: (r1 - r0) / wall,
    gameFps: gameFrames / wall,
    mainMs: gameFrames > 0 ? 1000 * (m1.TaskDuration - m0.TaskDuration) / gameFrames : NaN,
  };
}

// Boxes in CSS pixels, taken at the device's scale: 1:1 with the phone's pixels. Text and
// pictures of each screen.
const crops = {
  menu: { buttons: { x: 25, y: 530, width: 160, height: 85 }, stone: { x: 36, y: 770, width: 150, height: 74 } },
  play: { header: { x: 10, y: 0, width: 150, height: 80 }, board: { x: 50, y: 300, width: 110, height: 90 } },
};
async function crop(p, screen, ratio) {
  fs.mkdirSync(out, { recursive: true });
  for (const [name, clip] of Object.entries(crops[screen]))
    await p.screenshot({ path: path.join(out, `${screen}-${name}-${ratio}x.png`), clip });
  await p.screenshot({ path: path.join(out, `${screen}-${ratio}x.png`) });
}

async function one(ratio, run) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.setViewport(phone);
  await p.evaluateOnNewDocument(r => { window.grimtrailMaxPixelRatio = r; }, ratio);
  await p.goto(origin + '/index.html');
  await until('the first frame', () => read(p, () => window.grimtrailFirstFrameMs));
  await until('the menu', async () => ((await state(p)) || {}).scene === 'scripts.menu');
  await until('the play button', () => read(p, () =>
    JSON.parse(Module.UTF8ToString(Module.ccall('grimtrail_web_button', 'number', ['string'], ['play-button'])))));
  await frames(p, 30);  // the menu's fade in
  const canvas = await read(p, () => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const menu = await measure(p, null);
  if (run === 0) await crop(p, 'menu', ratio);
  await intoPlay(p);
  const play = await measure(p, async () => {
    const s = await state(p);
    if (s.path.length >= 3 && !s.overlay) await drawPath(p, s.path);
    else await frames(p, 5);
  });
  if (run === 0) await crop(p, 'play', ratio);
  await context.close();
  return { canvas, menu, play };
}

// The floor of the same machine: a canvas of that many pixels cleared by WebGL each frame and
// nothing drawn, so that a loaded machine's figures can be read against it.
async function bareClear(ratio) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.setViewport(phone);
  await p.setContent(`<body style="margin:0"><canvas id="c" width="${Math.round(phone.width * ratio)}"
    height="${Math.round(phone.height * ratio)}" style="width:${phone.width}px;height:${phone.height}px"></canvas>`);
  const fps = await read(p, ms => new Promise(done => {
    const gl = document.getElementById('c').getContext('webgl');
    let n = 0, t0 = 0;
    (function frame(t) {
      gl.clearColor((n % 60) / 60, 0.1, 0.2, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      if (!t0 && t) t0 = t;
      if (t0 && t - t0 >= ms) return done(n / ((t - t0) / 1000));
      if (t0) n++;
      requestAnimationFrame(frame);
    })(0);
  }), seconds * 1000);
  await context.close();
  return fps;
}

const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const f1 = x => x.toFixed(1);

(async () => {
  const server = http.createServer(makeHandler(site, {}));
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  origin = 'http://127.0.0.1:' + server.address().port;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'grimtrail-bench-')),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  const results = Object.fromEntries(ratios.map(r => [r, []]));
  try {
    // Alternating, so that a change in the machine's load falls on every ratio alike.
    for (let run = 0; run < runs; run++) {
      for (const ratio of ratios) {
        const r = await one(ratio, run);
        r.clear = await bareClear(ratio);
        results[ratio].push(r);
        console.log(`run ${run + 1}, at most ${ratio}x: canvas ${r.canvas.join('x')}; ` +
                    `menu ${f1(r.menu.fps)} fps (game ${f1(r.menu.gameFps)}), main thread ${r.menu.mainMs.toFixed(2)} ms a frame; ` +
                    `play ${f1(r.play.fps)} fps (game ${f1(r.play.gameFps)}), main thread ${r.play.mainMs.toFixed(2)} ms a frame; ` +
                    `a bare WebGL clear ${f1(r.clear)} fps`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`\nmedians of ${runs} runs, ${seconds} s each, 390x844 CSS pixels at device pixel ratio 3 (load: ${os.loadavg().map(f1).join(' ')})`);
  console.log('at most  canvas      menu fps  menu main ms  play fps  play main ms  clear fps');
  for (const ratio of ratios) {
    const rs = results[ratio], m = k => median(rs.map(k));
    console.log(`${String(ratio + 'x').padEnd(8)} ${rs[0].canvas.join('x').padEnd(11)} ${f1(m(r => r.menu.fps)).padStart(8)}` +
                `  ${m(r => r.menu.mainMs).toFixed(2).padStart(12)}  ${f1(m(r => r.play.fps)).padStart(8)}  ${m(r => r.play.mainMs).toFixed(2).padStart(12)}` +
                `  ${f1(m(r => r.clear)).padStart(9)}`);
  }
  console.log(`crops (1:1 device pixels) in ${out}`);
})().catch(e => {
  console.error(e);
  process.exit(1);
});
