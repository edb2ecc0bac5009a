// The game's service worker: it keeps the files of one build so that the game starts with the
// network off, and lets the next build in whole. The staging (app/web/stage_site.py) writes in
// the build's hash and its files, each named by the hash of its contents, so a file of one
// build can never be taken for another's; each build has a cache of its own.
'use strict';
var SITE = /*STAMPEDE_SITE*/null;
var CACHE = 'stampede-' + SITE.build;
var FILES = Object.keys(SITE.files).map(function (name) { return SITE.files[name].url; });
// The page: asked of the network first (it names the build the server has now), and taken
// from the cache, where it names this build, only when the network does not answer in time.
var PAGE = new URL('./', self.registration.scope).href;
var PAGE_WAIT_MS = 4000;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return fetch(PAGE, { cache: 'no-cache' }).then(function (page) {
      if (!page.ok) throw new Error('the page: HTTP ' + page.status);
      return page.clone().text().then(function (text) {
        // A page of another build (the site changed meanwhile) would name files this worker
        // does not keep: this build is not installed, the next visit tries again.
        if (text.indexOf('"build":"' + SITE.build + '"') < 0)
          throw new Error('the server has another build than ' + SITE.build);
        return cache.put(PAGE, page);
      });
    }).then(function () {
      return cache.addAll(FILES);
    });
  }).then(function () {
    // Nothing of the old build is needed by a page already running (it has its files), and a
    // page that starts from here on is this build's.
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('stampede-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

function fromNetworkOrCache(request) {
  return new Promise(function (resolve, reject) {
    var settled = false;
    function fallBack(why) {
      if (settled) return;
      caches.open(CACHE).then(function (c) { return c.match(PAGE); }).then(function (cached) {
        if (settled) return;
        if (cached) {
          settled = true;
          resolve(cached);
        } else if (why) {
          settled = true;
          reject(why);
        }
      });
    }
    var timer = setTimeout(function () { fallBack(null); }, PAGE_WAIT_MS);
    fetch(request).then(function (response) {
      clearTimeout(timer);
      if (settled) return;
      settled = true;
      resolve(response);
    }, function (error) {
      clearTimeout(timer);
      fallBack(error);
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate' || url.href.split('?')[0] === PAGE ||
      url.href.split('?')[0] === PAGE + 'index.html') {
    event.respondWith(fromNetworkOrCache(request));
    return;
  }
  // This build's files from its cache; anything else (another build's file, asked for by a
  // page of that build) from the network.
  event.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(request, { ignoreSearch: true });
  }).then(function (cached) { return cached || fetch(request); }));
});
