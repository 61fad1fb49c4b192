// The service worker that lets the installed game start without a connection. Every file the
// page loads is kept in one cache under its content hash, fetched when this version is installed (in
// the background, once the first visit has fetched every part of the game's files, mostly from
// the browser's own cache); a file whose hash has not changed since the last version is not fetched again. A new
// version installs while the old one keeps serving, and takes over at the next launch, never in
// the middle of a game.
'use strict';
// name -> content hash, written by the build.
const FILES = /*GRIMTRAIL_FILES*/{};
const CACHE = 'grimtrail-files';
const VERSION = Object.keys(FILES).sort().map(f => f + ':' + FILES[f]).join(',');

const scope = new URL(self.registration.scope);
const keyOf = name => new URL(name + '?h=' + FILES[name], scope).href;
const nameOf = url => {
  const u = new URL(url);
  if (u.origin !== scope.origin || !u.pathname.startsWith(scope.pathname)) return null;
  const name = u.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
};

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(FILES)) {
      if (await cache.match(keyOf(name))) continue;
      const response = await fetch(new URL(name, scope).href, { cache: 'no-cache' });
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      await cache.put(keyOf(name), response);
    }
  })());
});

// Once this version serves, the files only older versions used are dropped.
self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const wanted = new Set(Object.keys(FILES).map(keyOf));
    for (const request of await cache.keys()) {
      if (!wanted.has(request.url)) await cache.delete(request);
    }
  })());
});

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  const name = nameOf(event.request.url);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(keyOf(name));
    return kept || fetch(event.request);
  })());
});

self.addEventListener('message', event => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});
