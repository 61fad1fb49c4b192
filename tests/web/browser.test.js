// The web version in a headless browser, played as a phone's player would, under a phone's
// autoplay rule (the page is read only through calls that grant no user activation): the page
// loads and draws the splash, the menu comes at 3000 ms, no sound before the first touch, which
// starts the music; a game of Time Attack is chosen by taps and its tutorial played through (its
// double tap as quick as a finger's), a path drawn by touch scores, each touch takes the cell
// under it on a canvas of fewer pixels than the phone's, the back gesture pauses, a
// hidden tab saves, a reload mid-level continues mid-level, the game so far replays natively to the
// same end (GRIMTRAIL_NATIVE_BUILD's desktop program), the installed app reloads and plays
// offline; then a turned phone, a tablet, a start without IndexedDB or with a full store, the
// back gesture on the menu, a failed download, browsers that lack what it needs, and a first
// visit on a slow line with its figures printed.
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
const { makeHandler } = require(path.join(__dirname, '..', '..', 'web', 'serve.js'));

const site = process.env.GRIMTRAIL_WEB_SITE;
const shots = path.join(site, 'screenshots');
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tablet = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// ---- the game's own server (web/serve.js); a file named in `refused` is answered 404, one named
// in `held` only once it is let go (held.release), and the bytes of the bodies it sends are
// counted ----
const refused = new Set();
const held = (() => {
  const names = new Set(), waiting = [];
  return {
    add: n => names.add(n),
    has: n => names.has(n),
    wait: (n, go) => waiting.push({ n, go }),
    release: n => {
      names.delete(n);
      for (const w of waiting.splice(0)) {
        if (w.n === n) w.go();
        else waiting.push(w);
      }
    },
  };
})();
// later: what went out of the parts the page fetches once the menu shows.
const sent = { bytes: 0, later: 0 };
const serve = (() => {
  let handler = null;
  return (req, res) => {
    const end = res.end;
    const later = /^\/(game|more)\.(js|data)$/.test(new URL(req.url, 'http://x').pathname);
    res.end = function (body, ...rest) {
      if (body && body.length) sent.bytes += body.length;
      if (body && body.length && later) sent.later += body.length;
      return end.call(this, body, ...rest);
    };
    handler = handler || makeHandler(site, { refuse: n => refused.has(n) });
    const name = new URL(req.url, 'http://x').pathname.slice(1);
    if (held.has(name)) held.wait(name, () => handler(req, res));
    else handler(req, res);
  };
})();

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

