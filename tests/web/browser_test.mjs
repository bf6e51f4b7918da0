// The browser test of the web build: Debian's chromium, driven by playwright-core, plays the
// published folder as phones would (touch through the DevTools protocol, device pixel ratios 1, 2
// and 3, landscape and portrait) and checks what a player notices: what is served and how small,
// the first frame on a slow connection with real progress, a failed load that says so and
// retries, the title, its options and "Press to Start", the fighter staying under the finger,
// firing, the pause (six fingers, the pause button and the screen that says so, a hidden page)
// with the page at rest, the game-over screen's house ad, mute, wake lock and vibration, a hit's
// white flash and a loss's shake read back from the world canvas, the best score across a
// reload, offline play and a clean update, a missing scene file, no stalls for art, and that a
// recording of the session replays to the same state hash in the page and natively.
// Usage: node browser_test.mjs --web DIR --fixtures DIR --replay-tool PATH --chromium PATH --out DIR
// Exit status: 0 passed, 1 failed, 77 skipped (something it needs is missing).
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { decodePng, picture } from './png.mjs';
import { createSiteServer } from '../../scripts/serve_web.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webDir = resolve(args.web || 'build/web');
const siteDir = join(webDir, 'site');
const fixturesDir = resolve(args.fixtures || 'tests/web/fixtures');
const outDir = resolve(args.out || join(webDir, 'test-output'));
mkdirSync(outDir, { recursive: true });

let chromiumLib;
try {
  chromiumLib = (await import('playwright-core')).chromium;
} catch (e) {
  console.log(`web_browser_test SKIPPED: playwright-core cannot be loaded (${e.message})`);
  process.exit(77);
}
if (!args.chromium || !existsSync(args.chromium)) {
  console.log('web_browser_test SKIPPED: no chromium given (--chromium PATH)');
  process.exit(77);
}
if (!existsSync(join(siteDir, 'talvon.wasm'))) {
  console.log(`FAILED: ${siteDir}/talvon.wasm is missing: build the web preset first`);
  process.exit(1);
}

// Copies of the site the test changes: one without a scene file, one for the service worker's
// update.
const scratch = mkdtempSync(join(tmpdir(), 'talvon-web-'));
const brokenDir = join(scratch, 'broken'), updateDir = join(scratch, 'update');
cpSync(siteDir, brokenDir, { recursive: true });
cpSync(siteDir, updateDir, { recursive: true });
const MISSING_SCENE = 'scenes/16-gameover.json';
{
  const bundlePath = join(brokenDir, 'assets/scenes.json');
  const bundle = JSON.parse(readFileSync(bundlePath, 'utf8'));
  delete bundle.files[MISSING_SCENE];
  writeFileSync(bundlePath, JSON.stringify(bundle));
  for (const f of [`assets/${MISSING_SCENE}`, 'assets/scenes.json.br', 'assets/scenes.json.gz', `assets/${MISSING_SCENE}.br`, `assets/${MISSING_SCENE}.gz`])
    rmSync(join(brokenDir, f), { force: true });
}

// The real server of ./play --web, with the fixtures and the two copies beside the build.
const server = createSiteServer({ root: siteDir, noStore: false,
                                  mounts: { '/fixtures/': fixturesDir, '/broken/': brokenDir, '/update/': updateDir } });
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}`;

// --- checks ---
const results = [];
let failed = 0;
function check(name, ok, detail = '') {
  results.push({ name, ok });
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` — ${detail}` : ''}`);
}
function note(text) { console.log(`     ${text}`); }
const figures = {};

const browser = await chromiumLib.launch({
  executablePath: args.chromium,
  headless: true,
  args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const LANDSCAPE = { width: 844, height: 390 }, PORTRAIT = { width: 390, height: 844 };
const phone = (viewport = LANDSCAPE, dpr = 2) => browser.newContext({ viewport, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });

const consoleLines = [];
async function openPage(context, url, label, { ready = true } = {}) {
  const page = await context.newPage();
  page.label = label;
  page.on('console', (m) => consoleLines.push(`[${m.type()}] ${label}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${label}: ${e.message}`));
  await page.goto(url);
  if (ready) await waitReady(page);
  return page;
}
async function waitReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready === '1' || document.body.dataset.failed || document.body.dataset.loadFailed, null, { timeout: 60000 });
  const failedMsg = await page.evaluate(() => document.body.dataset.failed || document.body.dataset.loadFailed || '');
  if (failedMsg) throw new Error(`${page.label}: the page did not start: ${failedMsg}`);
}
const frames = (page, n) => page.evaluate((k) => new Promise((r) => {
  let i = 0;
  const f = () => (++i >= k ? r() : requestAnimationFrame(f));
  requestAnimationFrame(f);
}), n);
const dump = (page) => page.evaluate(() => window.talvonDump());
async function waitFor(page, what, pred, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const d = await dump(page);
    if (pred(d)) return d;
    if (Date.now() > until) throw new Error(`${page.label}: timed out waiting for ${what} (scene ${d.scene})`);
    await frames(page, 10);
  }
}
const fighterOf = (d) => d.entities.find((e) => e.behaviours.includes('playerScript') || e.behaviours.includes('playerScript_two'));

// Touches through the DevTools protocol: real touch input, so the page sees Pointer Events with
// several fingers at once. Coordinates in CSS pixels.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
}
async function tap(page, cdp, x, y) {
  await touch(cdp, 'touchStart', [{ x, y }]);
  await frames(page, 3);
  await touch(cdp, 'touchEnd', []);
  await frames(page, 3);
}
// The centre of a GUI element in CSS pixels of the window.
const guiCentre = (layout, e) => ({ x: layout.cssX + layout.guiX + e.x + e.w / 2, y: layout.cssY + layout.guiY + e.y + e.h / 2 });
// Where a world point is on the window, in CSS pixels (the camera of src/engine/view.h shows
// 35.9 units of height around y = -0.25).
const onScreen = (layout, pos) => {
  const ppu = layout.cssHeight / 35.9;
  return { x: layout.cssX + layout.cssWidth / 2 + pos[0] * ppu, y: layout.cssY + layout.cssHeight / 2 - (pos[1] + 0.25) * ppu };
};

// Drags a finger to the right from the lower middle of the screen, then holds it there.
async function dragAndHold(page, cdp, layout) {
  let d = await waitFor(page, 'the fighter', (s) => !!fighterOf(s), 20000);
  await frames(page, 5);
  d = await dump(page);
  const before = fighterOf(d);
  const scoreBefore = d.blackboard.config.playerScore;
  let x = layout.cssX + layout.cssWidth * 0.5;
  const y = layout.cssY + layout.cssHeight * 0.75;
  await touch(cdp, 'touchStart', [{ x, y }]);
  await frames(page, 2);
  let shots = 0;
  for (let i = 0; i < 20; i++) {
    x += 4;
    await touch(cdp, 'touchMove', [{ x, y }]);
    await frames(page, 2);
  }
  for (let i = 0; i < 12; i++) {
    await frames(page, 5);
    const s = await dump(page);
    shots = Math.max(shots, s.entities.filter((e) => e.tag === 'bullet').length);
  }
  d = await dump(page);
  await touch(cdp, 'touchEnd', []);
  const after = fighterOf(d);
  check(`${page.label}: dragging a finger to the right moves the fighter right`, after && after.pos[0] > before.pos[0] + 1,
        `x ${before.pos[0]} -> ${after ? after.pos[0] : 'gone'}`);
  check(`${page.label}: a finger resting on the screen fires`, shots > 0, `${shots} shots in flight at most`);
  return { scoreBefore, score: d.blackboard.config.playerScore };
}

async function screenshotCheck(page, file) {
  await frames(page, 5);
  const path = join(outDir, file);
  const pic = picture(decodePng(await page.screenshot({ path })));
  check(`${page.label}: the screenshot is not blank`, pic.colours > 50 && pic.busy > 0.05,
        `${pic.colours} colours, ${(pic.busy * 100).toFixed(1)} % away from the commonest; ${path}`);
}

