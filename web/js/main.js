// The page: downloads the module and the scenes with a progress bar, lays the game out in one
// 16:9 play area (letterboxed, the same on every screen and orientation), runs one core frame per
// animation frame (none while paused and idle), and wires input, sound, settings, the store link,
// the phone's buttons (pause, mute, full screen), wake lock, vibration, the
// generator worker and the service worker.
import { Core } from './core.js';
import { MemFS } from './wasi.js';
import { Renderer } from './render.js';
import { PageInput } from './input.js';
import { PageAudio } from './audio.js';
import { readSettings, writeSettings, onStorageTrouble } from './storage.js';
import { buildInfo, startDownloads, fetchStartScenes, installScenes, LoadError } from './load.js';
import { ArtCache } from './art.js';

const MAX_FRAME_SECONDS = 0.1;  // a longer gap (a stall, a background tab) counts as this much
const FRAME_SLACK_MS = 2;
// The reference canvas the rules are written for: drag movement reaches them in its pixels.
const REFERENCE_WIDTH = 960;
// Device pixels per CSS pixel at most: WebGL 2 draws sharply enough at 2, the Canvas 2D fallback
// fills every pixel on the CPU, so it stays at 1.
const MAX_PIXEL_RATIO = { webgl2: 2, canvas2d: 1 };
// Frames drawn after the game paused before the page stops drawing (the GUI's factors follow one
// pass late).
const IDLE_AFTER_FRAMES = 3;

const params = new URLSearchParams(location.search);
const stage = document.getElementById('stage');
const worldCanvas = document.getElementById('world');
const guiCanvas = document.getElementById('gui');
const status = document.getElementById('status');
const statusText = document.getElementById('status-text');
const progressBar = document.getElementById('progress');
const retryButton = document.getElementById('retry');
const safeProbe = document.getElementById('safe-area');
const pauseButton = document.getElementById('pause');
const muteButton = document.getElementById('mute');
const resumeHint = document.getElementById('resume-hint');
const notice = document.getElementById('notice');

const build = buildInfo();
// milliseconds since navigation at which each step of the start was done (for the load figures)
const phases = {};

function say(text, { progress = null, retry = false } = {}) {
  statusText.textContent = text;
  status.hidden = !text;
  progressBar.hidden = progress === null;
  if (progress !== null) progressBar.value = progress;
  retryButton.hidden = !retry;
}

// A line for the player that goes away by itself.
let noticeTimer = null;
function tell(text) {
  notice.textContent = text;
  notice.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { notice.hidden = true; }, 6000);
}

// The play area in CSS pixels, the canvases' pixel ratio and the GUI's rectangle (the part of the
// play area inside the phone's safe area), in CSS pixels from the play area's top-left.
let pixelCap = MAX_PIXEL_RATIO.webgl2;
let layout = null;
function measure() {
  const r = stage.getBoundingClientRect();
  const cssW = Math.max(1, r.width), cssH = Math.max(1, r.height);
  const ratio = Math.min(window.devicePixelRatio || 1, pixelCap);
  const width = Math.max(1, Math.round(cssW * ratio)), height = Math.max(1, Math.round(cssH * ratio));
  const cs = getComputedStyle(safeProbe);
  const inset = (side) => parseFloat(cs.getPropertyValue(`padding-${side}`)) || 0;
  const left = Math.max(0, inset('left') - r.left), top = Math.max(0, inset('top') - r.top);
  const right = Math.max(0, r.right - (window.innerWidth - inset('right')));
  const bottom = Math.max(0, r.bottom - (window.innerHeight - inset('bottom')));
  layout = {
    cssX: r.left, cssY: r.top, cssWidth: cssW, cssHeight: cssH, ratio, width, height,
    guiX: Math.round(left), guiY: Math.round(top),
    guiW: Math.max(1, Math.round(cssW - left - right)), guiH: Math.max(1, Math.round(cssH - top - bottom)),
    // CSS pixels to reference pixels for drag movement
    reference: REFERENCE_WIDTH / cssW,
  };
  for (const c of [worldCanvas, guiCanvas]) {
    if (c.width !== width) c.width = width;
    if (c.height !== height) c.height = height;
  }
  document.body.classList.toggle('portrait', window.innerHeight > window.innerWidth);
  const bar = window.innerWidth - r.right - inset('right');
  document.getElementById('buttons').classList.toggle('in-bar', bar >= 52);
}

