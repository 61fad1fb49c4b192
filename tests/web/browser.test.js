// The web version in a headless browser, played as a phone's player would: the page loads and
// draws the splash, the menu comes at 3000 ms, the first touch starts the music, a game of Time
// Attack is chosen by taps and its tutorial played through (its double tap as quick as a
// finger's), a path drawn by touch scores, the back gesture pauses, a hidden tab saves, and a
// reload continues the game through the menu's continue question; then a turned phone, a tablet,
// and browsers that lack what it needs.
// Every step leaves a screenshot in <site>/screenshots/.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const site = process.env.GRIMTRAIL_WEB_SITE;
const shots = path.join(site, 'screenshots');
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tablet = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// ---- a static server that compresses as a web server would ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const gzipped = new Map();
function serve(req, res) {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site) || !types[path.extname(file)] || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
  res.writeHead(200, { 'Content-Type': types[path.extname(file)], 'Content-Encoding': 'gzip',
                       'Cache-Control': 'no-cache' });
  res.end(gzipped.get(file));
}

// ---- reading a screenshot: enough of PNG for 8-bit RGB(A), as the browser writes it ----
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, 'an 8-bit screenshot');
      channels = { 2: 3, 6: 4 }[data[9]];
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[y * stride + x] = (line[x] + pred) & 255;
    }
  }
  return { width, height, channels, pixels: out };
}
// Distinct colours (to 4 bits a channel) inside a box of the picture, in device pixels.
function colours(png, box) {
  const seen = new Set();
  for (let y = Math.max(0, box.y); y < Math.min(png.height, box.y + box.h); y += 3) {
    for (let x = Math.max(0, box.x); x < Math.min(png.width, box.x + box.w); x += 3) {
      const i = (y * png.width + x) * png.channels;
      seen.add((png.pixels[i] >> 4) << 8 | (png.pixels[i + 1] >> 4) << 4 | png.pixels[i + 2] >> 4);
    }
  }
  return seen.size;
}

// ---- the page ----
let server, browser, origin, page;
const logs = [];

async function shot(p, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, name);
  await p.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}
async function until(what, fn, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + '\nlast state: ' + JSON.stringify(lastState) +
                                      '\n' + logs.slice(-25).join('\n'));
    await new Promise(r => setTimeout(r, 100));
  }
}
let lastState = null;  // shown when a wait times out
const state = async p => (lastState = await p.evaluate(() => window.Module && Module.calledRun
  ? JSON.parse(Module.UTF8ToString(Module._grimtrail_web_state())) : null));