// What the picture shows of the engine's pause overlay: whether the GUI pass has its "PAUSED"
// heading, how many pixels of the heading's pale blue lie in its box (or in `box`, where it was),
// and the mean brightness (0..255) of the play area's lowest quarter (dimmed while paused).
async function pauseOverlayShown(page, file, box = null) {
  const layout = await page.evaluate(() => window.talvon.layout());
  const gui = await page.evaluate(() => window.talvon.gui());
  const img = decodePng(await page.screenshot({ path: join(outDir, file) }));
  const k = img.width / LANDSCAPE.width;
  const px = (x, y) => (Math.round(y * k) * img.width + Math.round(x * k)) * 4;
  const found = gui.find((e) => e.t === 'PAUSED');
  const heading = box || found;
  let pale = 0;
  if (heading) {
    const x0 = layout.cssX + layout.guiX + heading.x, y0 = layout.cssY + layout.guiY + heading.y;
    for (let y = y0; y < y0 + heading.h; y += 0.5)
      for (let x = x0; x < x0 + heading.w; x += 0.5) {
        const i = px(x, y);
        const [r, g, b] = [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
        if (b > 200 && g > 170 && r > 130 && r < 230 && b - r > 30) pale++;
      }
  }
  let sum = 0, n = 0;
  for (let y = layout.cssY + layout.cssHeight * 0.75; y < layout.cssY + layout.cssHeight; y += 1)
    for (let x = layout.cssX; x < layout.cssX + layout.cssWidth; x += 1) {
      const i = px(x, y);
      sum += (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / 3;
      n++;
    }
  return { heading: !!found, box: found, resume: gui.some((e) => e.k === 'button' && e.t === 'Resume'), pale, brightness: sum / n };
}

// Scene files that differ between the source tree and the web build's copy.
function changedScenes() {
  const src = resolve(args.assets || 'assets/scenes'), copy = join(siteDir, 'assets/scenes');
  const names = new Set();
  const walk = (dir, rel = '') => {
    if (!existsSync(dir)) return;
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(dir, e.name), join(rel, e.name));
      else if (!/\.(br|gz)$/.test(e.name)) names.add(join(rel, e.name));
    }
  };
  walk(src);
  walk(copy);
  const read = (p) => (existsSync(p) ? readFileSync(p) : null);
  return [...names].filter((n) => {
    const a = read(join(src, n)), b = read(join(copy, n));
    return !a || !b || !a.equals(b);
  });
}

// The session's recording replayed in the page and natively: every recorded hash matches, and
// both end on the live game's hash.
async function replayCheck(page, file) {
  const { rec, live } = await page.evaluate(() => ({ rec: window.talvon.recording(), live: window.talvon.hash() }));
  if (!rec) {
    check(`${page.label}: the page made a recording`, false);
    return;
  }
  const inPage = await page.evaluate((r) => window.talvon.replay(r), rec);
  const lines = rec.split('\n').filter(Boolean);
  const head = JSON.parse(lines[0]);
  // a scene file the page fetched lies in the fixtures folder here
  if (head.scene.startsWith('/url/')) head.scene = join(fixturesDir, head.scene.slice('/url/'.length));
  const recFile = join(outDir, file);
  writeFileSync(recFile, [JSON.stringify(head), ...lines.slice(1)].join('\n') + '\n');
  // the native replay reads the scenes of the source tree, the page its copy in the build
  const changed = changedScenes();
  if (changed.length) note(`${page.label}: scene files changed since the web build, so the native replay plays other scenes: ${changed.join(', ')}`);
  let native;
  try {
    native = JSON.parse(execFileSync(args['replay-tool'], [recFile], { encoding: 'utf8' }));
  } catch (e) {
    native = { status: e.status, message: String(e.stdout || e.message) };
  }
  note(`${page.label}: recording of ${inPage.frames} frames with ${inPage.checks} hashes; final hash in the page ${inPage.hash}, natively ${native.hash}, live ${live}`);
  check(`${page.label}: the page replays its recording with every recorded hash matching`, inPage.status === 0 && inPage.checks > 0, inPage.message);
  check(`${page.label}: the recording replays natively with every recorded hash matching`, native.status === 0 && native.checks > 0, native.message);
  check(`${page.label}: the same final state hash in the browser and natively`, inPage.hash === native.hash && native.hash === live);
}