function openStoreLink(url) {
  // the store app's own scheme, as the phone build uses it, as a web address for a browser tab
  const m = /^market:\/\/details\?id=(.+)$/.exec(url);
  const href = m ? `https://play.google.com/store/apps/details?id=${m[1]}` : url;
  window.open(href, '_blank', 'noopener');
}

async function requestFullscreenLandscape() {
  try {
    if (!document.fullscreenElement && document.documentElement.requestFullscreen)
      await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
  } catch (e) { console.warn(`talvon: full screen refused: ${e.message}`); }
  try {
    if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
  } catch (e) { console.warn(`talvon: landscape lock refused: ${e.message}`); }
}

// Keeps the screen on while a stage is being played; the browser may refuse (said once).
class WakeLock {
  constructor() { this.lock = null; this.pending = false; this.refused = false; }
  want(on) {
    if (!navigator.wakeLock || this.refused) return;
    if (on && !this.lock && !this.pending) {
      this.pending = true;
      navigator.wakeLock.request('screen').then((lock) => {
        this.pending = false;
        this.lock = lock;
        lock.addEventListener('release', () => { if (this.lock === lock) this.lock = null; });
        if (!this.wanted) this.want(false);
      }).catch((e) => {
        this.pending = false;
        this.refused = true;
        console.warn(`talvon: the screen may dim while playing (wake lock refused: ${e.message})`);
      });
    } else if (!on && this.lock) {
      const lock = this.lock;
      this.lock = null;
      lock.release().catch(() => {});
    }
    this.wanted = on;
  }
  held() { return !!this.lock; }
}

// What the first frame needs: the module, the scene list and the starting scene; on failure a
// plain message and Retry. The other scenes come in one bundle right after the first frame.
async function load() {
  const fs = new MemFS();
  const sceneParam = params.get('scene') || '0';
  const percent = (got, total) => (total > 0 ? Math.min(99, Math.floor((got / total) * 100)) : 0);
  say('Loading… 0 %', { progress: 0 });
  const downloads = startDownloads(build.sizes || {}, (got, total) => {
    const p = percent(got, total);
    say(`Loading… ${p} %`, { progress: p / 100 });
  });
  try {
    const [module, startFile] = await Promise.all([
      downloads.open('talvon.wasm').then((res) => Core.compile(res)).then((m) => {
        phases.compiled = Math.round(performance.now());
        return m;
      }).catch((e) => {
        if (e instanceof LoadError || e.name === 'AbortError' || e instanceof TypeError) throw downloads.explain('talvon.wasm', e);
        throw new LoadError('This browser cannot run Talvon Fighter (it needs WebAssembly).', `talvon.wasm: ${e.message}`);
      }),
      fetchStartScenes(fs, downloads, /^\d+$/.test(sceneParam) ? Number(sceneParam) : null),
    ]);
    phases.downloaded = Math.round(performance.now());
    return { fs, module, startFile };
  } catch (e) {
    downloads.abort();
    throw e;
  } finally {
    downloads.done();
  }
}

// The rest of the scenes, after the first frame.
async function loadAllScenes(fs, logLine) {
  let text = '{}';
  try {
    const res = await fetch('assets/scenes.json');
    if (res.ok) text = await res.text();
    else logLine(`assets/scenes.json: HTTP ${res.status}; fetching the scene files one by one`);
  } catch (e) {
    logLine(`assets/scenes.json could not be loaded (${e.message}); fetching the scene files one by one`);
  }
  return installScenes(fs, text, build.scenes, logLine);
}

