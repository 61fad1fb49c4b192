// The game's static server: build-web/ on 127.0.0.1, each file sent as the browser asks for it,
// brotli or gzip from the copies made ahead by the build (finish.js), with its type and cache
// headers. Every file is revalidated on each visit (its ETag is its content's hash), so that a
// new build is seen at once; the service worker keeps the offline copies.
//   node web/serve.js BUILD_WEB_DIR [PORT]     (PORT 0: any free one; the address is printed)
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// The site's files, read once each (and again when they change on disk).
function makeHandler(site, options = {}) {
  const root = fs.realpathSync(site);
  const cached = new Map();
  const load = file => {
    const stat = fs.statSync(file);
    const known = cached.get(file);
    if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
    const body = fs.readFileSync(file);
    const entry = { mtimeMs: stat.mtimeMs, size: stat.size, body,
                    etag: '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 20) + '"' };
    cached.set(file, entry);
    return entry;
  };
  return (req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    const file = path.join(root, path.normalize(name));
    const type = types[path.extname(file)];
    // Only the site's own files, never what lies outside it, never a compressed copy by name.
    if ((req.method !== 'GET' && req.method !== 'HEAD') || !file.startsWith(root + path.sep) || !type ||
        name.includes('\0') || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (options.refuse && options.refuse(name))) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    const plain = load(file);
    let body = plain.body, encoding = null;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp('\\b' + enc + '\\b').test(accepts) || !fs.existsSync(file + ext)) continue;
      if (fs.statSync(file + ext).mtimeMs < plain.mtimeMs) continue;  // left from an older build
      body = load(file + ext).body;
      encoding = enc;
      break;
    }
    const headers = {
      'Content-Type': type,
      'Content-Length': body.length,
      'ETag': plain.etag,
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === plain.etag) {
      delete headers['Content-Length'];
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
}

function listen(site, port, options) {
  const server = http.createServer(makeHandler(site, options));
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { makeHandler, listen };

if (require.main === module) {
  const [site, port = '8080'] = process.argv.slice(2);
  if (!site) {
    console.error('usage: serve.js BUILD_WEB_DIR [PORT]');
    process.exit(2);
  }
  listen(site, Number(port)).then(server => {
    console.log('web: serving ' + site + ' at http://127.0.0.1:' + server.address().port + '/ (Ctrl-C stops)');
  });
}