// --- what is published and how it is served ---
async function publishedFolder() {
  const all = [];
  const walk = (dir, rel = '') => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(dir, e.name), `${rel}${e.name}/`);
      else all.push(`${rel}${e.name}`);
    }
  };
  walk(siteDir);
  const stray = all.filter((f) => /CMakeCache|compile_commands|\.a$|\.ninja|CMakeFiles|\.obj$/.test(f));
  check('publish: the folder holds only what the page serves', stray.length === 0 && all.includes('index.html'), stray.join(', '));
  const compressible = all.filter((f) => /\.(html|js|css|json|wasm|webmanifest)$/.test(f));
  const bare = compressible.filter((f) => !all.includes(`${f}.br`) || !all.includes(`${f}.gz`));
  check('publish: every compressible file has its .br and .gz beside it', bare.length === 0, bare.slice(0, 5).join(', '));
  const wasm = readFileSync(join(siteDir, 'talvon.wasm'));
  // custom sections (id 0) by name: a release module carries no "name" or debug sections
  const sections = [];
  for (let off = 8; off < wasm.length;) {
    const id = wasm[off++];
    let size = 0, shift = 0, b;
    do { b = wasm[off++]; size |= (b & 0x7f) << shift; shift += 7; } while (b & 0x80);
    if (id === 0) {
      let n = 0, s2 = 0, p = off;
      do { b = wasm[p++]; n |= (b & 0x7f) << s2; s2 += 7; } while (b & 0x80);
      sections.push(wasm.toString('utf8', p, p + n));
    }
    off += size;
  }
  check('publish: the module is stripped (no name or debug sections)', !sections.some((s) => s === 'name' || s.startsWith('.debug')),
        `custom sections: ${sections.join(', ') || 'none'}; ${wasm.length} bytes`);

  const get = (path, enc) => fetch(`${base}${path}`, { headers: enc === null ? {} : { 'accept-encoding': enc } });
  const leaks = [];
  for (const p of ['/CMakeCache.txt', '/compile_commands.json', '/libtv_game.a', '/build.ninja', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/.ninja_log'])
    if ((await get(p, null)).status !== 404) leaks.push(p);
  check('server: build files are not served (404)', leaks.length === 0, leaks.join(', '));
  // node's fetch decodes what it is sent, so the raw bodies come through the http module
  const raw = (path, enc) => new Promise((res, rej) => {
    import('node:http').then(({ get: hget }) => hget(`${base}${path}`, { headers: enc ? { 'accept-encoding': enc } : {} }, (r) => {
      const parts = [];
      r.on('data', (c) => parts.push(c));
      r.on('end', () => res({ status: r.statusCode, headers: r.headers, body: Buffer.concat(parts) }));
    }).on('error', rej));
  });
  const plain = readFileSync(join(siteDir, 'talvon.wasm'));
  const br = await raw('/talvon.wasm', 'gzip, deflate, br');
  const gz = await raw('/talvon.wasm', 'gzip');
  const none = await raw('/talvon.wasm', '');
  const same = (r, decode) => { try { return decode(r.body).equals(plain); } catch { return false; } };
  check('server: honours Accept-Encoding (brotli, gzip, none), each the same module once decoded',
        br.headers['content-encoding'] === 'br' && same(br, brotliDecompressSync) &&
        gz.headers['content-encoding'] === 'gzip' && same(gz, gunzipSync) &&
        !none.headers['content-encoding'] && none.body.equals(plain) &&
        br.headers['content-type'] === 'application/wasm' && /accept-encoding/i.test(br.headers.vary || ''),
        `brotli ${br.body.length}, gzip ${gz.body.length}, plain ${none.body.length} bytes`);
  figures.wasmBrotli = br.body.length;
  figures.wasmGzip = gz.body.length;
  figures.wasmPlain = none.body.length;
}

// --- the first visit on a slow phone connection ---
// DevTools' "slow 4G": 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip.
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: (1.6 * 1000 * 1000) / 8, uploadThroughput: (750 * 1000) / 8 };
async function slowFirstLoad() {
  const context = await phone();
  const page = await context.newPage();
  page.label = 'slow 4G';
  page.on('console', (m) => consoleLines.push(`[${m.type()}] slow 4G: ${m.text()}`));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
  const wire = new Map();
  cdp.on('Network.responseReceived', (e) => wire.set(e.requestId, { url: e.response.url, bytes: 0, encoding: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '' }));
  cdp.on('Network.loadingFinished', (e) => { if (wire.has(e.requestId)) wire.get(e.requestId).bytes = e.encodedDataLength; });
  // what the loading line said, as the player saw it
  await page.addInitScript(() => {
    window.__statusSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const el = document.getElementById('status-text');
      new MutationObserver(() => window.__statusSeen.push(el.textContent)).observe(el, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(`${base}/?sw=0`);
  await waitReady(page);
  const stats = await page.evaluate(() => window.talvon.stats);
  const seen = await page.evaluate(() => window.__statusSeen);
  const list = [...wire.values()];
  const total = list.reduce((n, r) => n + r.bytes, 0);
  const wasm = list.find((r) => r.url.endsWith('/talvon.wasm'));
  figures.firstFrameSlow4g = stats.startupMs;
  figures.wireBytes = total;
  figures.wireRequests = list.length;
  figures.wasmWire = wasm ? wasm.bytes : -1;
  // the goal is 2 s, a figure of docs/web.md (1973 ms there); a check on time cannot hold it on a
  // two-core machine running the rest of the suite (2574 ms, most of it after the download), so
  // this one catches a page that waits for more than it needs (everything fetched first: 12 s)
  check('slow 4G: the first frame comes within 4 s', stats.startupMs <= 4000,
        `${stats.startupMs} ms after navigation (${JSON.stringify(stats.phases)})`);
  check('slow 4G: at most 600 KB of the module on the wire, compressed', wasm && wasm.bytes <= 600 * 1024 && wasm.encoding === 'br',
        wasm ? `${wasm.bytes} bytes (${wasm.encoding || 'not compressed'}); ${list.length} requests, ${total} bytes in all` : 'no module request');
  const percents = seen.map((t) => /(\d+) %/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  check('slow 4G: the loading line shows real progress', percents.some((p) => p > 0 && p < 100) && percents.every((p, i) => i === 0 || p >= percents[i - 1]),
        `${[...new Set(percents)].join(' ')} %`);
  await context.close();
}

// --- a failed load says so plainly and Retry works; a stalled one times out ---
async function failedLoad() {
  const context = await phone();
  const page = await context.newPage();
  page.label = 'failed load';
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] failed load: ${e.message}`));
  await page.route('**/talvon.wasm', (route) => route.abort('internetdisconnected'));
  await page.goto(`${base}/?sw=0`);
  await page.waitForFunction(() => document.body.dataset.loadFailed, null, { timeout: 20000 });
  const said = await page.evaluate(() => ({ text: document.getElementById('status-text').textContent,
                                             retry: !document.getElementById('retry').hidden }));
  check('failed load: a plain message and a Retry button', said.retry && /could not be downloaded/.test(said.text) && !/TypeError|wasm|fetch/i.test(said.text), said.text);
  await page.unroute('**/talvon.wasm');
  await page.click('#retry');
  await waitReady(page);
  check('failed load: Retry loads the game', await page.evaluate(() => document.body.dataset.ready === '1'));
  // a server that never answers: the stall timeout (1 s here) gives up with its own message
  const page2 = await context.newPage();
  await page2.route('**/talvon.wasm', () => {});
  await page2.goto(`${base}/?sw=0&stall=1`);
  await page2.waitForFunction(() => document.body.dataset.loadFailed, null, { timeout: 20000 });
  const stalled = await page2.evaluate(() => document.getElementById('status-text').textContent);
  check('failed load: a download that stalls times out and says so', /stopped for 1 seconds/.test(stalled), stalled);
  await context.close();
}

// --- one missing scene file does not stop the game ---
async function missingScene() {
  const context = await phone();
  const page = await openPage(context, `${base}/broken/?sw=0`, 'missing scene');
  await page.waitForFunction(() => window.talvon.scenes, null, { timeout: 20000 });
  const info = await page.evaluate(() => ({ scenes: window.talvon.scenes, error: window.talvon.startError }));
  check('missing scene: the game starts with the other scenes', info.scenes.missing.length === 1 && info.scenes.missing[0] === MISSING_SCENE && !info.error,
        `missing ${info.scenes.missing.join(', ')}; ${info.scenes.files} files loaded`);
  const page2 = await openPage(context, `${base}/broken/?sw=0&scene=16`, 'missing scene 16');
  await frames(page2, 3);
  const err = await page2.evaluate(() => window.talvon.sceneError() || window.talvon.startError);
  check('missing scene: reaching that scene shows an error naming its file', /16-gameover\.json/.test(err), err);
  await context.close();
}

// --- the fighter stays under the finger: DPR 1, 2 and 3, landscape and portrait ---
async function fingerMatrix() {
  for (const [orientation, viewport] of [['landscape', LANDSCAPE], ['portrait', PORTRAIT]]) {
    for (const dpr of [1, 2, 3]) {
      const context = await phone(viewport, dpr);
      const label = `finger ${orientation} DPR ${dpr}`;
      const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_stage.json`, label);
      const cdp = await context.newCDPSession(page);
      const layout = await page.evaluate(() => window.talvon.layout());
      const fits = Math.abs(layout.cssWidth / layout.cssHeight - 16 / 9) < 0.01 &&
        (Math.abs(layout.cssWidth - viewport.width) < 1 || Math.abs(layout.cssHeight - viewport.height) < 1) &&
        Math.abs(layout.cssX * 2 + layout.cssWidth - viewport.width) < 1 && Math.abs(layout.cssY * 2 + layout.cssHeight - viewport.height) < 1;
      const ratio = Math.min(dpr, 2);
      check(`${label}: a centred 16:9 play area as big as the screen allows, drawn at ${ratio} device pixels per CSS pixel`,
            fits && layout.ratio === ratio && layout.width === Math.round(layout.cssWidth * ratio),
            `${layout.cssWidth.toFixed(1)}x${layout.cssHeight.toFixed(1)} at ${layout.cssX.toFixed(1)},${layout.cssY.toFixed(1)}; canvas ${layout.width}x${layout.height}`);
      if (orientation === 'portrait')
        check(`${label}: the page suggests turning the phone`, await page.isVisible('#rotate-hint'));
      let d = await waitFor(page, 'the fighter', (s) => !!fighterOf(s), 20000);
      await frames(page, 3);
      d = await dump(page);
      const ship0 = onScreen(layout, fighterOf(d).pos);
      const finger0 = { x: ship0.x - 10, y: ship0.y + 15 };
      const drag = { x: 100, y: -40 };
      await touch(cdp, 'touchStart', [finger0]);
      await frames(page, 2);
      const steps = 20;
      for (let i = 1; i <= steps; i++) {
        await touch(cdp, 'touchMove', [{ x: finger0.x + (drag.x * i) / steps, y: finger0.y + (drag.y * i) / steps }]);
        await frames(page, 2);
      }
      await frames(page, 3);
      d = await dump(page);
      await touch(cdp, 'touchEnd', []);
      const ship1 = onScreen(layout, fighterOf(d).pos);
      const moved = { x: ship1.x - ship0.x, y: ship1.y - ship0.y };
      const drift = Math.hypot(moved.x - drag.x, moved.y - drag.y) / Math.hypot(drag.x, drag.y);
      check(`${label}: the fighter keeps its offset from the finger (within 10 % of the drag)`, drift <= 0.1,
            `finger moved ${drag.x},${drag.y} CSS px, fighter ${moved.x.toFixed(1)},${moved.y.toFixed(1)} (${(drift * 100).toFixed(1)} % off)`);
      if (dpr === 3 && orientation === 'landscape') {
        // the title's texts fit their boxes at the phone's highest density
        const title = await openPage(context, `${base}/?sw=0&scene=2`, 'title DPR 3');
        // past the scene's fade in (0.6 of the cover a second)
        await waitFor(title, 'the end of the fade', (s) => s.sceneTime > 2, 20000);
        const fit = await title.evaluate(() => {
          const ctx = document.createElement('canvas').getContext('2d');
          return window.talvon.gui().filter((e) => e.k === 'button' && e.t).map((e) => {
            ctx.font = `${e.font && e.font.includes('bold') ? 'bold ' : ''}${e.fs}px sans-serif`;
            return { t: e.t, ok: ctx.measureText(e.t).width <= e.w && e.fs <= e.h, w: e.w, h: e.h, fs: e.fs };
          });
        });
        const touchToStart = fit.find((f) => f.t === 'Touch to Start');
        check('title DPR 3: "Touch to Start" fits its box on one line', touchToStart && touchToStart.ok,
              touchToStart ? `${touchToStart.fs} px font in ${touchToStart.w}x${touchToStart.h}` : 'not shown');
        await screenshotCheck(title, 'screenshot-title-dpr3.png');
      }
      if (orientation === 'portrait' && dpr === 2) await screenshotCheck(page, 'screenshot-portrait.png');
      await context.close();
    }
  }
}