// A point of the game's screen (its pixels) as a point of the page.
async function pagePoint(p, screenXY) {
  return p.evaluate(([sx, sy]) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = JSON.parse(Module.UTF8ToString(Module._grimtrail_web_state())).screen;
    return { x: r.left + sx * r.width / s[0], y: r.top + sy * r.height / s[1] };
  }, screenXY);
}
async function findButton(p, name) {
  const at = await p.evaluate(n => Module.calledRun &&
    JSON.parse(Module.UTF8ToString(Module.ccall('grimtrail_web_button', 'number', ['string'], [n]))), name);
  return at ? pagePoint(p, at) : null;
}
// Waits for the browser's next n animation frames: each is one frame of the game, so touches
// land in frames of their own however slowly the machine draws.
const frames = (p, n = 1) => p.evaluate(k => new Promise(done => {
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
async function pressButton(p, name, ms = 20000) {
  let last = null;
  const at = await until('the button ' + name, async () => {
    const now = await findButton(p, name);
    const still = now && last && Math.abs(now.x - last.x) < 0.5 && Math.abs(now.y - last.y) < 0.5 &&
                  !(await state(p)).changingScene;
    last = now;
    if (!still) await frames(p, 3);
    return still ? now : null;
  }, ms);
  await tap(p, at);
}
// A finger's quick double tap. Each of puppeteer's touch calls waits until the page has handled
// the touch, a quarter second or more while the software renderer draws a phone's 3x screen, so
// that two taps made by them end 450 ms or more apart: slower than the game's 350 ms double tap.
// A player's finger is faster, and so are these: the four touches are sent at once, and the page
// takes them in one or two frames.
async function quickDoubleTap(p, xy) {
  const cdp = await p.createCDPSession();
  const point = { x: Math.round(xy.x), y: Math.round(xy.y), radiusX: 0.5, radiusY: 0.5, force: 0.5, id: 1 };
  const send = type => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [point] });
  await Promise.all(['touchStart', 'touchEnd', 'touchStart', 'touchEnd'].map(send));
  await cdp.detach();
  await frames(p);
}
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
async function openPage(context, viewport) {
  const p = await context.newPage();
  p.on('console', m => logs.push(m.text()));
  p.on('pageerror', e => logs.push('page error: ' + e.message));
  await p.setViewport(viewport);
  // Listens to what the game sends to the speakers: every node that reaches the destination also
  // feeds an analyser.
  await p.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (dest, ...rest) {
      const r = connect.call(this, dest, ...rest);
      if (dest instanceof AudioDestinationNode && !window.grimtrailAnalyser) {
        const a = this.context.createAnalyser();
        a.fftSize = 2048;
        connect.call(this, a);
        window.grimtrailAnalyser = a;
      }
      return r;
    };
    window.grimtrailLoudness = () => {
      const a = window.grimtrailAnalyser;
      if (!a) return 0;
      const buf = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(buf);
      return buf.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    };
  });
  return p;
}
async function load(p) {
  await p.goto(origin + '/index.html');
  await until('the first frame', () => p.evaluate(() => window.grimtrailFirstFrameMs), 60000);
}
const inScene = async (p, name) => ((await state(p)) || {}).scene === name;
// From the menu into a game of Time Attack by taps: Play, the mode, and the continue question's
// answer when there is a saved game (`answer`: 'continue-button' or 'new-game-button').
async function chooseTimeAttack(p, answer) {
  await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
  await pressButton(p, 'play-button');
  await pressButton(p, 'time-attack-button');
  if (answer) await pressButton(p, answer);
  await until('the game scene', () => inScene(p, 'scripts.game-scene'), 30000);
}
const canvasBox = p => p.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height, vw: innerWidth, vh: innerHeight,
           pw: document.getElementById('canvas').width, ph: document.getElementById('canvas').height };
});

before(async () => {
  fs.rmSync(shots, { recursive: true, force: true });  // only this run's pictures
  server = http.createServer(serve);
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  origin = 'http://127.0.0.1:' + server.address().port;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'grimtrail-web-')),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  page = await openPage(browser.defaultBrowserContext(), phone);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the page loads, shows a progress bar, draws the splash and the menu at 3000 ms', async () => {
  await page.goto(origin + '/index.html');
  await until('the first frame', () => page.evaluate(() => window.grimtrailFirstFrameMs), 60000);
  const firstFrameMs = await page.evaluate(() => window.grimtrailFirstFrameMs);
  const bytes = await page.evaluate(() => performance.getEntries()
    .filter(e => e.transferSize !== undefined).reduce((n, e) => n + e.transferSize, 0));
  console.log(`first frame ${Math.round(firstFrameMs)} ms after navigation; ${(bytes / 1e6).toFixed(2)} MB transferred`);
  assert.ok(bytes > 1e6, 'the game was downloaded');
  const box = await canvasBox(page);
  assert.deepEqual([box.x, box.y, box.w, box.h], [0, 0, phone.width, phone.height], 'the screen fills the phone');
  assert.deepEqual([box.pw, box.ph], [phone.width * 3, phone.height * 3], 'drawn at the device\'s pixels');
  assert.ok(logs.some(l => /web: viewport 390x844 at pixel ratio 3/.test(l)), 'the device is the viewport');
  // Laid out as an Android phone of 1170 x 2532 pixels would be: 400 wide, 400 x 2.164 high.
  assert.ok(logs.some(l => /^device browser: 2\.164 aspect, content 400x866 on 1170x2532 pixels, image set @2x/.test(l)),
            'the content area of the start-up rules');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');
  assert.equal((await state(page)).scene, 'scripts.splash', 'a bare launch shows the splash first');
  const splash = await shot(page, '01-phone-splash.png');
  assert.ok(colours(splash, { x: 0, y: 0, w: splash.width, h: splash.height }) > 20, 'the splash is drawn, not a blank page');
  const menu = await until('the menu', async () => {
    const s = await state(page);
    return s.scene === 'scripts.menu' ? s : null;
  }, 30000);
  assert.ok(menu.nowMs >= 3000, `the menu came at ${menu.nowMs} ms of the game's time`);
  await until('the play button', () => findButton(page, 'play-button'));
  const png = await shot(page, '02-phone-menu.png');
  assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: png.height }) > 60, 'the menu is drawn');
});