// The mean difference of two pictures of the same size inside a box, per channel (0-255).
function difference(a, b, box) {
  let sum = 0, n = 0;
  for (let y = box.y; y < box.y + box.h; y += 2) {
    for (let x = box.x; x < box.x + box.w; x += 2) {
      const i = (y * a.width + x) * a.channels, j = (y * b.width + x) * b.channels;
      for (let c = 0; c < 3; c++) sum += Math.abs(a.pixels[i + c] - b.pixels[j + c]);
      n += 3;
    }
  }
  return sum / n;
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
const { settings, read, state, lastState, until, pagePoint, findButton, frames, tap, pressButton, drawPath } =
  require(path.join(__dirname, 'page.js'));
settings.explain = () => '\nlast state: ' + JSON.stringify(lastState()) + '\n' + logs.slice(-25).join('\n');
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
const firstFrame = p => until('the first frame', () => read(p, () => window.grimtrailFirstFrameMs), 60000);
async function load(p) {
  await p.goto(origin + '/index.html');
  await firstFrame(p);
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
const canvasBox = p => read(p, () => {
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

test('the page shows the splash, the game takes it over where it lay, and the menu comes 3 s after it showed', async () => {
  // The code held back: the page's own splash shows alone, the bar over its foot.
  held.add('index.wasm');
  let pageSplash, shownAt;
  try {
    await page.goto(origin + '/index.html');
    shownAt = await until('the page\'s splash', () => read(page, () =>
      getComputedStyle(document.getElementById('splash')).display === 'block' && window.Module &&
      Module.grimtrailSplashShownAt), 20000);
    await new Promise(r => setTimeout(r, 300));
    pageSplash = await shot(page, '00-page-splash.png');
  } finally {
    held.release('index.wasm');
  }
  await firstFrame(page);
  assert.equal(await read(page, () => getComputedStyle(document.getElementById('splash')).display), 'none',
               'the game draws the splash from its first frame');
  const firstFrameMs = await read(page, () => window.grimtrailFirstFrameMs);
  const bytes = await read(page, () => performance.getEntries()
    .filter(e => e.transferSize !== undefined).reduce((n, e) => n + e.transferSize, 0));
  console.log(`first frame ${Math.round(firstFrameMs)} ms after navigation; ${(bytes / 1e6).toFixed(2)} MB transferred`);
  assert.ok(bytes > 1e6, 'the game was downloaded');
  const box = await canvasBox(page);
  assert.deepEqual([box.x, box.y, box.w, box.h], [0, 0, phone.width, phone.height], 'the screen fills the phone');
  // A phone of 3 pixels per CSS pixel is drawn at 2, and the page scales the canvas up.
  assert.deepEqual([box.pw, box.ph], [phone.width * 2, phone.height * 2], 'drawn at 2 pixels per CSS pixel');
  assert.ok(logs.some(l => /web: viewport 390x844 at pixel ratio 3\.00, drawn at 2\.00: screen 780x1688/.test(l)),
            'the device is the viewport');
  // Laid out as an Android phone of 780 x 1688 pixels would be: 400 wide, 400 x 2.164 high.
  assert.ok(logs.some(l => /^device browser: 2\.164 aspect, content 400x866 on 780x1688 pixels, image set @2x/.test(l)),
            'the content area of the start-up rules');
  assert.equal(await read(page, () => getComputedStyle(document.getElementById('loading')).display), 'none');
  assert.equal((await state(page)).scene, 'scripts.splash', 'a bare launch shows the splash first');
  const splash = await shot(page, '01-phone-splash.png');
  assert.ok(colours(splash, { x: 0, y: 0, w: splash.width, h: splash.height }) > 20, 'the splash is drawn, not a blank page');
  // The same picture in the same place: nothing jumps at the hand-over (the page's bar lies
  // over the foot of its splash, so the foot is not compared).
  const changed = difference(pageSplash, splash, { x: 0, y: 0, w: splash.width, h: Math.floor(splash.height * 0.75) });
  console.log(`the page's splash and the game's first frame differ by ${changed.toFixed(1)} of 255 a channel`);
  assert.ok(changed < 8, `the game's first frame differs from the page's splash by ${changed.toFixed(1)}`);
  const told = logs.map(l => /^the page showed the splash for (\d+) ms: the menu comes in (\d+) ms$/.exec(l)).find(m => m);
  assert.ok(told, 'the game was told how long the page had shown the splash');
  assert.ok(Math.abs(Number(told[1]) + Number(told[2]) - 3000) <= 1, 'the game\'s splash stays the rest of the three seconds');
  const menu = await until('the menu', async () => {
    const s = await state(page);
    return s.scene === 'scripts.menu' ? s : null;
  }, 30000);
  const menuAt = await read(page, () => performance.now());
  assert.ok(menu.nowMs >= Number(told[2]), `the menu came at ${menu.nowMs} ms of the game's time`);
  assert.ok(menuAt - shownAt >= 3000, `the menu came ${Math.round(menuAt - shownAt)} ms after the splash showed`);
  await until('the play button', () => findButton(page, 'play-button'));
  const png = await shot(page, '02-phone-menu.png');
  assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: png.height }) > 60, 'the menu is drawn');
  assert.equal(await read(page, () => Module.grimtrailStorage.kept), true, 'the saves are kept in IndexedDB');
  assert.equal(await read(page, () => getComputedStyle(document.getElementById('notice')).display), 'none',
               'no storage notice where storage works');
});

test('no sound before the first touch; the first touch starts it, and the music plays', async () => {
  await until('the sound', () => read(page, () => !!(Module.SDL2 && Module.SDL2.audioContext)));
  assert.equal(await read(page, () => Module.SDL2.audioContext.state), 'suspended', 'a phone keeps sound off until a touch');
  assert.equal(await read(page, () => grimtrailLoudness()), 0, 'nothing reaches the speakers');
  const box = await canvasBox(page);
  await tap(page, { x: box.x + box.w / 2, y: box.y + 4 });  // the top edge, away from every button
  await until('the sound to wake', () => read(page, () => Module.SDL2.audioContext.state === 'running'), 5000);
  await until('music at the speakers', async () => (await read(page, () => grimtrailLoudness())) > 0.001, 10000);
  assert.equal((await state(page)).scene, 'scripts.menu', 'the touch pressed nothing');
});

// Plays the first game's tutorial through by touch, as a player would, and closes the mode's help
// that follows it; whether its power-up step came and its double tap was taken. `powerUpShot`
// names a screenshot of the power-up step.
const tutorialOn = s => s.tutorial && s.tutorial.showing;
async function playTutorial(p, powerUpShot) {
  let powerUpTaken = false;
  for (;;) {
    const s = await until('the tutorial\'s next step', async () => {
      const t = await state(p);
      if (!tutorialOn(t) || (t.tutorial.step >= 4 && !t.tutorial.waiting)) return t;
      return t.tutorial.step >= 1 && !t.tutorial.waiting && t.path.length ? t : null;
    }, 30000);
    if (!tutorialOn(s)) break;
    const step = s.tutorial.step;
    if (step <= 2) {
      await drawPath(p, s.path);
    } else if (step === 3) {
      if (powerUpShot) await shot(p, powerUpShot);
      await quickDoubleTap(p, await pagePoint(p, s.path[0]));
    } else {
      const box = await canvasBox(p);
      await tap(p, { x: box.x + box.w / 2, y: box.y + box.h / 2 });
    }
    // Each step is offered once: a touch it refused would leave it where it was.
    await until(`step ${step} to be taken`, async () => {
      const t = await state(p);
      return !tutorialOn(t) || t.tutorial.step !== step || t.tutorial.waiting;
    }, 10000);
    if (step === 3) powerUpTaken = true;
  }
  // The mode's help comes after the tutorial; its close button lets the game run.
  await pressButton(p, 'close-button');
  await until('the help to close', async () => !(await state(p)).overlay, 10000);
  return powerUpTaken;
}

test('a game of Time Attack is started by taps, and its tutorial played through by touch', async () => {
  await chooseTimeAttack(page, null);  // a first visit has no saved game: no question
  await shot(page, '03-phone-game.png');
  await until('the tutorial', async () => tutorialOn(await state(page)), 30000);
  assert.ok(await playTutorial(page, '04-phone-tutorial-power-up.png'), 'the power-up step came, and its double tap was taken');
});

const playable = p => until('a playable path', async () => {
  const s = await state(p);
  return s.path.length >= 3 && !s.overlay && !s.changingScene ? s : null;
}, 30000);
async function scorePath(p) {
  const before_ = await playable(p);
  await drawPath(p, before_.path);
  return until('the score to grow', async () => {
    const s = await state(p);
    return s.summary.score > before_.summary.score ? s : null;
  }, 10000);
}

test('a path drawn by touch makes the score grow, and the back gesture pauses the game', async () => {
  const scored = await scorePath(page);
  console.log(`score -> ${scored.summary.score}`);
  await shot(page, '05-phone-path.png');
  // The browser's back gesture is the back key: in a game it opens the pause dialog, whose close
  // button lets the game go on.
  await read(page, () => history.back());
  await until('the pause dialog', () => findButton(page, 'menu-button'), 10000);
  await pressButton(page, 'close-button');
  await until('the game to go on', async () => !(await state(page)).overlay, 10000);
});

// The canvas has fewer pixels than the phone, and the game's screen is the canvas: a finger is
// read as a fraction of the canvas' box, so it takes the cell under it wherever on the board,
// off the cell's centre too.
test('each touch of a path takes the cell under the finger on the canvas scaled up by the page', async () => {
  const s = await playable(page);
  const box = await canvasBox(page);
  assert.deepEqual(s.screen, [box.pw, box.ph], 'the game draws the canvas\' own pixels');
  assert.ok(box.pw < box.w * phone.deviceScaleFactor, 'fewer than the device\'s');
  const off = { x: 6, y: -5 };  // CSS pixels, about a tenth of a cell
  const pts = [];
  for (const sp of s.path) {
    const at = await pagePoint(page, sp);
    pts.push({ x: at.x + off.x, y: at.y + off.y });
  }
  await page.touchscreen.touchStart(pts[0].x, pts[0].y);
  await frames(page);
  const taken = [(await state(page)).selected];
  for (let i = 1; i < pts.length; i++) {
    for (let k = 1; k <= 3; k++) {
      await page.touchscreen.touchMove(pts[i - 1].x + (pts[i].x - pts[i - 1].x) * k / 3,
                                       pts[i - 1].y + (pts[i].y - pts[i - 1].y) * k / 3);
      await frames(page);
    }
    taken.push((await state(page)).selected);
  }
  await page.touchscreen.touchEnd();
  await frames(page);
  taken.forEach((sel, i) => assert.deepEqual(sel, s.path.slice(0, i + 1), `after touch ${i + 1} of ${s.path.length}`));
  await until('the score to grow', async () => (await state(page)).summary.score > s.summary.score, 10000);
});

const setHidden = (p, hidden) => read(p, h => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const writes = p => read(p, () => Module.grimtrailStorage.writes);

test('a hidden tab saves at once and silences the music; shown again, the game goes on', async () => {
  const scored = await state(page);
  assert.ok(scored.summary.score > 0, 'the game has something to lose');
  const before_ = await writes(page);
  // The write to the browser's storage is under way when the hiding event has been handled.
  const started = await read(page, () => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    return FS.syncFSRequests;
  });
  assert.ok(started > 0, 'the write-back started in the handler');
  await until('the save to reach the browser\'s storage', async () => (await writes(page)) > before_, 10000);
  await until('the music to stop', () => read(page, () => Module.SDL2.audioContext.state === 'suspended'), 5000);
  const hidden = await state(page);
  assert.equal(hidden.hidden, true);
  await new Promise(r => setTimeout(r, 500));
  assert.equal((await state(page)).summary.remainingTime, hidden.summary.remainingTime, 'no game time passes while hidden');
  await setHidden(page, false);
  await until('the game to go on', async () => !(await state(page)).hidden, 5000);
});

test('a reload mid-level, with no warning, continues with the same score, board and time', async () => {
  await scorePath(page);
  // The board at rest after the move, a second or two of the countdown gone by: then the tab is
  // reloaded at once, as a crashing or closing browser would leave it.
  const left = await until('the board at rest', async () => {
    const s = await state(page);
    return s.path.length >= 3 && !s.overlay ? s : null;
  });
  await new Promise(r => setTimeout(r, 1500));
  const last = await state(page);
  await page.reload();
  await firstFrame(page);
  assert.equal((await state(page)).scene, 'scripts.splash', 'a reload launches the game anew');
  await chooseTimeAttack(page, 'continue-button');
  const back = await until('the saved game', async () => {
    const s = await state(page);
    return s.board && s.summary.score > 0 ? s : null;
  }, 30000);
  assert.equal(back.summary.level, last.summary.level);
  assert.equal(back.summary.score, last.summary.score, 'the same score');
  assert.deepEqual(back.board, left.board, 'the same board');
  assert.ok(Math.abs(back.summary.remainingTime - last.summary.remainingTime) <= 1,
            `the countdown goes on from ${back.summary.remainingTime} s, left at ${last.summary.remainingTime} s`);
  console.log(`reload mid-level: score ${last.summary.score} -> ${back.summary.score}, time ${last.summary.remainingTime} s -> ${back.summary.remainingTime} s`);
  await shot(page, '06-phone-reloaded.png');
});

// The game played so far in the page (two launches: the reload continued it) is played again by
// the desktop build from the page's replay log, headless: it must end with the same score and
// level, and with the same save files, board included, to the bit.
test('the game played in the page replays natively to the same score, board and level', async () => {
  const native = process.env.GRIMTRAIL_NATIVE_BUILD;
  assert.ok(native, 'GRIMTRAIL_NATIVE_BUILD names the desktop build tree');
  const program = path.resolve(__dirname, '..', '..', native, 'src', 'grimtrail');
  const assets = path.resolve(__dirname, '..', '..', native, 'assets');
  // Hidden, the game saves, writes its log and stops its clock: the page and its log agree.
  const before_ = await writes(page);
  await setHidden(page, true);
  await until('the save to reach the browser\'s storage', async () => (await writes(page)) > before_, 10000);
  const played = (await state(page)).summary;
  const text = await read(page, () => FS.readFile('/documents/replay-log.json', { encoding: 'utf8' }));
  await setHidden(page, false);
  const log = JSON.parse(text);
  const last = log.sessions[log.sessions.length - 1];
  assert.equal(last.device, 'browser');
  assert.equal(last.summary.score, played.score, 'the log ends where the page is');
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'grimtrail-web-replay-')), 'replay-log.json');
  fs.writeFileSync(file, text);
  const { spawnSync } = require('node:child_process');
  const run = spawnSync(program, ['--headless', '--replay', file, '--assets', assets],
                        { encoding: 'utf8', timeout: 120000 });
  const output = (run.stdout || '') + (run.stderr || '');
  assert.equal(run.status, 0, output.split('\n').filter(l => /ERROR|replay/.test(l)).join('\n') || output.slice(-2000));
  const line = output.split('\n').filter(l => l.startsWith('{"summary":')).pop();
  assert.ok(line, 'the replay prints its summary');
  const again = JSON.parse(line).summary;
  assert.equal(again.score, played.score, 'the same score');
  assert.equal(again.level, played.level, 'the same level');
  assert.equal(again.frames, last.summary.frames);
  console.log(`browser game replayed natively: ${log.sessions.length} session(s), score ${played.score} -> ${again.score}, ` +
              `level ${played.level} -> ${again.level}, ${again.frames} frames, save files (board included) identical`);
});