// --- a life lost vibrates the phone, unless the vibration setting is off ---
async function vibration() {
  const run = async (setting) => {
    const context = await phone();
    await context.addInitScript((v) => {
      window.__buzz = [];
      navigator.vibrate = (p) => { window.__buzz.push(p); return true; };
      if (v !== null) {
        localStorage.setItem('vibration', String(v));
        localStorage.setItem('talvon.settings', JSON.stringify(['vibration']));
      }
    }, setting);
    const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_hit.json`, `hit, vibration ${setting ?? 'default'}`);
    // the new fighter's protection lasts 3 seconds of game time
    await waitFor(page, 'the end of the protection', (d) => d.clock > 3.3, 20000);
    await page.keyboard.down('ArrowUp');
    await waitFor(page, 'the lost life', (d) => d.blackboard.config.dead > 0, 10000).catch(() => null);
    await page.keyboard.up('ArrowUp');
    await frames(page, 3);
    const r = await page.evaluate(() => ({ buzz: window.__buzz, dead: window.talvonDump().blackboard.config.dead }));
    await context.close();
    return r;
  };
  const [on, off] = await Promise.all([run(null), run(0)]);
  check('hit: losing a life vibrates the phone', on.dead > 0 && on.buzz.length === 1, `dead ${on.dead}, vibrations ${JSON.stringify(on.buzz)}`);
  check('hit: with "vibration" off it does not', off.dead > 0 && off.buzz.length === 0, `dead ${off.dead}, vibrations ${JSON.stringify(off.buzz)}`);
}

// --- the game from its first scene: title, "Press to Start", a stage; no stalls for art ---
async function gameFromSplash(haveTitle) {
  if (!haveTitle) {
    note('title check skipped: the build list has no scene 2 yet');
    return;
  }
  const context = await phone();
  const page = await openPage(context, `${base}/?sw=0&record=1`, 'game');
  const cdp = await context.newCDPSession(page);
  const layout = await page.evaluate(() => window.talvon.layout());
  await waitFor(page, 'the title (scene 2)', (d) => d.scene === 2, 60000);
  // from here on a slow phone: the processor four times slower (the stage's pictures and sounds
  // must still never hold up a frame)
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await frames(page, 5);
  // the options from the title: the music a step quieter, saved at once; Back to the title
  const button = async (text) => (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && e.t === text);
  const options = await button('Options');
  check('the title offers Options', !!options);
  if (options) {
    let c = guiCentre(layout, options);
    await tap(page, cdp, c.x, c.y);
    await frames(page, 3);
    const quieter = await button('\u2212');  // the first "−" is the music's
    check('options: the card opens over the title with its volumes', !!quieter);
    if (quieter) {
      c = guiCentre(layout, quieter);
      await tap(page, cdp, c.x, c.y);
      await frames(page, 3);
      const d = await dump(page);
      const shown = (await page.evaluate(() => window.talvon.gui())).some((e) => e.t === '90 %');
      check('options: a tap on the music\'s "−" sets it to 90 % and stores it', Math.abs(d.settings.musicVolume - 0.9) < 1e-6 && shown,
            `musicVolume ${d.settings.musicVolume}, "90 %" shown ${shown}`);
    }
    const back = await button('Back');
    if (back) {
      c = guiCentre(layout, back);
      await tap(page, cdp, c.x, c.y);
      await frames(page, 3);
    }
    check('options: Back closes the card', !(await button('Back')));
  }
  const gui = await page.evaluate(() => window.talvon.gui());
  const start = gui.find((e) => e.k === 'button' && e.t === 'Press to Start');
  check('the title shows "Press to Start"', !!start);
  if (start) {
    const c = guiCentre(layout, start);
    await tap(page, cdp, c.x, c.y);
    const d = await waitFor(page, 'a stage after "Press to Start"', (s) => s.scene >= 3 && !!fighterOf(s), 30000);
    check('tapping "Press to Start" starts a stage', d.scene >= 3, `scene ${d.scene}`);
    await dragAndHold(page, cdp, layout);
    await screenshotCheck(page, 'screenshot-stage.png');
    await page.waitForTimeout(3000);
    const st = await page.evaluate(() => window.talvon.stats);
    note(`game: frames per second in scene ${(await dump(page)).scene}: ${st.fps} (${st.quads} sprites, ${st.drawCalls} draw calls; ${st.coreMs.toFixed(2)} ms a frame in the core, ${st.drawMs.toFixed(2)} ms drawing; worst frame ${st.worstFrameMs.toFixed(1)} ms)`);
    figures.worstStallMs = st.art.worstStallMs;
    figures.inPage = st.art.inPage;
    check('game: with the processor slowed 4x, no frame after the first waits more than 16 ms for pictures or sounds', st.art.worstStallMs <= 16,
          `worst ${st.art.worstStallMs.toFixed(1)} ms; ${st.art.made} made by the worker, ${st.art.inPage} in the page`);
  }
  await replayCheck(page, 'game.rec');
  await context.close();
}

// --- the attract mode: the title left alone plays a stage by itself; a touch brings it back ---
async function attract(haveTitle) {
  if (!haveTitle) return;
  const context = await phone();
  const page = await openPage(context, `${base}/?sw=0&attract=1&scene=2`, 'attract');
  const cdp = await context.newCDPSession(page);
  await page.waitForFunction(() => window.talvon.attract(), null, { timeout: 15000 }).catch(() => null);
  const on = await page.evaluate(() => window.talvon.attract());
  const caption = (await page.evaluate(() => window.talvon.gui())).some((e) => /DEMO PLAY/.test(e.t || ''));
  check('attract: the idle title plays a stage by itself, saying so', on && caption, `attract ${on}, caption ${caption}`);
  await frames(page, 30);
  await tap(page, cdp, 400, 200);
  const off = await page.evaluate(() => window.talvon.attract());
  const back = await dump(page);
  check('attract: a touch brings the title back as it was', !off && back.scene === 2, `attract ${off}, scene ${back.scene}`);
  await context.close();
}

// --- the game-over screen's ad offer plays the house ad, the game's own trailer, which can be
//     skipped after five seconds ---
async function gameOverAd(buildList) {
  if (typeof (buildList.scenes || [])[16] !== 'string') return;
  const context = await phone();
  const page = await openPage(context, `${base}/?sw=0&scene=16`, 'game over');
  const cdp = await context.newCDPSession(page);
  const layout = await page.evaluate(() => window.talvon.layout());
  await frames(page, 10);
  const offer = (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && /AD/.test(e.t));
  check('game over: the screen offers an ad', !!offer, offer ? offer.t : '');
  if (offer) {
    const c = guiCentre(layout, offer);
    await tap(page, cdp, c.x, c.y);
    await frames(page, 3);
    const texts = async () => (await page.evaluate(() => window.talvon.gui())).map((e) => e.t);
    const during = await texts();
    const shown = during.some((t) => /^Reward in \d+ s$/.test(t)) && during.includes('Skip in 5');
    const unlocked = (await dump(page)).blackboard.UADS.OPAD;
    check('game over: tapping the offer plays the house ad, with its countdown', shown && unlocked === true,
          `on screen: ${during.filter(Boolean).join(', ')}; OPAD ${unlocked}`);
    // the trailer is the stages' own art, drawn by the page's renderer
    const adPath = join(outDir, 'house-ad.png');
    const pic = picture(decodePng(await page.screenshot({ path: adPath })));
    check('game over: the house ad shows a picture', pic.colours > 50 && pic.busy > 0.2,
          `${pic.colours} colours, ${(pic.busy * 100).toFixed(1)} % away from the commonest; ${adPath}`);
    if (shown) {
      let skip = null;
      const until = Date.now() + 20000;
      while (!skip && Date.now() < until) {
        await frames(page, 10);
        skip = (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && e.t === 'Skip');
      }
      check('game over: the house ad can be skipped after five seconds', !!skip);
      if (skip) {
        const s = guiCentre(layout, skip);
        await tap(page, cdp, s.x, s.y);
        await frames(page, 3);
        const after = await texts();
        check('game over: Skip ends the house ad and the super continue is offered',
              !after.some((t) => /^Reward in/.test(t)) && after.includes('Super Mode Continue'), after.filter(Boolean).join(', '));
        // the screen answers again: a tap on the super continue starts it
        const superButton = (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && e.t === 'Super Mode Continue');
        if (superButton) {
          const c = guiCentre(layout, superButton);
          await tap(page, cdp, c.x, c.y);
          await frames(page, 3);
        }
        const qmode = (await dump(page)).blackboard.config.qmode;
        check('game over: after the house ad a tap on Super Mode Continue starts the super continue', qmode === 1, `qmode ${qmode}`);
      }
    }
  }
  await context.close();
}

// --- the test stage: steering, firing, scoring, the picture, the pauses, mute, wake lock, the
//     replay, the best score across a reload, keys, a controller, the safe area ---
async function testStage() {
  const context = await phone();
  // a stand-in wake lock that records what the page holds
  await context.addInitScript(() => {
    window.__locks = { held: 0, requests: 0 };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: { request: async () => {
      window.__locks.requests++;
      window.__locks.held++;
      const listeners = [];
      return { addEventListener: (t, f) => listeners.push(f),
               release: async () => { window.__locks.held--; listeners.forEach((f) => f()); } };
    } } });
  });
  const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_stage.json&record=1`, 'test stage');
  const cdp = await context.newCDPSession(page);
  const layout = await page.evaluate(() => window.talvon.layout());
  const { scoreBefore, score } = await dragAndHold(page, cdp, layout);
  check('test stage: shots that hit score', score > scoreBefore, `score ${scoreBefore} -> ${score}`);
  const sound = await page.evaluate(() => window.talvon.audio());
  check('test stage: after the first touch the stage music plays', sound.state === 'running' && sound.playing.includes('music_stage1'),
        `audio ${sound.state}, playing ${sound.playing.join(', ') || 'nothing'}`);
  check('test stage: the screen stays on while playing (wake lock held)', await page.evaluate(() => window.__locks.held === 1 && window.talvon.wakeLock()));
  await screenshotCheck(page, 'screenshot.png');
  await page.waitForTimeout(2000);
  const stats1 = await page.evaluate(() => window.talvon.stats);
  note(`frames per second: ${stats1.fps} (${stats1.quads} sprites, ${stats1.drawCalls} draw calls in the last frame, ${stats1.renderer}; ${stats1.coreMs.toFixed(2)} ms a frame in the core, ${stats1.drawMs.toFixed(2)} ms drawing)`);

  // six fingers pause; the page then rests (no frames drawn) until a finger comes back
  const w = layout.cssWidth, h = layout.cssHeight;
  const six = [0, 1, 2, 3, 4, 5].map((i) => ({ x: layout.cssX + w * (0.2 + 0.1 * i), y: layout.cssY + h * 0.5, id: 10 + i }));
  await touch(cdp, 'touchStart', six);
  await frames(page, 4);
  const paused = await dump(page);
  await touch(cdp, 'touchEnd', []);
  await page.waitForFunction(() => window.talvon.idle(), null, { timeout: 5000 }).catch(() => null);
  const rest0 = await page.evaluate(() => window.talvon.stats.frames);
  await page.waitForTimeout(700);
  const rest1 = await page.evaluate(() => ({ frames: window.talvon.stats.frames, idle: window.talvon.idle(),
                                             hint: !document.getElementById('resume-hint').hidden, lock: window.__locks.held,
                                             sound: window.talvon.audio().state }));
  const stillPaused = await dump(page);
  check('test stage: six fingers pause the game', paused.timeScale === 0 && stillPaused.timeScale === 0 && stillPaused.clock === paused.clock,
        `time scale ${paused.timeScale}, clock ${paused.clock} -> ${stillPaused.clock}`);
  const quiet = await page.evaluate(() => window.talvon.audio());
  check('test stage: the pause pauses the music', !quiet.playing.includes('music_stage1'), `playing ${quiet.playing.join(', ') || 'nothing'}`);
  check('test stage: while paused the page draws nothing, suspends the sound and lets the screen sleep',
        rest1.idle && rest1.frames === rest0 && rest1.lock === 0 && rest1.sound === 'suspended',
        `frames ${rest0} -> ${rest1.frames}, idle ${rest1.idle}, sound ${rest1.sound}, wake locks ${rest1.lock}`);
  check('test stage: a pause by fingers offers no tap to resume', !rest1.hint);
  await touch(cdp, 'touchStart', six);
  await frames(page, 4);
  await touch(cdp, 'touchEnd', []);
  await frames(page, 4);
  const again6 = await page.evaluate(() => ({ scale: window.talvon.timeScale(), sound: window.talvon.audio().state }));
  check('test stage: six fingers again resume, with the sound', again6.scale > 0 && again6.sound === 'running',
        `time scale ${again6.scale}, sound ${again6.sound}`);

  // the pause button: big enough for a thumb, inside the screen; the page's pause resumes on a tap
  const box = await page.locator('#pause').boundingBox();
  const bar = layout.cssX + layout.cssWidth;
  const buttons = await Promise.all(['#pause', '#mute', '#fullscreen'].map((b) => page.locator(b).boundingBox()));
  check('test stage: a pause button of at least 48x48 CSS pixels on screen; the buttons stand in the side bar, off the picture',
        box && box.width >= 48 && box.height >= 48 && box.x >= 0 && box.y >= 0 && box.x + box.width <= LANDSCAPE.width &&
        box.y + box.height <= LANDSCAPE.height && buttons.every((b) => b && b.x >= bar),
        box ? `${box.width}x${box.height} at ${box.x},${box.y}; the picture ends at x ${bar.toFixed(1)}` : 'none');
  const fsBox = await page.locator('#fullscreen').boundingBox();
  check('test stage: the full-screen button is 48x48 CSS pixels', fsBox && fsBox.width >= 48 && fsBox.height >= 48, fsBox ? `${fsBox.width}x${fsBox.height}` : 'none');
  await tap(page, cdp, box.x + box.width / 2, box.y + box.height / 2);
  const byButton = await page.evaluate(() => ({ paused: window.talvon.paused(), scale: window.talvon.timeScale(),
                                               hint: !document.getElementById('resume-hint').hidden,
                                               gui: window.talvon.gui().map((e) => e.t) }));
  check('test stage: the paused game says so: PAUSED with Resume and Options (no Quit in a page)',
        ['PAUSED', 'Resume', 'Options'].every((t) => byButton.gui.includes(t)) && !byButton.gui.includes('Quit'),
        byButton.gui.filter(Boolean).join(', '));
  // the overlay's Options by touch: the card opens over the paused stage, Back gives the overlay back
  const guiButton = async (text) => (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && e.t === text);
  const pausedOptions = await guiButton('Options');
  if (pausedOptions) {
    let c = guiCentre(layout, pausedOptions);
    await tap(page, cdp, c.x, c.y);
    await frames(page, 3);
    const card = await page.evaluate(() => ({ gui: window.talvon.gui().map((e) => e.t), scale: window.talvon.timeScale() }));
    check('test stage: Options on the pause screen opens the options over the paused stage',
          card.gui.includes('Back') && card.gui.includes('OPTIONS') && card.scale === 0, `${card.gui.filter(Boolean).join(', ')}; time scale ${card.scale}`);
    const back = await guiButton('Back');
    if (back) {
      c = guiCentre(layout, back);
      await tap(page, cdp, c.x, c.y);
      await frames(page, 3);
    }
    const overlay = await page.evaluate(() => ({ gui: window.talvon.gui().map((e) => e.t), scale: window.talvon.timeScale() }));
    check('test stage: Back from the options leaves the stage paused under its pause screen',
          overlay.gui.includes('PAUSED') && !overlay.gui.includes('Back') && overlay.scale === 0, `${overlay.gui.filter(Boolean).join(', ')}`);
  }
  // a tap on the game beside the pause screen's buttons (a tap on one of them is the game's)
  await tap(page, cdp, layout.cssX + w * 0.2, layout.cssY + h * 0.6);
  await frames(page, 5);
  const afterTap = await page.evaluate(() => ({ paused: window.talvon.paused(), scale: window.talvon.timeScale() }));
  check('test stage: the pause button pauses, and a tap on the game resumes', byButton.paused && byButton.scale === 0 && byButton.hint &&
        !afterTap.paused && afterTap.scale > 0, `paused ${byButton.paused} (hint ${byButton.hint}), after the tap time scale ${afterTap.scale}`);

  // mute: silent at once, remembered after a reload
  const mute = await page.locator('#mute').boundingBox();
  await tap(page, cdp, mute.x + mute.width / 2, mute.y + mute.height / 2);
  const muted = await page.evaluate(() => window.talvon.audio());
  await page.waitForTimeout(1500);  // settings are written in batches, at most a second apart
  const storedMute = await page.evaluate(() => localStorage.getItem('mute'));
  check('test stage: the mute button silences the game and is stored', muted.muted && muted.gain === 0 && storedMute === '1',
        `muted ${muted.muted}, gain ${muted.gain}, stored ${storedMute}`);

  // the mute button wrote a stored option between frames: a replay leaves options out
  await replayCheck(page, 'test-stage.rec');


  const best = (await dump(page)).blackboard.config.HighS;
  const stored = await page.evaluate(() => localStorage.getItem('HighS'));
  check('test stage: the best score is in localStorage under "HighS"', best > 0 && stored === String(best), `best ${best}, stored ${stored}`);
  await page.reload();
  await waitReady(page);
  const reloaded = await waitFor(page, 'the stage after the reload', (s) => !!fighterOf(s), 20000);
  await frames(page, 3);
  const hud = await page.evaluate(() => window.talvon.gui());
  const again = (await dump(page)).blackboard.config.HighS;
  check('test stage: the best score survives a reload', reloaded.settings.HighS === best && again === best &&
        hud.some((e) => e.t === `HI: ${best}`), `HighS after the reload ${again}, HUD ${hud.map((e) => e.t).filter(Boolean).join(', ')}`);
  check('test stage: mute survives a reload', await page.evaluate(() => window.talvon.audio().muted && window.talvon.option('mute') === 1));

  // The keyboard steers as on the desktop.
  const k0 = fighterOf(await dump(page));
  await page.keyboard.down('ArrowLeft');
  await frames(page, 20);
  await page.keyboard.up('ArrowLeft');
  const k1 = fighterOf(await dump(page));
  check('test stage: the left arrow key steers left', k1.pos[0] < k0.pos[0] - 1, `x ${k0.pos[0]} -> ${k1.pos[0]}`);
  // a game controller pushed right (the Gamepad API, answered by a stand-in pad)
  const g0 = fighterOf(await dump(page));
  await page.evaluate(() => {
    const idle = { pressed: false, value: 0 };
    navigator.getGamepads = () => [{ connected: true, axes: [1, 0, 0, 0], buttons: Array.from({ length: 17 }, () => idle) }];
  });
  await frames(page, 20);
  await page.evaluate(() => { navigator.getGamepads = () => []; });
  const g1 = fighterOf(await dump(page));
  check('test stage: a game controller\'s stick steers', g1.pos[0] > g0.pos[0] + 1, `x ${g0.pos[0]} -> ${g1.pos[0]}`);
  // a phone's safe-area insets (a notch on the left wider than the side bar, a bar at the
  // bottom): the GUI lays out inside what is left of the play area
  const hudFull = await page.evaluate(() => window.talvon.gui());
  await page.evaluate(() => { document.getElementById('safe-area').style.padding = '0px 0px 10px 100px'; });
  await frames(page, 3);
  const inset = await page.evaluate(() => window.talvon.layout());
  const hudInset = await page.evaluate(() => window.talvon.gui());
  const moved = hudInset.some((e, i) => hudFull[i] && (e.x !== hudFull[i].x || e.w !== hudFull[i].w));
  const left = 100 - inset.cssX;
  check('test stage: the GUI keeps inside the safe area', inset.guiX === Math.round(left) && inset.guiY === 0 &&
        inset.guiW === Math.round(inset.cssWidth - left) && inset.guiH === Math.round(inset.cssHeight - 10) && moved,
        `GUI at ${inset.guiX},${inset.guiY} size ${inset.guiW}x${inset.guiH} of ${inset.cssWidth}x${inset.cssHeight}`);
  await page.evaluate(() => { document.getElementById('safe-area').style.padding = ''; });

  // hiding the page pauses; coming back says so, and a tap resumes
  const running = await page.evaluate(() => window.talvon.timeScale());
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = await page.evaluate(() => ({ scale: window.talvon.timeScale(), lock: window.__locks.held }));
  check('test stage: hiding the page pauses the game and lets the screen sleep', running > 0 && hidden.scale === 0 && hidden.lock === 0,
        `time scale ${running} -> ${hidden.scale}, wake locks ${hidden.lock}`);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction(() => window.talvon.idle(), null, { timeout: 5000 }).catch(() => null);
  const back = await page.evaluate(() => ({ hint: !document.getElementById('resume-hint').hidden, scale: window.talvon.timeScale(),
                                           button: document.getElementById('pause').classList.contains('paused') }));
  const overlay = await pauseOverlayShown(page, 'screenshot-paused.png');
  await tap(page, cdp, layout.cssX + w * 0.2, layout.cssY + h * 0.6);
  await frames(page, 3);
  const resumed = await page.evaluate(() => window.talvon.timeScale());
  check('test stage: back on the page it says "Tap to resume", and a tap does', back.hint && back.button && back.scale === 0 && resumed > 0,
        `hint ${back.hint}, time scale ${back.scale} -> ${resumed}`);
  await frames(page, 5);
  const playing = await pauseOverlayShown(page, 'screenshot-resumed.png', overlay.box);
  check('test stage: back on the page the picture shows the pause overlay ("PAUSED" over a dimmed stage, Resume), gone after the tap',
        overlay.heading && overlay.resume && overlay.pale > 200 && !playing.heading && playing.pale < overlay.pale / 4 &&
        overlay.brightness < playing.brightness * 0.7,
        `paused: heading ${overlay.heading}, ${overlay.pale} pale-blue pixels, brightness ${overlay.brightness.toFixed(1)}; ` +
        `resumed: heading ${playing.heading}, ${playing.pale} pixels, brightness ${playing.brightness.toFixed(1)}`);
  await context.close();
}

