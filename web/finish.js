// The last step of the web build (scripts/web.sh): puts the app's icons and manifest beside the
// linked page, writes into the page the sizes of the files its first frame needs (for the
// progress bars) and into the service worker every file's content hash, and compresses each file
// ahead of time (gzip and brotli) for the server. SPLASH is where the game reads the splash's
// picture, which the page fetches itself as splash.jpg and puts there.
//   node web/finish.js BUILD_WEB_DIR ICONS_DIR SPLASH
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [site, icons, splash] = process.argv.slice(2);
if (!site || !icons || !splash) {
  console.error('usage: finish.js BUILD_WEB_DIR ICONS_DIR SPLASH');
  process.exit(2);
}
const web = __dirname;
const read = f => fs.readFileSync(path.join(site, f));

fs.mkdirSync(path.join(site, 'icons'), { recursive: true });
for (const icon of ['icon-192.png', 'icon-512.png', 'maskable-512.png', 'apple-touch-icon.png', 'turn-phone@2x.png']) {
  fs.copyFileSync(path.join(icons, icon), path.join(site, 'icons', icon.replace('@2x', '')));
}
fs.copyFileSync(path.join(web, 'manifest.webmanifest'), path.join(site, 'manifest.webmanifest'));

// The linked page is kept as it came from the linker, so that this step can run again.
const linked = path.join(site, 'index.linked.html');
const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
if (page.includes('/*GRIMTRAIL_FILES*/{}')) fs.writeFileSync(linked, page);
const first = ['splash.jpg', 'index.js', 'index.wasm', 'index.data'];
// Fetched by the page once the first frame's files are in, in this order: what the menu shows,
// what a game shows, then the music.
const later = ['menu.data', 'menu.js', 'game.data', 'game.js', 'more.data', 'more.js'];
const sizes = Object.fromEntries([...first.map(f => [f, { bytes: read(f).length, first: true }]),
                                  ...later.map(f => [f, { bytes: read(f).length, first: false }])]);
sizes['splash.jpg'].path = splash;
fs.writeFileSync(path.join(site, 'index.html'),
                 fs.readFileSync(linked, 'utf8').replace('/*GRIMTRAIL_FILES*/{}', JSON.stringify(sizes)));

// What the page itself loads; the large home-screen icons are read by the browser once, when the
// app is installed, and are not worth a second download on every first visit.
const offline = ['icons/icon-192.png', 'icons/apple-touch-icon.png', 'icons/turn-phone.png'];
const served = ['index.html', ...first, ...later, 'manifest.webmanifest', ...offline];
const hash = f => crypto.createHash('sha256').update(read(f)).digest('hex').slice(0, 16);
const hashes = Object.fromEntries(served.map(f => [f, hash(f)]));
fs.writeFileSync(path.join(site, 'sw.js'),
                 fs.readFileSync(path.join(web, 'sw.js'), 'utf8').replace('/*GRIMTRAIL_FILES*/{}', JSON.stringify(hashes, null, 1)));

// Pictures are compressed already.
for (const f of [...served, 'sw.js'].filter(f => !/\.(png|jpg)$/.test(f))) {
  const raw = read(f);
  const gz = path.join(site, f + '.gz'), br = path.join(site, f + '.br');
  const fresh = out => fs.existsSync(out) && fs.statSync(out).mtimeMs >= fs.statSync(path.join(site, f)).mtimeMs;
  if (!fresh(gz)) fs.writeFileSync(gz, zlib.gzipSync(raw, { level: 9 }));
  if (!fresh(br)) {
    fs.writeFileSync(br, zlib.brotliCompressSync(raw, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } }));
  }
}
console.log('web: ' + served.length + ' files hashed for the service worker, compressed ahead');