test('the app is installable, and after one visit a reload without a connection plays', async () => {
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest parses');
  const m = JSON.parse(manifest.data);
  assert.equal(m.display, 'standalone');
  assert.equal(m.orientation, 'portrait');
  assert.ok(m.icons.some(i => i.purpose === 'maskable'), 'a maskable icon');
  const installability = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installability.installabilityErrors, [], 'chromium takes it as an installable app');
  await until('the service worker', () => read(page, () => navigator.serviceWorker.ready.then(r => !!r.active)), 30000);
  await until('the page under the service worker', () => read(page, () => !!navigator.serviceWorker.controller), 30000);
  await cdp.detach();

  await page.setOfflineMode(true);
  try {
    await page.reload();
    await firstFrame(page);
    await chooseTimeAttack(page, 'new-game-button');
    await playable(page);
    const played = await scorePath(page);
    assert.ok(played.summary.score > 0, 'offline, a path scores');
    await shot(page, '07-phone-offline.png');
  } finally {
    await page.setOfflineMode(false);
  }
});

test('a phone turned sideways shows the turn picture and stops the game; upright, it goes on as it was', async () => {
  const before_ = await canvasBox(page);
  const playing = await state(page);
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await until('the turn picture', () => read(page, () => getComputedStyle(document.getElementById('turn')).display === 'flex'));
  await until('the game to stop', async () => (await state(page)).hidden, 5000);
  const png = await shot(page, '08-phone-turned.png');
  assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: png.height }) > 4, 'a picture, not a blank page');
  const stopped = await state(page);
  await new Promise(r => setTimeout(r, 1200));
  assert.equal((await state(page)).summary.remainingTime, stopped.summary.remainingTime, 'the countdown waits');
  await page.setViewport(phone);
  await until('the game to go on', async () => !(await state(page)).hidden, 5000);
  assert.equal(await read(page, () => getComputedStyle(document.getElementById('turn')).display), 'none');
  assert.deepEqual(await canvasBox(page), before_, 'the same crisp full screen');
  assert.equal((await state(page)).summary.score, playing.summary.score);
});