// --- private mode: storage that throws is reported once, and the game plays on ---
async function privateMode() {
  const context = await phone();
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', { configurable: true, get() { throw new DOMException('denied', 'SecurityError'); } });
  });
  const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_stage.json`, 'private mode');
  await frames(page, 5);
  await page.evaluate(() => window.talvon.flushSettings());
  const said = await page.evaluate(() => ({ shown: !document.getElementById('notice').hidden, text: document.getElementById('notice').textContent }));
  check('private mode: the player is told once that best scores will not be kept', said.shown && /not be saved/.test(said.text), said.text);
  await context.close();
}

// --- installable, offline on a second visit, and a new build takes over cleanly ---
async function offline() {
  const context = await phone();
  const page = await openPage(context, `${base}/update/?scene=2`, 'offline');
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => {
      const img = new Image();
      img.src = new URL(i.src, document.baseURI).href;
      await img.decode();
      return `${img.naturalWidth}x${img.naturalHeight}`;
    }));
    return { display: m.display, orientation: m.orientation, theme: m.theme_color, icons,
             meta: document.querySelector('meta[name=theme-color]').content };
  });
  check('install: a web manifest with 192 and 512 icons, full screen, landscape, the theme colour',
        manifest.display === 'fullscreen' && manifest.orientation === 'landscape' && manifest.icons.includes('192x192') &&
        manifest.icons.includes('512x512') && manifest.theme === manifest.meta, JSON.stringify(manifest));
  const { version, build: buildId } = await page.evaluate(() => window.talvon.stats);
  const cached = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
    return { active: !!reg.active, keys: await caches.keys() };
  });
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  const off = await waitFor(page, 'the title offline', (d) => d.scene === 2, 20000).catch(() => null);
  check('offline: after one visit the game reloads without a network and reaches the title', cached.active && off && off.scene === 2,
        `service worker ${cached.active}, caches ${cached.keys.join(', ')}`);
  check('offline: the cache is named by the game\'s version and the build', cached.keys.length === 1 &&
        cached.keys[0] === `talvon-${buildId}` && /^\d+\.\d+\.\d+/.test(version) && buildId.startsWith(`${version}-`),
        `version ${version}, build ${buildId}, caches ${cached.keys.join(', ')}`);
  await context.setOffline(false);
  // a new build on the server: the service worker and the page's stamp change
  const newVersion = `${buildId}-next`;
  for (const f of ['sw.js', 'index.html']) {
    const p = join(updateDir, f);
    writeFileSync(p, readFileSync(p, 'utf8').replaceAll(buildId, newVersion));
    rmSync(`${p}.br`, { force: true });
    rmSync(`${p}.gz`, { force: true });
  }
  await page.reload();
  await waitReady(page);
  await page.evaluate(async (v) => {
    for (let i = 0; i < 100; i++) {
      const keys = await caches.keys();
      if (keys.includes(`talvon-${v}`) && keys.length === 1) return;
      await new Promise((r) => setTimeout(r, 100));
    }
  }, newVersion);
  await page.reload();
  await waitReady(page);
  const after = await page.evaluate(async () => ({ version: window.talvon.stats.build, keys: await caches.keys() }));
  check('offline: a new build replaces the old one cleanly', after.version === newVersion && after.keys.length === 1 && after.keys[0] === `talvon-${newVersion}`,
        `build ${buildId} -> ${after.version}, caches ${after.keys.join(', ')}`);
  await context.close();
}

// --- the Canvas 2D fallback draws the stage too, at one device pixel per CSS pixel ---
async function canvas2d() {
  const context = await phone(LANDSCAPE, 3);
  const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_stage.json&renderer=canvas2d`, 'Canvas 2D');
  await frames(page, 30);
  const { kind, ratio } = await page.evaluate(() => ({ kind: window.talvon.stats.renderer, ratio: window.talvon.layout().ratio }));
  check('Canvas 2D: the page uses the fallback when asked, at a pixel ratio of 1', kind === 'canvas2d' && ratio === 1, `${kind}, ratio ${ratio}`);
  await screenshotCheck(page, 'screenshot-canvas2d.png');
  await context.close();
}