test('the first touch starts the sound, and the music plays', async () => {
  await until('the sound', () => page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext)));
  // Headless browsers may let sound start on its own; the page must wake it up from a touch.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await until('the sound to sleep', () => page.evaluate(() => Module.SDL2.audioContext.state === 'suspended'));
  const box = await canvasBox(page);
  await tap(page, { x: box.x + box.w / 2, y: box.y + 4 });  // the top edge, away from every button
  await until('the sound to wake', () => page.evaluate(() => Module.SDL2.audioContext.state === 'running'), 5000);
  await until('music at the speakers', async () => (await page.evaluate(() => grimtrailLoudness())) > 0.001, 10000);
  assert.equal((await state(page)).scene, 'scripts.menu', 'the touch pressed nothing');
});

test('a game of Time Attack is started by taps, and its tutorial played through by touch', async () => {
  await chooseTimeAttack(page, null);  // a first visit has no saved game: no question
  await shot(page, '03-phone-game.png');
  const tutorialOn = s => s.tutorial && s.tutorial.showing;
  await until('the tutorial', async () => tutorialOn(await state(page)), 30000);
  let powerUpTaken = false;
  for (;;) {
    const s = await until('the tutorial\'s next step', async () => {
      const t = await state(page);
      if (!tutorialOn(t) || (t.tutorial.step >= 4 && !t.tutorial.waiting)) return t;
      return t.tutorial.step >= 1 && !t.tutorial.waiting && t.path.length ? t : null;
    }, 30000);
    if (!tutorialOn(s)) break;
    const step = s.tutorial.step;
    if (step <= 2) {
      await drawPath(page, s.path);
    } else if (step === 3) {
      await shot(page, '04-phone-tutorial-power-up.png');
      await quickDoubleTap(page, await pagePoint(page, s.path[0]));
    } else {
      const box = await canvasBox(page);
      await tap(page, { x: box.x + box.w / 2, y: box.y + box.h / 2 });
    }
    // Each step is offered once: a touch it refused would leave it where it was.
    await until(`step ${step} to be taken`, async () => {
      const t = await state(page);
      return !tutorialOn(t) || t.tutorial.step !== step || t.tutorial.waiting;
    }, 10000);
    if (step === 3) powerUpTaken = true;
  }
  assert.ok(powerUpTaken, 'the power-up step came, and its double tap was taken');
  // The mode's help comes after the tutorial; its close button lets the game run.
  await pressButton(page, 'close-button');
  await until('the help to close', async () => !(await state(page)).overlay, 10000);
});

let scoreAfterPath = 0;
test('a path drawn by touch makes the score grow, and the back gesture pauses the game', async () => {
  const before_ = await until('a playable path', async () => {
    const s = await state(page);
    return s.path.length >= 3 && !s.overlay && !s.changingScene ? s : null;
  }, 30000);
  await drawPath(page, before_.path);
  const afterPath = await until('the score to grow', async () => {
    const s = await state(page);
    return s.summary.score > before_.summary.score ? s : null;
  }, 10000);
  scoreAfterPath = afterPath.summary.score;
  console.log(`score ${before_.summary.score} -> ${scoreAfterPath}`);
  await shot(page, '05-phone-path.png');

  // The browser's back gesture is the back key: in a game it opens the pause dialog, whose close
  // button lets the game go on.
  await page.evaluate(() => history.back());
  await until('the pause dialog', () => findButton(page, 'menu-button'), 10000);
  await pressButton(page, 'close-button');
  await until('the game to go on', async () => !(await state(page)).overlay, 10000);
});