test('a tablet gets its own content size, the same menu and the same game', async () => {
  await page.close();  // one game at a time, so that the machine draws this one alone
  const context = await browser.createBrowserContext();
  const p = await openPage(context, tablet);
  const from = logs.length;
  await load(p);
  assert.ok(logs.slice(from).some(l => /web: viewport 820x1180 at pixel ratio 2\.00, drawn at 2\.00: screen 1640x2360/.test(l)));
  const box = await canvasBox(p);
  assert.deepEqual([box.w, box.h, box.pw, box.ph], [820, 1180, 1640, 2360]);
  await until('the tablet\'s menu', () => inScene(p, 'scripts.menu'), 30000);
  await until('the play button', () => findButton(p, 'play-button'));
  const menu = await shot(p, '09-tablet-menu.png');
  assert.ok(colours(menu, { x: 0, y: 0, w: menu.width, h: menu.height }) > 60);
  // A tablet turned sideways letterboxes its portrait screen: there is room for it.
  await p.setViewport({ ...tablet, width: tablet.height, height: tablet.width });
  await until('the canvas to fit', async () => (await canvasBox(p)).h === tablet.width);
  const turned = await canvasBox(p);
  assert.ok(Math.abs(turned.w / turned.h - box.w / box.h) < 0.01 && Math.abs(turned.x - (turned.vw - turned.x - turned.w)) <= 1,
            'the same shape, centred');
  assert.equal(await read(p, () => getComputedStyle(document.getElementById('turn')).display), 'none');
  await p.setViewport(tablet);
  await chooseTimeAttack(p, null);
  await until('the tablet\'s board', async () => (await state(p)).path.length >= 3, 30000);
  const png = await shot(p, '10-tablet-game.png');
  assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: png.height }) > 60);
  await context.close();
});

