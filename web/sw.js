// Dustline's service worker: keeps one whole build of the game for playing
// offline, and lets a new build replace it whole.
//
// How builds never mix in one page load:
// - Every file of the game's code is named with its build's id
//   (dustline-<id>.js, dustline-<id>.wasm, shell-<id>.js), and index.html,
//   which holds the id too, names them. A page can only ever load its own
//   build's code: from this worker's cache, or from the server, which has
//   that build's files or answers 404 (a reload card), never another
//   build's file under the same name. The manifest and icons keep fixed
//   names (an installed app finds them there); they are not code.
// - This file holds its build's id and file list, so each build's sw.js
//   differs from the last one's. The browser fetches sw.js past its HTTP
//   cache (updateViaCache 'none', served no-cache) when the page opens, and
//   installs the new worker when it has changed. Installing fetches every
//   file of the build into a cache named for the build, and fails, leaving
//   the old worker in charge, when a file is missing or index.html turns
//   out to be another build's (the server changed again meanwhile).
//
// How a new build takes over on the next start:
// - An installed new worker waits; it never takes over a page that is
//   running the old build (no skipWaiting on install, no clients.claim).
// - When the game's page opens next, its shell looks for a waiting worker
//   before it loads any game file. It finds one, sends it 'take-over'
//   (skipWaiting), waits for the page's controller to change, and reloads:
//   the reloaded page is the new build's index.html, out of the new cache.
//   Where every page of the old build has closed, the browser activates the
//   new worker by itself and the next start is the new build at once.
// - Activating deletes every other build's cache.
// - The page's own address, with any query string (?drive, ?args=...), is
//   this build's index.html; other files are matched by path.
'use strict';

const BUILD = '{{build}}';
const FILES = JSON.parse('{{files}}');
const CACHE_PREFIX = 'dustline-';
const CACHE = CACHE_PREFIX + BUILD;

// A redirected response cannot answer a page's navigation; its body can.
async function plain(response) {
  if (!response.redirected) return response;
  return new Response(await response.blob(), {
    status: response.status,
    statusText: response.statusText,
    headers: response.headers,
  });
}

async function fetchBuildFile(name) {
  // The build's own files are immutable under their names; the others are
  // asked of the server again.
  const request = new Request(name, {
    cache: name.includes(BUILD) ? 'default' : 'no-cache',
    credentials: 'same-origin',
  });
  const response = await fetch(request);
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  if (name === 'index.html') {
    const text = await response.clone().text();
    if (!text.includes(`data-build="${BUILD}"`)) throw new Error('index.html is of another build');
  }
  return plain(response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const responses = await Promise.all(FILES.map(fetchBuildFile));
      const cache = await caches.open(CACHE);
      await Promise.all(FILES.map((name, i) => cache.put(name, responses[i])));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names
      .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name)));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

function buildFileFor(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = url.pathname.slice(scope.pathname.length);
  try {
    name = decodeURIComponent(name);
  } catch {
    return null;
  }
  if (name === '') name = 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = buildFileFor(new URL(request.url));
  if (!name) return; // not this build's: the browser fetches it as usual
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(request);
  })());
});