// --- hits you can feel: the enemy a shot hits drawn white in the frame of the hit and the next,
//     and the world's picture thrown for a moment when the fighter is lost; neither with
//     "reducedFlashing". Read back from the world canvas in every frame the page draws ---
async function hitFeel() {
  const run = async (reduced, renderer) => {
    const context = await phone();
    await context.addInitScript((r) => {
      if (r) {
        localStorage.setItem('reducedFlashing', '1');
        localStorage.setItem('talvon.settings', JSON.stringify(['reducedFlashing']));
      }
    }, reduced);
    const label = `feel, ${renderer}${reduced ? ', reduced flashing' : ''}`;
    const page = await openPage(context, `${base}/?sw=0&scene=fixtures/web_feel.json&renderer=${renderer}`, label);
    await waitFor(page, 'the fighter', (s) => !!fighterOf(s), 20000);
    // after the page's own frame in every display frame: the gunner's hit points, the lives lost
    // and, in a box round the gunner on the world canvas, how much of it is white and where its
    // lit pixels' centre lies
    await page.evaluate(() => {
      window.__feel = [];
      const canvas = document.getElementById('world');
      const gl = window.talvon.stats.renderer === 'webgl2' ? canvas.getContext('webgl2') : null;
      const ctx = gl ? null : canvas.getContext('2d');
      let seen = -1, lastHp = null, lastDead = null;
      window.__feelShots = {};
      const probe = () => {
        requestAnimationFrame(probe);
        const frame = window.talvon.stats.frames;
        if (frame === seen) return;  // the page drew nothing this time
        seen = frame;
        const d = window.talvonDump();
        const gunner = d.entities.find((e) => e.name === 'gunner');
        if (!gunner) return;
        const w = canvas.width, h = canvas.height;
        const ppu = Math.min(h / 35.9, w / 46);  // src/engine/view.h
        const cx = w / 2 + gunner.pos[0] * ppu, cy = h / 2 - (gunner.pos[1] + 0.25) * ppu;
        const r = Math.round(1.3 * ppu + 24);
        const x0 = Math.round(cx) - r, y0 = Math.round(cy) - r, n = 2 * r;
        let px;  // rows from the top
        if (gl) {
          const raw = new Uint8Array(n * n * 4);
          gl.readPixels(x0, h - y0 - n, n, n, gl.RGBA, gl.UNSIGNED_BYTE, raw);
          px = new Uint8Array(n * n * 4);
          for (let y = 0; y < n; y++) px.set(raw.subarray((n - 1 - y) * n * 4, (n - y) * n * 4), y * n * 4);
        } else {
          px = ctx.getImageData(x0, y0, n, n).data;
        }
        let lit = 0, white = 0, core = 0, sx = 0, sy = 0, sw = 0;
        const inner = 1.0 * ppu;
        for (let y = 0; y < n; y++)
          for (let x = 0; x < n; x++) {
            const o = (y * n + x) * 4, m = Math.max(px[o], px[o + 1], px[o + 2]);
            if (m < 40) continue;
            sx += x * m; sy += y * m; sw += m;
            if (Math.abs(x - r) > inner || Math.abs(y - r) > inner) continue;
            core++;
            if (Math.min(px[o], px[o + 1], px[o + 2]) >= 200) white++;
          }
        // the world's picture of the first hit and of the loss, to be looked at
        const shot = (name) => { if (!window.__feelShots[name]) window.__feelShots[name] = canvas.toDataURL('image/png'); };
        if (lastHp !== null && gunner.fields.moster12Script.hp < lastHp) shot('hit');
        if (lastDead !== null && d.blackboard.config.dead > lastDead) shot('loss');
        lastHp = gunner.fields.moster12Script.hp;
        lastDead = d.blackboard.config.dead;
        window.__feel.push({ frame, clock: d.clock, hp: gunner.fields.moster12Script.hp, dead: d.blackboard.config.dead,
                             white: core ? white / core : 0, lit: core, x: sw ? sx / sw : 0, y: sw ? sy / sw : 0 });
      };
      requestAnimationFrame(probe);
    });
    // shots for three seconds (the new fighter's protection), then none, then into the saucer
    await page.keyboard.down('Space');
    await waitFor(page, 'the end of the protection', (d) => d.clock > 3.3, 20000);
    await page.keyboard.up('Space');
    await waitFor(page, 'the last shot', (d) => !d.entities.some((e) => e.tag === 'bullet'), 5000);
    await frames(page, 10);
    await page.keyboard.down('ArrowRight');
    await waitFor(page, 'the lost life', (d) => d.blackboard.config.dead > 0, 10000).catch(() => null);
    await page.keyboard.up('ArrowRight');
    const lostAt = (await dump(page)).clock;
    await waitFor(page, 'a second after the loss', (d) => d.clock > lostAt + 1, 10000).catch(() => null);
    const rec = await page.evaluate(() => window.__feel);
    const shots = await page.evaluate(() => window.__feelShots);
    for (const [name, url] of Object.entries(shots))
      writeFileSync(join(outDir, `feel-${name}-${renderer}${reduced ? '-reduced' : ''}.png`), Buffer.from(url.split(',')[1], 'base64'));
    await context.close();
    return { label, reduced, rec };
  };
  const runs = await Promise.all([run(false, 'webgl2'), run(true, 'webgl2'), run(false, 'canvas2d')]);
  for (const { label, reduced, rec } of runs) {
    // frames the page drew one after another, where the gunner lost hit points
    const next = (i) => (rec[i + 1] && rec[i + 1].frame === rec[i].frame + 1 ? rec[i + 1] : null);
    const hits = [];
    for (let i = 1; i < rec.length; i++) if (rec[i].frame === rec[i - 1].frame + 1 && rec[i].hp < rec[i - 1].hp) hits.push(i);
    const hitShares = hits.map((i) => rec[i].white);
    const afterShares = hits.map((i) => next(i)).filter(Boolean).map((r) => r.white);
    // two frames after a hit with no hit since
    const later = hits.filter((i) => next(i) && next(i + 1) && rec[i + 1].hp === rec[i].hp && rec[i + 2].hp === rec[i].hp)
      .map((i) => rec[i + 2]);
    const laterShares = later.map((r) => r.white);
    // (a gunner missing from the picture is not white either)
    const seen = hits.every((i) => rec[i].lit > 50) && later.every((r) => r.lit > 50);
    const detail = `${hits.length} hits${seen ? '' : ' (the gunner not seen in all)'}; white share in the hit's frame ${hitShares.map((v) => v.toFixed(2)).join(' ')}, ` +
                   `the next ${afterShares.map((v) => v.toFixed(2)).join(' ')}, two later ${laterShares.map((v) => v.toFixed(2)).join(' ')}`;
    if (reduced) {
      check(`${label}: a hit enemy is not drawn white`, seen && hits.length >= 2 && hitShares.every((v) => v < 0.1) && afterShares.every((v) => v < 0.1), detail);
    } else {
      check(`${label}: the enemy a shot hits is drawn white in the frame of the hit and the next`,
            seen && hits.length >= 2 && hitShares.every((v) => v > 0.6) && afterShares.length > 0 && afterShares.every((v) => v > 0.6), detail);
      check(`${label}: and as itself two frames later`, seen && laterShares.length > 0 && laterShares.every((v) => v < 0.1), detail);
    }
    // the shake: where the gunner is drawn, against the frames just before the loss
    const lost = rec.findIndex((r, i) => i > 0 && r.dead > rec[i - 1].dead);
    if (lost < 6) {
      check(`${label}: the fighter was lost in view of the probe`, false, `loss at record ${lost} of ${rec.length}`);
      continue;
    }
    const base = rec.slice(lost - 5, lost);
    const bx = base.reduce((s, r) => s + r.x, 0) / base.length, by = base.reduce((s, r) => s + r.y, 0) / base.length;
    const off = (r) => Math.hypot(r.x - bx, r.y - by);
    const steady = Math.max(...base.map(off));
    const during = rec.slice(lost).filter((r) => r.clock < rec[lost].clock + 0.4);
    const after = rec.slice(lost).filter((r) => r.clock > rec[lost].clock + 0.5);
    const thrown = Math.max(...during.map(off));
    const shakeDetail = `moved ${thrown.toFixed(1)} px in ${during.length} frames of the loss, ${after.length ? Math.max(...after.map(off)).toFixed(2) : '?'} px later, ${steady.toFixed(2)} px still before`;
    if (reduced) {
      check(`${label}: the world stays put when the fighter is lost`, steady < 0.5 && thrown < 0.5, shakeDetail);
    } else {
      check(`${label}: the world's picture is thrown when the fighter is lost, and back within half a second`,
            steady < 0.5 && thrown > 3 && after.length > 0 && after.every((r) => off(r) < 0.5), shakeDetail);
    }
  }
}