test('a hidden tab saves and silences the music; a reload continues the game from the menu', async () => {
  const scored = await state(page);
  assert.ok(scored.summary.score > 0, 'the game has something to lose');
  const syncs = await page.evaluate(() => Module.grimtrailSyncs);
  const setHidden = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await until('the save to reach the browser\'s storage', () => page.evaluate(n => Module.grimtrailSyncs > n, syncs), 10000);
  await until('the music to stop', () => page.evaluate(() => Module.SDL2.audioContext.state === 'suspended'), 5000);
  const hidden = await state(page);
  assert.equal(hidden.hidden, true);
  await new Promise(r => setTimeout(r, 500));
  assert.equal((await state(page)).frames > 0, true);
  const saved = (await state(page)).summary;
  assert.equal(saved.score, hidden.summary.score, 'no game time passes while hidden');

  await page.reload();
  await until('the first frame after the reload', () => page.evaluate(() => window.grimtrailFirstFrameMs), 60000);
  assert.equal((await state(page)).scene, 'scripts.splash', 'a reload launches the game anew');
  await chooseTimeAttack(page, 'continue-button');
  const back = await until('the saved game', async () => {
    const s = await state(page);
    return s.summary.score > 0 ? s : null;
  }, 30000);
  assert.equal(back.summary.mode, 3);
  assert.equal(back.summary.level, saved.level);
  assert.ok(back.summary.score >= scored.summary.score, `the score ${back.summary.score} goes on from ${scored.summary.score}`);
  // The level goes on where it was saved: its countdown runs on from the time that was left.
  await until('the continued countdown', async () => {
    const s = await state(page);
    return s.summary.remainingTime < saved.remainingTime && !s.overlay && !s.changingScene;
  }, 30000);
  await shot(page, '06-phone-reloaded.png');
});

test('a turned phone letterboxes the same screen, nothing cut', async () => {
  const before_ = await canvasBox(page);
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await until('the canvas to fit the turned phone', async () => (await canvasBox(page)).h === phone.width);
  const box = await canvasBox(page);
  assert.ok(box.x >= 0 && box.x + box.w <= box.vw && box.y === 0, 'inside the viewport');
  assert.ok(Math.abs(box.w / box.h - before_.w / before_.h) < 0.01, 'the same shape');
  assert.ok(Math.abs(box.x - (box.vw - box.x - box.w)) <= 1, 'centred');
  const png = await shot(page, '07-phone-turned.png');
  const bar = colours(png, { x: 0, y: 0, w: Math.floor(box.x * 3) - 2, h: png.height });
  assert.equal(bar, 1, 'plain bars beside the screen');
  await page.setViewport(phone);
});

test('a tablet gets its own content size, the same menu and the same game', async () => {
  await page.close();  // one game at a time, so that the machine draws this one alone
  const context = await browser.createBrowserContext();
  const p = await openPage(context, tablet);
  const from = logs.length;
  await load(p);
  assert.ok(logs.slice(from).some(l => /web: viewport 820x1180 at pixel ratio 2.00: screen 1640x2360/.test(l)));
  const box = await canvasBox(p);
  assert.deepEqual([box.w, box.h, box.pw, box.ph], [820, 1180, 1640, 2360]);
  await until('the tablet\'s menu', () => inScene(p, 'scripts.menu'), 30000);
  await until('the play button', () => findButton(p, 'play-button'));
  const menu = await shot(p, '08-tablet-menu.png');
  assert.ok(colours(menu, { x: 0, y: 0, w: menu.width, h: menu.height }) > 60);
  await chooseTimeAttack(p, null);
  await until('the tablet\'s board', async () => (await state(p)).path.length >= 3, 30000);
  const png = await shot(p, '09-tablet-game.png');
  assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: png.height }) > 60);
  await context.close();
});

test('a browser without WebAssembly or WebGL gets a clear message instead of a blank page', async () => {
  const cases = [
    { lacks: 'WebAssembly', hide: () => { delete window.WebAssembly; } },
    { lacks: 'WebGL', hide: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
      };
    } },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.setViewport(phone);
    await p.evaluateOnNewDocument(c.hide);
    await p.goto(origin + '/index.html');
    const text = await until('the message', () => p.evaluate(() =>
      getComputedStyle(document.getElementById('message')).display !== 'none' &&
      document.getElementById('message-text').textContent), 10000);
    assert.match(text, new RegExp('Grimtrail needs .*' + c.lacks), c.lacks);
    assert.equal(await p.evaluate(() => !!window.Module), false, 'the game is not started');
    await shot(p, `10-no-${c.lacks.toLowerCase()}.png`);
    await context.close();
  }
});
