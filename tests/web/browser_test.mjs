// The browser test of the web build: Debian's chromium, driven by playwright-core, plays the page
// as a phone would (touch, landscape, device pixel ratio 2) and checks what a player notices:
// the title and "Press to Start", steering and firing by dragging a finger, a picture on screen,
// the six-finger pause, the best score across a reload, and that a recording of the session
// replays to the same state hash in the page and natively.
// Usage: node browser_test.mjs --web DIR --fixtures DIR --replay-tool PATH --chromium PATH --out DIR
// Exit status: 0 passed, 1 failed, 77 skipped (something it needs is missing).
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync, mkdtempSync, rmSync, existsSync, statSync, readdirSync } from 'node:fs';
import { join, resolve, extname, normalize } from 'node:path';
import { tmpdir } from 'node:os';
import { decodePng, picture } from './png.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webDir = resolve(args.web || 'build/web');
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
if (!existsSync(join(webDir, 'talvon.wasm'))) {
  console.log(`FAILED: ${webDir}/talvon.wasm is missing: build the web preset first`);
  process.exit(1);
}

// --- a static server for the build and the test's fixtures, on loopback only ---
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
                '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png' };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const [root, rel] = path.startsWith('/fixtures/') ? [fixturesDir, path.slice('/fixtures/'.length)]
                                                      : [webDir, path === '/' ? 'index.html' : path.slice(1)];
  const file = normalize(join(root, rel));
  if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404);
    res.end('not found');
    return;
  }
  res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
  res.end(readFileSync(file));
});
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

const userDataDir = mkdtempSync(join(tmpdir(), 'talvon-chromium-'));
const browser = await chromiumLib.launchPersistentContext(userDataDir, {
  executablePath: args.chromium,
  headless: true,
  args: ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
         '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  // a phone on its side
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
});