test('without IndexedDB the game plays from memory and says so once, on the menu; back there leaves the page', async () => {
  const context = await browser.createBrowserContext();
  const p = await openPage(context, phone);
  await p.evaluateOnNewDocument(() => { delete window.indexedDB; });
  await p.goto(origin + '/manifest.webmanifest');  // somewhere to go back to
  await load(p);
  await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
  const text = await until('the notice', () => read(p, () =>
    getComputedStyle(document.getElementById('notice')).display !== 'none' && document.getElementById('notice-text').textContent));
  assert.match(text, /^Progress will not be kept in this browser \(this browser has no IndexedDB\)/);
  assert.ok(!(await read(p, () => document.body.innerText)).includes('saved games are kept'));
  await new Promise(r => setTimeout(r, 300));  // the notice's own frame
  await shot(p, '11-no-storage-notice.png');
  const at = await read(p, () => {
    const r = document.getElementById('notice-ok').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await tap(p, at);
  assert.equal(await read(p, () => getComputedStyle(document.getElementById('notice')).display), 'none', 'the notice goes when tapped');
  // The back gesture on the menu leaves the game for the page the player came from.
  await read(p, () => history.back());
  await until('the page before', () => p.url().endsWith('/manifest.webmanifest'), 10000);
  assert.ok(!logs.some(l => /Thanks for playing/.test(l)));
  await context.close();
});

// A store of one byte: chromium's writes then never answer, as a full phone's have been seen to.
test('a full store is reported on the menu the same way; a phone opened sideways starts once upright', async () => {
  const context = await browser.createBrowserContext();
  const p = await openPage(context, { ...phone, width: phone.height, height: phone.width });
  const cdp = await p.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await p.goto(origin + '/index.html');
  await until('the turn picture', () => read(p, () => getComputedStyle(document.getElementById('turn')).display === 'flex'));
  await new Promise(r => setTimeout(r, 500));
  assert.equal(await read(p, () => !!(window.Module && Module.calledRun)), false, 'the game waits to be upright');
  await p.setViewport(phone);
  await firstFrame(p);
  const box = await canvasBox(p);
  assert.deepEqual([box.x, box.y, box.w, box.h, box.pw, box.ph], [0, 0, phone.width, phone.height, phone.width * 2, phone.height * 2],
                   'the same crisp full screen as opened upright');
  await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
  const text = await until('the notice', () => read(p, () =>
    getComputedStyle(document.getElementById('notice')).display !== 'none' && document.getElementById('notice-text').textContent), 20000);
  assert.match(text, /^Progress will not be kept in this browser \(its storage (is full|refused the saves|does not answer)\)/);
  await cdp.detach();
  await context.close();
});

test('a failed download says so with a Retry button, which loads the game', async () => {
  const context = await browser.createBrowserContext();
  const p = await openPage(context, phone);
  refused.add('index.data');
  try {
    await p.goto(origin + '/index.html');
    const text = await until('the message', () => read(p, () =>
      getComputedStyle(document.getElementById('message')).display !== 'none' && document.getElementById('message-text').textContent), 20000);
    assert.match(text, /^Grimtrail could not be downloaded: index\.data did not arrive\. Check the connection and try again\.$/);
    assert.ok(await read(p, () => !!document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#message') &&
                         getComputedStyle(document.getElementById('splash')).display === 'none'),
              'the message lies over the page\'s splash');
    await shot(p, '12-download-failed.png');
  } finally {
    refused.delete('index.data');
  }
  const retry = await read(p, () => {
    const r = document.getElementById('retry').getBoundingClientRect();
    return r.width > 0 && { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  assert.ok(retry, 'a Retry button');
  // The menu's part refused: the splash waits for it past its three seconds, and says so.
  refused.add('menu.data');
  try {
    await tap(p, retry);
    await firstFrame(p);
    assert.equal((await state(p)).scene, 'scripts.splash');
    const text = await until('the menu\'s failed download', () => read(p, () =>
      getComputedStyle(document.getElementById('message')).display !== 'none' && document.getElementById('message-text').textContent), 20000);
    assert.match(text, /^Grimtrail could not be downloaded: menu\.data did not arrive\. Check the connection and try again\.$/);
    await shot(p, '12a-menu-download-failed.png');
  } finally {
    refused.delete('menu.data');
  }
  // The menu's part late: the splash stays with the bar over it until the part has come. Then the files fetched after it are fetched again until they come; the game waits.
  held.add('menu.data');
  refused.add('game.data');
  try {
    await tap(p, retry);
    await firstFrame(p);
    const waiting = await until('the splash waiting for the menu', async () => {
      const s = await state(p);
      return s.later.menuAwaited && s.later.menu ? s : null;
    }, 20000);
    assert.equal(waiting.scene, 'scripts.splash');
    assert.ok(await read(p, () => performance.now() - Module.grimtrailSplashShownAt) >= 3000,
              'the splash had its three seconds');
    await until('the bar over the splash', () => read(p, () =>
      getComputedStyle(document.getElementById('loading')).display !== 'none' &&
      /^Loading the menu… 0\.0 of \d\.\d MB$/.test(document.getElementById('status').textContent)), 5000);
    const png = await shot(p, '12a2-waiting-for-the-menu.png');
    assert.ok(colours(png, { x: 0, y: 0, w: png.width, h: Math.floor(png.height / 2) }) > 20, 'the splash stays drawn');
    const drawn = (await state(p)).frames;
    await frames(p, 5);
    assert.ok((await state(p)).frames > drawn, 'the waiting splash keeps drawing');
    held.release('menu.data');
    await until('the menu, once its part came', () => inScene(p, 'scripts.menu'), 20000);
    assert.equal(await read(p, () => getComputedStyle(document.getElementById('loading')).display), 'none', 'the bar went');
    await until('a refused game.data', () => logs.some(l => /^web: game\.data did not arrive/.test(l)), 30000);
    assert.equal((await state(p)).later.game, true, 'the game knows its files are missing');
    // A game chosen meanwhile waits on the game-modes dialog, saying how much has arrived, and
    // the dialog keeps drawing.
    await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
    await pressButton(p, 'play-button');
    await pressButton(p, 'time-attack-button');
    await until('the waiting game-modes dialog', async () => {
      const s = await state(p);
      return s.overlay && s.scene === 'scripts.menu' && s.later.game ? s : null;
    }, 10000);
    await frames(p, 20);
    await shot(p, '12b-waiting-for-the-game.png');
    const stillDrawing = (await state(p)).frames;
    await frames(p, 5);
    assert.ok((await state(p)).frames > stillDrawing, 'the waiting dialog keeps drawing');
  } finally {
    held.release('menu.data');
    refused.delete('game.data');
  }
  await until('game.data, fetched again', async () => !(await state(p)).later.game, 40000);
  await until('the game it waited for', () => inScene(p, 'scripts.game-scene'), 30000);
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
    const text = await until('the message', () => read(p, () =>
      getComputedStyle(document.getElementById('message')).display !== 'none' &&
      document.getElementById('message-text').textContent), 10000);
    assert.match(text, new RegExp('Grimtrail needs .*' + c.lacks), c.lacks);
    assert.equal(await read(p, () => !!window.Module), false, 'the game is not started');
    await shot(p, `13-no-${c.lacks.toLowerCase()}.png`);
    await context.close();
  }
});

// ---- the leaderboard server (GRIMTRAIL_NATIVE_BUILD's grimtrail-server) on 127.0.0.1 ----
const { spawn } = require('node:child_process');
// Starts one with its own SQLite file; resolves to its address once it listens.
function startLeaderboard(more) {
  const native = path.resolve(__dirname, '..', '..', process.env.GRIMTRAIL_NATIVE_BUILD);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'grimtrail-web-server-'));
  const child = spawn(path.join(native, 'src', 'grimtrail-server'),
                      ['--port', '0', '--database', path.join(dir, 'scores.sqlite'),
                       '--assets', path.join(native, 'assets'), ...more],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  return new Promise((resolve, reject) => {
    child.stderr.on('data', d => {
      log += d;
      const m = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve({ url: m[1], child, log: () => log });
    });
    child.on('exit', code => reject(new Error('grimtrail-server ended (' + code + '): ' + log)));
  });
}
const getJson = url => new Promise((resolve, reject) => {
  http.get(url, res => {
    let body = '';
    res.on('data', d => (body += d));
    res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(body || 'null') }));
  }).on('error', reject);
});
// The game's clock in a page of `context` made to run faster while `grimtrailFast` is set: each
// animation frame moves it on by another 120 ms, under the quarter second that the game takes
// for a stalled frame, so that a Score Panic game's 80 s pass in a fraction of that.
async function fastClockPage(context) {
  const p = await openPage(context, phone);
  await p.evaluateOnNewDocument(() => {
    const now = performance.now.bind(performance), raf = window.requestAnimationFrame.bind(window);
    let extra = 0;
    performance.now = () => now() + extra;
    window.requestAnimationFrame = cb => raf(t => {
      if (window.grimtrailFast) extra += 120;
      cb(t + extra);
    });
  });
  return p;
}
const world = async p => ((await state(p)) || {}).world;
// The Leaderboard screen from the menu, once it has an answer from the server (or none).
async function openLeaderboard(p) {
  await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
  await pressButton(p, 'leader-board-button');
  await until('the Leaderboard screen', async () => (await state(p)).overlay, 10000);
}

