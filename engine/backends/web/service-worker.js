// The page's service worker: it keeps one build of the game in the browser's cache so that,
// after one visit, the game starts and plays with the network gone.
//
// - A build is kept whole or not at all: installing fetches every file of the build, checks each
//   against the SHA-256 that the stage step wrote below (a file of another build, served
//   meanwhile, fails the install and the kept build stays), and stores them in a cache named
//   after the build, itself named from the files' contents.
// - The game's large files carry their content in their names (breakwall.<hash>.wasm), so a page
//   asks for exactly the files of its own build: one from the network and one from the cache
//   can never be mixed. They come from the cache when kept, else from the network.
// - The page itself (and its manifest and icons) comes from the network when there is one, so
//   a new build is played on the next visit, else from the kept build.
// - A new build's worker takes over as soon as it has kept its files and drops the old build's
//   cache. A page that is already running is left alone: it loaded everything it plays with
//   before its first frame, so it finishes its level, and loads the new build only when opened
//   again.
//
// The stage step (cmake/web/stage-page.mjs) fills in the build and its files.
const build = "@BUILD@";
const files = @FILES@;
const cacheName = `breakwall-${build}`;
// A page request that the network has not answered in this time is answered from the cache.
const networkSeconds = 4;

const scope = new URL(self.registration.scope);
const kept = new Map(files.map((file) => [file.url, file.sha256]));
const namedByContent = /^breakwall\.[0-9a-f]{16}\./;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

// Fetches every file of the build, checks it and stores it; any failure leaves nothing stored.
async function keepBuild() {
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(files.map(async (file) => {
      // A file named by its content is the same wherever it comes from, the browser's own cache
      // too; the others are asked of the server again.
      const mode = namedByContent.test(file.url) ? "default" : "no-cache";
      const response = await fetch(new URL(file.url, scope), { cache: mode });
      if (!response.ok) throw new Error(`${file.url}: ${response.status} ${response.statusText}`);
      const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
      if (digest !== file.sha256) throw new Error(`${file.url} is not the file of build ${build}`);
      await cache.put(new URL(file.url, scope), response);
    }));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith("breakwall-") && name !== cacheName).map((name) => caches.delete(name)))));
});

// The kept copy of `path` (relative to the scope), or undefined.
async function keptCopy(path) {
  const cache = await caches.open(cacheName);
  return cache.match(new URL(path, scope));
}

// The network's answer, else (no network, or none within networkSeconds) the kept copy of
// `path`; the network's answer still if nothing is kept.
function networkElseKept(request, path) {
  const fromNetwork = fetch(request);
  return new Promise((resolve, reject) => {
    let settled = false;
    const useKept = async (failure) => {
      if (settled) return;
      const copy = await keptCopy(path);
      if (settled) return;
      if (copy) {
        settled = true;
        resolve(copy);
      } else if (failure) {
        settled = true;
        reject(failure);
      }
    };
    const timer = setTimeout(() => useKept(null), networkSeconds * 1000);
    fromNetwork.then((response) => {
      clearTimeout(timer);
      if (!settled) {
        settled = true;
        resolve(response);
      }
    }, (failure) => {
      clearTimeout(timer);
      useKept(failure);
    });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate") {
    // The page, whatever its options in the address.
    event.respondWith(networkElseKept(request, "index.html"));
  } else if (namedByContent.test(path)) {
    event.respondWith(keptCopy(path).then((copy) => copy || fetch(request)));
  } else if (kept.has(path) && url.search === "") {
    event.respondWith(networkElseKept(request, path));
  }
});