const consoleLines = [];
async function openPage(url, label) {
  const page = await browser.newPage();
  page.label = label;
  page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`[pageerror] ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1' || document.body.dataset.failed, null, { timeout: 60000 });
  const failedMsg = await page.evaluate(() => document.body.dataset.failed || '');
  if (failedMsg) throw new Error(`the page did not start: ${failedMsg}`);
  return page;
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
    if (Date.now() > until) throw new Error(`timed out waiting for ${what} (scene ${d.scene})`);
    await frames(page, 10);
  }
}
const fighterOf = (d) => d.entities.find((e) => e.behaviours.includes('playerScript') || e.behaviours.includes('playerScript_two'));

// Touches through the DevTools protocol: real touch input, so the page sees Pointer Events with
// several fingers at once. Coordinates in CSS pixels.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
}

// Drags a finger to the right from the lower middle of the screen, then holds it there.
async function dragAndHold(page, cdp, layout) {
  let d = await waitFor(page, 'the fighter', (s) => !!fighterOf(s), 20000);
  await frames(page, 5);
  d = await dump(page);
  const before = fighterOf(d);
  const scoreBefore = d.blackboard.config.playerScore;
  let x = layout.cssWidth * 0.5;
  const y = layout.cssHeight * 0.75;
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

// Scene files that differ between the source tree and the web build's copy.
function changedScenes() {
  const src = resolve(args.assets || 'assets/scenes'), copy = join(webDir, 'assets/scenes');
  const names = new Set();
  const walk = (dir, rel = '') => {
    if (!existsSync(dir)) return;
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(dir, e.name), join(rel, e.name));
      else names.add(join(rel, e.name));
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

let exitCode = 0;
try {
  const buildList = JSON.parse(readFileSync(join(webDir, 'assets/scenes/buildlist.json'), 'utf8')
    .replace(/^\s*\/\/.*$/gm, ''));
  const haveTitle = typeof (buildList.scenes || [])[2] === 'string';

  // 1. The game from its first scene: the title, "Press to Start", then steering and firing in
  //    the first stage.
  if (haveTitle) {
    const page = await openPage(`${base}/?record=1`, 'game');
    const cdp = await browser.newCDPSession(page);
    const stats = await page.evaluate(() => window.talvon.stats);
    note(`start-up: first frame ${stats.startupMs} ms after navigation (${stats.loadMs} ms of it loading the scenes and the module); renderer ${stats.renderer}`);
    const layout = await page.evaluate(() => window.talvon.layout());
    check('the canvas covers the window in device pixels',
          layout.width === Math.round(layout.cssWidth * 2) && layout.height === Math.round(layout.cssHeight * 2),
          `${layout.width}x${layout.height} for ${layout.cssWidth}x${layout.cssHeight} CSS pixels`);
    await waitFor(page, 'the title (scene 2)', (d) => d.scene === 2, 60000);
    await frames(page, 5);
    const gui = await page.evaluate(() => window.talvon.gui());
    const start = gui.find((e) => e.k === 'button' && e.t === 'Press to Start');
    check('the title shows "Press to Start"', !!start);
    if (start) {
      const x = (layout.guiX + start.x + start.w / 2) / layout.scale, y = (layout.guiY + start.y + start.h / 2) / layout.scale;
      await touch(cdp, 'touchStart', [{ x, y }]);
      await frames(page, 3);
      await touch(cdp, 'touchEnd', []);
      const d = await waitFor(page, 'a stage after "Press to Start"', (s) => s.scene >= 3 && !!fighterOf(s), 30000);
      check('tapping "Press to Start" starts a stage', d.scene >= 3, `scene ${d.scene}`);
      await dragAndHold(page, cdp, layout);
      await screenshotCheck(page, 'screenshot-stage.png');
      await page.waitForTimeout(3000);
      const st = await page.evaluate(() => window.talvon.stats);
      note(`game: frames per second in scene ${(await dump(page)).scene}: ${st.fps} (${st.quads} sprites, ${st.drawCalls} draw calls; ${st.coreMs.toFixed(2)} ms a frame in the core, ${st.drawMs.toFixed(2)} ms drawing)`);
    }
    await replayCheck(page, 'game.rec');
    await page.close();
  } else {
    note('title check skipped: the build list has no scene 2 yet');
  }

  // 1a. The attract mode: the title left alone plays a stage by itself; a touch brings it back.
  if (haveTitle) {
    const page = await openPage(`${base}/?attract=1`, 'attract');
    const cdp = await browser.newCDPSession(page);
    await waitFor(page, 'the title (scene 2)', (d) => d.scene === 2, 60000);
    await page.waitForFunction(() => window.talvon.attract(), null, { timeout: 15000 }).catch(() => null);
    const on = await page.evaluate(() => window.talvon.attract());
    const caption = (await page.evaluate(() => window.talvon.gui())).some((e) => /DEMO PLAY/.test(e.t || ''));
    check('attract: the idle title plays a stage by itself, saying so', on && caption, `attract ${on}, caption ${caption}`);
    await frames(page, 30);
    await touch(cdp, 'touchStart', [{ x: 200, y: 200 }]);
    await frames(page, 3);
    await touch(cdp, 'touchEnd', []);
    await frames(page, 3);
    const off = await page.evaluate(() => window.talvon.attract());
    const back = await dump(page);
    check('attract: a touch brings the title back as it was', !off && back.scene === 2,
          `attract ${off}, scene ${back.scene}`);
    await page.close();
  }

  // 1b. The game-over screen's ad offer shows the house ad, which can be skipped.
  if (typeof (buildList.scenes || [])[16] === 'string') {
    const page = await openPage(`${base}/?scene=16`, 'game over');
    const cdp = await browser.newCDPSession(page);
    const layout = await page.evaluate(() => window.talvon.layout());
    await frames(page, 10);
    const offer = (await page.evaluate(() => window.talvon.gui())).find((e) => e.k === 'button' && /AD/.test(e.t));
    check('game over: the screen offers an ad', !!offer, offer ? offer.t : '');
    if (offer) {
      const x = (layout.guiX + offer.x + offer.w / 2) / layout.scale, y = (layout.guiY + offer.y + offer.h / 2) / layout.scale;
      await touch(cdp, 'touchStart', [{ x, y }]);
      await frames(page, 3);
      await touch(cdp, 'touchEnd', []);
      await page.waitForSelector('#house-ad', { timeout: 5000 }).catch(() => null);
      const shown = await page.evaluate(() => !!document.getElementById('house-ad'));
      const unlocked = (await dump(page)).blackboard.UADS.OPAD;
      check('game over: tapping the offer shows the house ad', shown && unlocked === true, `ad on screen ${shown}, OPAD ${unlocked}`);
      if (shown) {
        await page.click('#house-ad .ad-skip');
        await frames(page, 3);
        check('game over: Skip closes the house ad', !(await page.evaluate(() => !!document.getElementById('house-ad'))));
      }
    }
    await page.close();
  }

  // 2. The test stage: steering, firing and scoring, the picture, the six-finger pause, the
  //    replay, and the best score across a reload.
  const page = await openPage(`${base}/?scene=fixtures/web_stage.json&record=1`, 'test stage');
  const cdp = await browser.newCDPSession(page);
  const layout = await page.evaluate(() => window.talvon.layout());
  if (!haveTitle) {
    const stats = await page.evaluate(() => window.talvon.stats);
    note(`start-up: first frame ${stats.startupMs} ms after navigation (${stats.loadMs} ms of it loading the scenes and the module); renderer ${stats.renderer}`);
  }
  const { scoreBefore, score } = await dragAndHold(page, cdp, layout);
  check('test stage: shots that hit score', score > scoreBefore, `score ${scoreBefore} -> ${score}`);
  const sound = await page.evaluate(() => window.talvon.audio());
  check('test stage: after the first touch the stage music plays', sound.state === 'running' && sound.playing.includes('music_stage1'),
        `audio ${sound.state}, playing ${sound.playing.join(', ') || 'nothing'}`);
  await screenshotCheck(page, 'screenshot.png');

  await page.waitForTimeout(3000);
  const stats1 = await page.evaluate(() => window.talvon.stats);
  note(`frames per second: ${stats1.fps} (${stats1.quads} sprites, ${stats1.drawCalls} draw calls in the last frame, ${stats1.renderer}; ${stats1.coreMs.toFixed(2)} ms a frame in the core, ${stats1.drawMs.toFixed(2)} ms drawing)`);

  const w = layout.cssWidth, h = layout.cssHeight;
  const six = [0, 1, 2, 3, 4, 5].map((i) => ({ x: w * (0.2 + 0.1 * i), y: h * 0.5, id: 10 + i }));
  await touch(cdp, 'touchStart', six);
  await frames(page, 4);
  const paused = await dump(page);
  await touch(cdp, 'touchEnd', []);
  await frames(page, 4);
  const stillPaused = await dump(page);
  check('test stage: six fingers pause the game', paused.timeScale === 0 && stillPaused.timeScale === 0 && stillPaused.clock === paused.clock,
        `time scale ${paused.timeScale}, clock ${paused.clock} -> ${stillPaused.clock}`);
  const quiet = await page.evaluate(() => window.talvon.audio());
  check('test stage: the pause pauses the music', !quiet.playing.includes('music_stage1'), `playing ${quiet.playing.join(', ') || 'nothing'}`);

  await replayCheck(page, 'test-stage.rec');

  const best = (await dump(page)).blackboard.config.HighS;
  await page.waitForTimeout(1500);  // settings are written in batches, at most a second apart
  const stored = await page.evaluate(() => localStorage.getItem('HighS'));
  check('test stage: the best score is in localStorage under "HighS"', best > 0 && stored === String(best), `best ${best}, stored ${stored}`);
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 60000 });
  const reloaded = await waitFor(page, 'the stage after the reload', (s) => !!fighterOf(s), 20000);
  await frames(page, 3);
  const hud = await page.evaluate(() => window.talvon.gui());
  const again = (await dump(page)).blackboard.config.HighS;
  check('test stage: the best score survives a reload', reloaded.settings.HighS === best && again === best &&
        hud.some((e) => e.t === `HI: ${best}`), `HighS after the reload ${again}, HUD ${hud.map((e) => e.t).filter(Boolean).join(', ')}`);

  // The keyboard steers as on the desktop; hiding the page pauses the game.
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
  // a phone's safe-area insets (a notch on the left, a bar at the bottom): the GUI lays out inside
  const hudFull = await page.evaluate(() => window.talvon.gui());
  await page.evaluate(() => { document.getElementById('safe-area').style.padding = '0px 0px 10px 30px'; });
  await frames(page, 3);
  const inset = await page.evaluate(() => window.talvon.layout());
  // the HUD lays out on the screen size it is given: a smaller one moves its labels
  const hudInset = await page.evaluate(() => window.talvon.gui());
  const moved = hudInset.some((e, i) => hudFull[i] && (e.x !== hudFull[i].x || e.w !== hudFull[i].w));
  check('test stage: the GUI keeps inside the safe area', inset.guiX === 60 && inset.guiY === 0 &&
        inset.guiW === inset.width - 60 && inset.guiH === inset.height - 20 && moved,
        `GUI at ${inset.guiX},${inset.guiY} size ${inset.guiW}x${inset.guiH} of ${inset.width}x${inset.height}`);
  await page.evaluate(() => { document.getElementById('safe-area').style.padding = ''; });
  const running = await page.evaluate(() => window.talvon.timeScale());
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = await page.evaluate(() => window.talvon.timeScale());
  check('test stage: hiding the page pauses the game', running > 0 && hidden === 0, `time scale ${running} -> ${hidden}`);

  await page.close();

  // 3. The Canvas 2D fallback draws the stage too.
  const page2 = await openPage(`${base}/?scene=fixtures/web_stage.json&renderer=canvas2d`, 'Canvas 2D');
  await frames(page2, 30);
  const kind = await page2.evaluate(() => window.talvon.stats.renderer);
  check('Canvas 2D: the page uses the fallback when asked', kind === 'canvas2d', kind);
  await screenshotCheck(page2, 'screenshot-canvas2d.png');

  const errors = consoleLines.filter((l) => l.startsWith('[error]') || l.startsWith('[pageerror]'));
  check('no errors in the page\'s console', errors.length === 0, errors.slice(0, 5).join(' | '));
} catch (e) {
  console.log(`FAIL ${e.stack || e.message}`);
  failed++;
} finally {
  writeFileSync(join(outDir, 'console.log'), consoleLines.join('\n') + '\n');
  await browser.close().catch(() => {});
  server.close();
  rmSync(userDataDir, { recursive: true, force: true });
}
const passed = results.filter((r) => r.ok).length;
console.log(`web: ${passed} passed, ${failed} failed`);
exitCode = failed ? 1 : 0;
process.exit(exitCode);