// ?scene=N starts at a build number; ?scene=FILE fetches a scene file from the server.
async function startScene(fs) {
  const scene = params.get('scene') || '0';
  if (/^\d+$/.test(scene)) return { scene, path: null };
  const res = await fetch(scene);
  if (!res.ok) throw new LoadError(`The scene ${scene} could not be loaded (error ${res.status}).`, `${scene}: HTTP ${res.status}`);
  const path = `/url/${scene.split('/').pop()}`;
  fs.writeFile(path, new Uint8Array(await res.arrayBuffer()));
  return { scene: path, path };
}

async function boot() {
  const t0 = performance.now();
  const logLines = [];
  let lastLine = null;
  const logLine = (line) => {
    logLines.push(line);
    if (logLines.length > 200) logLines.shift();
    // some screens log the same line every frame: show it once until it changes
    if (line !== lastLine) console.log(`talvon: ${line}`);
    lastLine = line;
  };
  const art = new ArtCache();
  art.spawn();
  let loaded;
  for (;;) {
    try {
      loaded = await load();
      break;
    } catch (e) {
      console.error(`talvon: loading failed: ${e.detail || e.message}`);
      document.body.dataset.loadFailed = e.message;
      say(e instanceof LoadError ? e.message : 'Talvon Fighter could not be loaded. Try again.', { retry: true });
      await new Promise((resolve) => retryButton.addEventListener('click', resolve, { once: true }));
      delete document.body.dataset.loadFailed;
    }
  }
  const { fs, module } = loaded;
  const { scene, path: fileScene } = await startScene(fs);
  const startFile = fileScene || loaded.startFile;

  let core = null;
  const hooks = {
    log: logLine,
    openUrl: (url) => openStoreLink(url),
    saveSettings: (json) => writeSettings(json),
  };
  core = await Core.instantiate(module, hooks, fs);
  phases.instantiated = Math.round(performance.now());
  // the generator worker starts at once with what the first scene shows, while the core starts
  art.start(core, module, fs, startFile, /^\d+$/.test(scene) ? Number(scene) : -1);
  // ?attract=SECONDS: how long the title waits without input before the attract mode plays
  const attractAfter = Number(params.get('attract')) > 0 ? Number(params.get('attract')) : 30;
  onStorageTrouble(() => tell('This browser is not keeping this page\'s data (private mode?): best scores will not be saved.'));
  const error = core.create({ scene, settings: readSettings(), record: params.get('record') === '1', attractAfter });
  phases.created = Math.round(performance.now());
  if (error) console.error(`talvon: ${error}`);

  const renderer = new Renderer(worldCanvas, guiCanvas, core, art, { forceCanvas2d: params.get('renderer') === 'canvas2d' });
  pixelCap = MAX_PIXEL_RATIO[renderer.world.kind];
  measure();
  const input = new PageInput(guiCanvas, () => layout);
  const audio = new PageAudio(art);
  audio.setMuted(core.option('mute') !== 0);
  const wakeLock = new WakeLock();

  const stats = { startupMs: 0, loadMs: 0, fps: 0, frames: 0, renderer: renderer.world.kind, drawCalls: 0, quads: 0,
                  coreMs: 0, drawMs: 0, worstFrameMs: 0, art: art.stats, version: build.version,
                  commit: build.commit, build: build.build, phases };
  let last = null, fpsFrames = 0, fpsSince = performance.now();
  let report = null;
  let pagePaused = false;   // the page paused the stage (hidden, or its pause button)
  let pausedFrames = 0;
  let idle = false;
  let lastHits = 0;
  let lastScene = -1;

  let wantPaused = null;    // the page's pause (true) or resume (false), made in the next frame
  // through the engine's own pause, which draws its overlay ("PAUSED") however a stage paused
  const pauseStage = (byPage) => {
    if (report && report.paused) return;
    wantPaused = true;
    pagePaused = byPage;
    wake();
  };
  const resumeStage = () => {
    if (!report || !report.paused) return;
    wantPaused = false;
    pagePaused = false;
    wake();
  };
  // While the page holds the pause, the next tap on the game resumes it (and is not a touch); a
  // tap on a button of the pause screen (Resume, Options) is the game's.
  input.interceptTap = (p) => {
    if (!(pagePaused && report && report.paused)) return false;
    const x = p.x - layout.guiX, y = p.y - layout.guiY;
    if (report.gui.some((b) => b.k === 'button' && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)) return false;
    resumeStage();
    return true;
  };

  const showButtons = () => {
    const paused = !!(report && report.paused);
    pauseButton.hidden = !(report && report.canPause);
    pauseButton.classList.toggle('paused', paused);
    pauseButton.setAttribute('aria-label', paused ? 'Resume' : 'Pause');
    resumeHint.hidden = !(paused && pagePaused);
    const muted = audio.muted;
    muteButton.classList.toggle('muted', muted);
    muteButton.setAttribute('aria-label', muted ? 'Sound on' : 'Sound off');
  };

  // milliseconds per frame in the core and in drawing, smoothed
  const smooth = (old, v) => (old ? old * 0.95 + v * 0.05 : v);
  let t1 = 0, t2 = 0;
  const advance = (dt) => {
    measure();
    t1 = performance.now();
    core.input(input.collect());
    if (wantPaused !== null) core.setPaused(wantPaused);
    wantPaused = null;
    const frame = core.frame(dt, layout.guiW, layout.guiH, layout.width, layout.height);
    report = core.report();
    t2 = performance.now();
    if (report.scene !== lastScene) {
      lastScene = report.scene;
      art.wantScene(fs, report.file, report.scene);
    }
    return frame;
  };
  const present = (frame) => {
    const t = performance.now();
    // the first frame's pictures are part of starting, later ones a stall of play
    stats.drawCalls = renderer.draw(frame, report, layout, stats.frames > 0);
    stats.quads = frame.count;
    audio.apply(report.audio, stats.frames > 0);
    const t3 = performance.now();
    stats.coreMs = smooth(stats.coreMs, t2 - t1);
    stats.drawMs = smooth(stats.drawMs, t3 - t);
    if (stats.frames > 0) stats.worstFrameMs = Math.max(stats.worstFrameMs, t3 - t1);
    stats.frames++;
    if (!report.paused) pagePaused = false;
    pausedFrames = report.paused ? pausedFrames + 1 : 0;
    if (report.hits > lastHits && core.option('vibration') !== 0 && navigator.vibrate) navigator.vibrate(60);
    lastHits = report.hits;
    wakeLock.want(!document.hidden && !report.paused && report.canPause);
    showButtons();
  };
  const step = (dt) => present(advance(dt));

  // Nothing to draw while a paused stage sits untouched: the page stops asking for frames until
  // the player does something.
  const restful = () => report && report.paused && pausedFrames >= IDLE_AFTER_FRAMES && input.quietFrames >= IDLE_AFTER_FRAMES;
  const loop = (ts) => {
    // the game's frame-rate cap: skip display frames that come sooner (with some slack for the
    // display's own jitter)
    const target = core.targetFrameRate();
    if (target > 0 && last !== null && ts - last < 1000 / target - FRAME_SLACK_MS) {
      requestAnimationFrame(loop);
      return;
    }
    // the rest of the scenes arrive just after the first frame: the game waits for them
    if (!scenesReady) {
      last = null;
      requestAnimationFrame(loop);
      return;
    }
    const dt = last === null ? 1 / 60 : Math.min(MAX_FRAME_SECONDS, Math.max(0, (ts - last) / 1000));
    last = ts;
    try {
      step(dt);
    } catch (e) {
      stopped(e);
      return;
    }
    fpsFrames++;
    const now = performance.now();
    if (now - fpsSince >= 1000) {
      stats.fps = Math.round((fpsFrames * 1000) / (now - fpsSince) * 10) / 10;
      fpsFrames = 0;
      fpsSince = now;
    }
    if (restful()) {
      // and the sound stops working too (the paused music is silent anyway)
      idle = true;
      last = null;
      audio.suspend(true);
      return;
    }
    requestAnimationFrame(loop);
  };
  function stopped(e) {
    // the core stopped (a trap): say so instead of freezing on the last picture
    console.error(e);
    say('Talvon Fighter stopped because of an internal error. Reload the page to play again.');
    document.body.dataset.failed = e.message;
  }
  function wake() {
    if (!idle) return;
    idle = false;
    if (!document.hidden) audio.suspend(false);
    requestAnimationFrame(loop);
  }
  input.onActivity = wake;
  // a game controller's buttons are only seen by polling: a slow look while idle
  setInterval(() => { if (idle && input.gamepadPressed()) wake(); }, 250);

  // Phone behaviour: no scrolling or zooming of the page while playing; pause when hidden.
  for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => { if (e.target === guiCanvas || type !== 'touchstart') e.preventDefault(); }, { passive: false });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      // pause as the "h" key does, unless already paused, and run that frame now: no animation
      // frames come while hidden
      if (report && !report.paused && report.canPause) {
        pauseStage(true);
        step(0);
      }
      wakeLock.want(false);
      core.flushSettings();
      audio.suspend(true);
    } else {
      audio.suspend(false);
      last = null;
      wake();
    }
  });
  window.addEventListener('pagehide', () => core.flushSettings());
  window.addEventListener('resize', () => { measure(); wake(); });
  const button = (el, fn) => el.addEventListener('click', (e) => {
    e.stopPropagation();
    audio.unlock();
    fn();
  });
  button(document.getElementById('fullscreen'), requestFullscreenLandscape);
  button(pauseButton, () => (report && report.paused ? resumeStage() : pauseStage(true)));
  button(muteButton, () => {
    audio.setMuted(!audio.muted);
    core.setOption('mute', audio.muted ? 1 : 0);
    showButtons();
    wake();
  });
  input.onGesture = () => audio.unlock();

  // For tests and the curious: the core's state as the simulator dumps it, and the rest.
  window.talvonDump = () => JSON.parse(core.dump());
  window.talvon = {
    stats,
    layout: () => ({ ...layout }),
    gui: () => (report ? report.gui : []),
    attract: () => !!(report && report.attract),
    paused: () => !!(report && report.paused),
    idle: () => idle,
    pagePaused: () => pagePaused,
    wakeLock: () => wakeLock.held(),
    hash: () => core.hash(),
    timeScale: () => core.timeScale(),
    recording: () => core.recording(),
    replay: (text) => core.replay(text),
    log: () => logLines.slice(),
    audio: () => audio.status(),
    option: (key) => core.option(key),
    flushSettings: () => core.flushSettings(),
    scenes: null,
    sceneError: () => (report ? report.error : ''),
    startError: error,
  };
  // The first frame: the core runs it while the worker draws the pictures it shows (waited for,
  // at most a few seconds, then made here); then the rest of the scenes, the icons and the
  // service worker.
  let scenesReady = false;
  try {
    const frame = advance(1 / 60);
    phases.coreFrame = Math.round(performance.now());
    // (behind an opening fade they may come later: see Renderer.loadTextures)
    if (!renderer.covered(report, layout)) {
      const names = [];
      for (let i = renderer.loaded; i < report.textures; i++) names.push(core.textureName(i));
      await art.ready(names, 3000);
    }
    present(frame);
  } catch (e) {
    stopped(e);
    return;
  }
  stats.startupMs = Math.round(performance.now());  // since the page's navigation began
  phases.firstFrame = stats.startupMs;
  stats.loadMs = Math.round(performance.now() - t0);
  say('');
  document.body.dataset.ready = '1';
  last = null;
  requestAnimationFrame(loop);
  window.talvon.scenes = await loadAllScenes(fs, logLine);
  scenesReady = true;
  document.getElementById('icon').href = 'icons/icon-192.png';
  registerServiceWorker();
}

// A second visit plays offline: the service worker keeps this build (registered once the game
// runs, so its downloads never compete with the first load).
function registerServiceWorker() {
  console.info(`talvon: Talvon Fighter ${build.version}${build.commit ? ` (commit ${build.commit})` : ''}, build ${build.build}`);
  if (!('serviceWorker' in navigator) || params.get('sw') === '0') return;
  navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`talvon: no offline play (${e.message})`));
}

boot().catch((e) => {
  console.error(e);
  say(e instanceof LoadError ? e.message : 'Talvon Fighter could not start. Reload the page to try again.');
  document.body.dataset.failed = e.message;
});