let exitCode = 0;
const t0 = Date.now();
try {
  const buildList = JSON.parse(readFileSync(join(siteDir, 'assets/scenes/buildlist.json'), 'utf8').replace(/^\s*\/\/.*$/gm, ''));
  const haveTitle = typeof (buildList.scenes || [])[2] === 'string';
  await publishedFolder();
  // the load figures on their own, so nothing else competes for the processor
  await slowFirstLoad();
  // the rest in two lanes
  const lane = async (name, jobs) => {
    for (const job of jobs) {
      try {
        await job();
      } catch (e) {
        console.log(`FAIL ${name}: ${e.stack || e.message}`);
        failed++;
      }
    }
  };
  await Promise.all([
    lane('lane 1', [() => gameFromSplash(haveTitle), fingerMatrix, failedLoad, privateMode, hitFeel]),
    lane('lane 2', [testStage, vibration, () => attract(haveTitle), () => gameOverAd(buildList), missingScene, offline, canvas2d]),
  ]);
  const errors = consoleLines.filter((l) => l.startsWith('[error]') || l.startsWith('[pageerror]'))
    .filter((l) => !/^\[error\] (failed load|missing scene)/.test(l));
  check('no errors in the page\'s console', errors.length === 0, errors.slice(0, 5).join(' | '));
  note(`figures: module ${figures.wasmPlain} bytes, ${figures.wasmBrotli} with brotli, ${figures.wasmGzip} with gzip; ` +
       `first visit on slow 4G: ${figures.wireRequests} requests, ${figures.wireBytes} bytes on the wire, first frame ${figures.firstFrameSlow4g} ms; ` +
       `worst generation stall in play ${figures.worstStallMs?.toFixed(1)} ms`);
  writeFileSync(join(outDir, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
} catch (e) {
  console.log(`FAIL ${e.stack || e.message}`);
  failed++;
} finally {
  writeFileSync(join(outDir, 'console.log'), consoleLines.join('\n') + '\n');
  await browser.close().catch(() => {});
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
const passed = results.filter((r) => r.ok).length;
note(`browser test took ${((Date.now() - t0) / 1000).toFixed(1)} s`);
console.log(`web: ${passed} passed, ${failed} failed`);
exitCode = failed ? 1 : 0;
process.exit(exitCode);
