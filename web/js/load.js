// Downloads what the game needs at start (the module and the scene bundle) side by side, counting
// the bytes as they arrive against the sizes the build wrote into the page, with a stall timeout;
// failures come back as plain messages for the player (the details go to the console).

// Seconds without a byte before a download counts as failed (?stall=S changes it, for tests).
const stallParam = Number(new URLSearchParams(location.search).get('stall'));
export const STALL_SECONDS = stallParam > 0 ? stallParam : 15;

export class LoadError extends Error {
  constructor(message, detail) {
    super(message);
    this.detail = detail;
  }
}

// The game's version and commit, the build (version and a hash of the files: the service worker's
// cache) and the decoded sizes of the start-up files (written by the publish step).
export function buildInfo() {
  try {
    return JSON.parse(document.getElementById('build-info').textContent);
  } catch {
    return { version: 'dev', commit: '', build: 'dev', sizes: {} };
  }
}

// Fetches what the first frame needs with one stall watchdog and one progress count: `open(url)`
// starts a download (once per url) and resolves to a Response that counts its bytes as they are
// read, so the module compiles while it arrives; `onProgress(received, expected)` hears of every
// chunk, `expected` being the build's sizes of everything opened so far; `done()` stops the
// watchdog.
export function startDownloads(sizes, onProgress) {
  const controller = new AbortController();
  let lastByte = performance.now();
  let stalled = false;
  const watchdog = setInterval(() => {
    if (performance.now() - lastByte > STALL_SECONDS * 1000) {
      stalled = true;
      controller.abort();
    }
  }, 500);
  const received = new Map();
  let expected = 0;
  const report = () => onProgress([...received.values()].reduce((a, b) => a + b, 0), expected);
  const plain = (url, e) => (stalled ? stallError(url)
    : new LoadError('Talvon Fighter could not be downloaded. Check the connection, then try again.', `${url}: ${e.message}`));
  const responses = new Map();
  const start = async (url) => {
    let res;
    try {
      res = await fetch(url, { signal: controller.signal });
    } catch (e) {
      throw plain(url, e);
    }
    if (!res.ok) {
      throw new LoadError(`Talvon Fighter could not be downloaded: the server has no ${url.split('/').pop()} (error ${res.status}).`,
                          `${url}: HTTP ${res.status}`);
    }
    const reader = res.body.getReader();
    const counted = new ReadableStream({
      async pull(ctrl) {
        let part;
        try {
          part = await reader.read();
        } catch (e) {
          ctrl.error(plain(url, e));
          return;
        }
        if (part.done) {
          ctrl.close();
          return;
        }
        lastByte = performance.now();
        received.set(url, received.get(url) + part.value.length);
        report();
        ctrl.enqueue(part.value);
      },
      cancel(reason) { reader.cancel(reason); },
    });
    return new Response(counted, { headers: { 'content-type': res.headers.get('content-type') || '' } });
  };
  return {
    open(url) {
      if (!responses.has(url)) {
        received.set(url, 0);
        expected += sizes[url] || 0;
        responses.set(url, start(url));
      }
      return responses.get(url);
    },
    // a read that failed because the watchdog fired says so plainly
    explain: (url, e) => (e instanceof LoadError ? e : plain(url, e)),
    done: () => clearInterval(watchdog),
    abort: () => { clearInterval(watchdog); controller.abort(); },
  };
}

// The scene list and one scene file with the shared files it includes, into the page's file system
// under /assets (what the first frame needs; the bundle brings the rest).
export async function fetchStartScenes(fs, downloads, sceneNumber) {
  const get = (rel) => downloads.open(`assets/${rel}`).then((r) => r.text())
    .catch((e) => { throw downloads.explain(`assets/${rel}`, e); });
  const listText = await get('scenes/buildlist.json');
  fs.writeFile('/assets/scenes/buildlist.json', listText);
  if (sceneNumber === null) return null;
  let list = [];
  try {
    list = JSON.parse(listText.replace(/^\s*\/\/.*$/gm, '')).scenes || [];
  } catch { /* the core reports a damaged list */ }
  const file = list[sceneNumber];
  if (typeof file !== 'string') return null;
  const seen = new Set();
  const one = async (rel) => {
    if (seen.has(rel)) return;
    seen.add(rel);
    let text;
    try {
      text = await get(rel);
    } catch (e) {
      if (e instanceof LoadError && /error 404/.test(e.message)) return;  // the core says so when it is reached
      throw e;
    }
    fs.writeFile(`/assets/${rel}`, text);
    const dir = rel.slice(0, rel.lastIndexOf('/') + 1);
    await Promise.all([...text.matchAll(/"(shared\/[^"]+\.json)"/g)].map((m) => one(dir + m[1])));
  };
  await one(`scenes/${file}`);
  return `/assets/scenes/${file}`;
}

function stallError(url) {
  return new LoadError(`The download stopped for ${STALL_SECONDS} seconds. Check the connection, then try again.`, `${url}: no data for ${STALL_SECONDS} s`);
}

// The scene files into the page's file system from the bundle; a file the bundle lacks is fetched
// alone, and one that cannot be had is left out (the game says so when that scene is reached).
// `listed`: the scene files of the build (written into the page). Files already there are kept.
export async function installScenes(fs, bundleText, listed, log) {
  let bundle = {};
  try {
    bundle = JSON.parse(bundleText).files || {};
  } catch (e) {
    log(`the scene bundle is damaged (${e.message}); fetching the scene files one by one`);
  }
  if (!Array.isArray(listed) || !listed.length) listed = Object.keys(bundle);
  const missing = [];
  await Promise.all(listed.map(async (f) => {
    if (fs.readFile(`/assets/${f}`)) return;
    if (typeof bundle[f] === 'string') {
      fs.writeFile(`/assets/${f}`, bundle[f]);
      return;
    }
    try {
      const res = await fetch(`assets/${f}`);
      if (!res.ok) throw new Error(`HTTP ${res.status}`);
      fs.writeFile(`/assets/${f}`, new Uint8Array(await res.arrayBuffer()));
    } catch (e) {
      missing.push(f);
      log(`assets/${f} could not be loaded (${e.message}); the game starts without it`);
    }
  }));
  return { files: listed.length - missing.length, missing };
}