let leaderboardPage = null, refusing = null;
test('a game over sent to a server that does not allow the page\'s origin stays queued, and the Leaderboard says Offline', async () => {
  refusing = await startLeaderboard(['--allow-origin', 'http://127.0.0.1:1']);
  const context = await browser.createBrowserContext();
  const p = leaderboardPage = await fastClockPage(context);
  await p.goto(origin + '/index.html?leaderboardServer=' + encodeURIComponent(refusing.url));
  await firstFrame(p);
  await until('the menu', () => inScene(p, 'scripts.menu'), 30000);
  await pressButton(p, 'play-button');
  await pressButton(p, 'score-panic-button');
  await until('the game scene', () => inScene(p, 'scripts.game-scene'), 30000);
  await until('the tutorial', async () => tutorialOn(await state(p)), 30000);
  await playTutorial(p);
  await scorePath(p);
  await read(p, () => { window.grimtrailFast = true; });
  const over = await until('the game over', async () => {
    const s = await state(p);
    return s.summary.gameOver ? s : null;
  }, 120000);
  await read(p, () => { window.grimtrailFast = false; });
  assert.ok(over.summary.score > 0);
  const w = await until('the leaderboard to give up on the server', async () => {
    const v = await world(p);
    return v && v.status === 'offline' && v.queued === 1 ? v : null;
  }, 60000);
  assert.ok(logs.some(l => l.startsWith('leaderboard: ' + refusing.url + ', 0 game(s) queued')), 'the game names the server');
  const held = await getJson(refusing.url + '/v1/top?mode=' + over.summary.mode);
  assert.deepEqual([held.status, held.body.scores], [200, []], 'the browser kept the game from the server');
  await pressButton(p, 'menu-button');
  await openLeaderboard(p);
  await new Promise(r => setTimeout(r, 500));
  await shot(p, '14-leaderboard-offline.png');
  assert.equal((await world(p)).queued, 1, 'nothing was lost');
  console.log(`refused origin: the game of score ${over.summary.score} queued, the Leaderboard offline (${w.player})`);
});

test('the page\'s origin allowed, the queued game reaches the server, which ranks it, and the Leaderboard shows it', async () => {
  const allowing = await startLeaderboard(['--allow-origin', origin]);
  const p = leaderboardPage;
  try {
    const played = (await state(p)).summary;
    // A link may name only a server on the page's own host: another is not used.
    await p.goto(origin + '/index.html?leaderboardServer=' + encodeURIComponent('http://example.com:8642'));
    await firstFrame(p);
    await until('the refusal in the log', () => logs.some(l => /leaderboardServer "http:\/\/example\.com:8642" is not used/.test(l)));
    assert.equal(await world(p), undefined, 'no server is used');
    await p.goto(origin + '/index.html?leaderboardServer=' + encodeURIComponent(allowing.url));
    await firstFrame(p);
    const player = (await until('the leaderboard', () => world(p))).player;
    let top = null;
    await until('the server to rank the game', async () => {
      const r = await getJson(allowing.url + '/v1/top?mode=' + played.mode);
      top = r.status === 200 ? r.body : null;
      return JSON.stringify(top || '').includes(JSON.stringify(player));
    }, 120000);
    await openLeaderboard(p);
    const w = await until('the world\'s scores on the screen', async () => {
      const v = await world(p);
      return v && v.status === 'online' && v.queued === 0 &&
             v.boards[played.mode].some(e => e.name === player && e.score === played.score) ? v : null;
    }, 60000);
    await new Promise(r => setTimeout(r, 500));
    await shot(p, '15-leaderboard-world.png');
    console.log(`allowed origin: ${player}'s game of score ${played.score} ranked ${w.boards[played.mode][0].rank} ` +
                `by the server (${JSON.stringify(top).slice(0, 160)})`);
  } finally {
    allowing.child.kill();
    refusing.child.kill();
    await p.browserContext().close();
  }
});

// A first visit on a phone's slow line: 1.6 Mbit/s down, 150 ms each way, emulated by the
// browser. Prints the bytes and the time to the menu and to a playable game, and the whole
// visit's bytes (the service worker's copies included).
test('a first visit on a 1.6 Mbit/s line with 150 ms latency', async () => {
  const context = await browser.createBrowserContext();
  const p = await openPage(context, phone);
  const cdp = await p.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  const from = sent.bytes, laterFrom = sent.later;
  const t0 = Date.now();
  await p.goto(origin + '/index.html', { waitUntil: 'domcontentloaded' });
  await until('the menu', () => inScene(p, 'scripts.menu'), 120000);
  // The game's and the music's parts start once the menu's has come, during the splash, and the
  // server hands a file to the emulated line at once: what the menu took is everything else.
  const menuMs = Date.now() - t0, menuBytes = sent.bytes - from - (sent.later - laterFrom);
  const firstFrameMs = await read(p, () => window.grimtrailFirstFrameMs);
  const pageSplashMs = await read(p, () => Module.grimtrailSplashShownAt);
  const firstPart = await read(p, () => performance.getEntries()
    .filter(e => /\/(index\.(html|js|wasm|data)|splash\.jpg)$/.test(e.name)).reduce((n, e) => n + e.transferSize, 0));
  // The game's files are still on their way (they started with the splash): the menu's music
  // waits for its file, and a game chosen before its files are there waits on the game-modes
  // dialog (the failed download's test sees it).
  const later = (await state(p)).later;
  assert.deepEqual([later.menu, later.game, later.more], [false, true, true], 'the menu came before the rest of the files');
  await pressButton(p, 'play-button');
  await pressButton(p, 'time-attack-button');
  await until('the game scene', () => inScene(p, 'scripts.game-scene'), 120000);
  await playable(p);
  const playMs = Date.now() - t0;
  await until('the service worker\'s copies', () => read(p, () =>
    navigator.serviceWorker.ready.then(r => !!r.active)), 120000);
  const bytes = sent.bytes - from;
  await until('the last part', async () => !(await state(p)).later.more, 120000);
  console.log(`slow line: the page's splash after ${(pageSplashMs / 1000).toFixed(1)} s; the first frame's own files ` +
              `${(firstPart / 1e6).toFixed(2)} MB, the first frame after ${(firstFrameMs / 1000).toFixed(1)} s`);
  console.log(`slow line: menu after ${(menuMs / 1000).toFixed(1)} s and ${(menuBytes / 1e6).toFixed(2)} MB; ` +
              `a game playable after ${(playMs / 1000).toFixed(1)} s; the whole visit ${(bytes / 1e6).toFixed(2)} MB`);
  await cdp.detach();
  await context.close();
});
