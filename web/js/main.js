// The page: loads the scenes and the core, sizes the canvases to the window (device pixels, safe
// area for the GUI), runs one core frame per animation frame and wires input, sound, settings,
// the store link, the house ad and the phone's full screen, orientation and visibility.
import { Core } from './core.js';
import { MemFS } from './wasi.js';
import { Renderer } from './render.js';
import { PageInput } from './input.js';
import { PageAudio } from './audio.js';
import { readSettings, writeSettings } from './storage.js';
import { showHouseAd } from './ads.js';

const MAX_FRAME_SECONDS = 0.1;  // a longer gap (a stall, a background tab) counts as this much
const FRAME_SLACK_MS = 2;

const params = new URLSearchParams(location.search);
const stage = document.getElementById('stage');
const worldCanvas = document.getElementById('world');
const guiCanvas = document.getElementById('gui');
const status = document.getElementById('status');
const safeProbe = document.getElementById('safe-area');

function say(text) {
  status.textContent = text;
  status.hidden = !text;
}

// Canvas size in device pixels and the GUI's safe rectangle inside it.
let layout = { width: 960, height: 540, scale: 1, guiX: 0, guiY: 0, guiW: 960, guiH: 540 };
function measure() {
  const dpr = window.devicePixelRatio || 1;
  const r = stage.getBoundingClientRect();
  const width = Math.max(1, Math.round(r.width * dpr));
  const height = Math.max(1, Math.round(r.height * dpr));
  const cs = getComputedStyle(safeProbe);
  const inset = (side) => (parseFloat(cs.getPropertyValue(`padding-${side}`)) || 0) * dpr;
  const left = inset('left'), right = inset('right'), top = inset('top'), bottom = inset('bottom');
  layout = { width, height, scale: width / Math.max(1, r.width), guiX: Math.round(left), guiY: Math.round(top),
             guiW: Math.max(1, Math.round(width - left - right)), guiH: Math.max(1, Math.round(height - top - bottom)) };
  for (const c of [worldCanvas, guiCanvas]) {
    if (c.width !== width) c.width = width;
    if (c.height !== height) c.height = height;
  }
}

async function loadScenes(fs) {
  const manifest = await (await fetch('assets/manifest.json')).json();
  await Promise.all(manifest.files.map(async (f) => {
    const res = await fetch(`assets/${f}`);
    if (!res.ok) throw new Error(`assets/${f}: HTTP ${res.status}`);
    fs.writeFile(`/assets/${f}`, new Uint8Array(await res.arrayBuffer()));
  }));
  // ?scene=N starts at a build number; ?scene=FILE fetches a scene file from the server
  const scene = params.get('scene') || '0';
  if (/^\d+$/.test(scene)) return scene;
  const res = await fetch(scene);
  if (!res.ok) throw new Error(`${scene}: HTTP ${res.status}`);
  const path = `/url/${scene.split('/').pop()}`;
  fs.writeFile(path, new Uint8Array(await res.arrayBuffer()));
  return path;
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

async function boot() {
  const t0 = performance.now();
  say('Loading…');
  const fs = new MemFS();
  const scene = await loadScenes(fs);
  const logLines = [];
  let lastLine = null;
  let core = null;
  const hooks = {
    log: (line) => {
      logLines.push(line);
      if (logLines.length > 200) logLines.shift();
      // some screens log the same line every frame: show it once until it changes
      if (line !== lastLine) console.log(`talvon: ${line}`);
      lastLine = line;
    },
    openUrl: (url) => openStoreLink(url),
    saveSettings: (json) => writeSettings(json),
    showAd: (placement) => showHouseAd(document.body, placement, (r) => core.adResult(r)),
  };
  core = await Core.load('talvon.wasm', hooks, fs);
  // ?attract=SECONDS: how long the title waits without input before the attract mode plays
  const attractAfter = Number(params.get('attract')) > 0 ? Number(params.get('attract')) : 30;
  const error = core.create({ scene, settings: readSettings(), record: params.get('record') === '1', attractAfter });
  if (error) console.error(`talvon: ${error}`);

  measure();
  const renderer = new Renderer(worldCanvas, guiCanvas, core, { forceCanvas2d: params.get('renderer') === 'canvas2d' });
  const input = new PageInput(guiCanvas, () => layout);
  const audio = new PageAudio(core);
  input.onGesture = () => audio.unlock();

  const stats = { startupMs: 0, loadMs: 0, fps: 0, frames: 0, renderer: renderer.world.kind, drawCalls: 0, quads: 0,
                  coreMs: 0, drawMs: 0 };
  let last = null, fpsFrames = 0, fpsSince = performance.now();
  let report = null;

  // milliseconds per frame in the core and in drawing, smoothed
  const smooth = (old, v) => (old ? old * 0.95 + v * 0.05 : v);
  const step = (dt) => {
    measure();
    const t1 = performance.now();
    core.input(input.collect());
    const frame = core.frame(dt, layout.guiW, layout.guiH, layout.width, layout.height);
    report = core.report();
    const t2 = performance.now();
    stats.drawCalls = renderer.draw(frame, report, layout);
    stats.quads = frame.count;
    audio.apply(report.audio);
    const t3 = performance.now();
    stats.coreMs = smooth(stats.coreMs, t2 - t1);
    stats.drawMs = smooth(stats.drawMs, t3 - t2);
    stats.frames++;
  };

  const loop = (ts) => {
    // the game's frame-rate cap: skip display frames that come sooner (with some slack for the
    // display's own jitter)
    const target = core.targetFrameRate();
    if (target > 0 && last !== null && ts - last < 1000 / target - FRAME_SLACK_MS) {
      requestAnimationFrame(loop);
      return;
    }
    const dt = last === null ? 1 / 60 : Math.min(MAX_FRAME_SECONDS, Math.max(0, (ts - last) / 1000));
    last = ts;
    try {
      step(dt);
    } catch (e) {
      // the core stopped (a trap): say so instead of freezing on the last picture
      console.error(e);
      say(`Talvon Fighter stopped: ${e.message}`);
      document.body.dataset.failed = e.message;
      return;
    }
    if (stats.frames === 1) {
      stats.startupMs = Math.round(performance.now());  // since the page's navigation began
      stats.loadMs = Math.round(performance.now() - t0);
      say('');
      document.body.dataset.ready = '1';
    }
    fpsFrames++;
    const now = performance.now();
    if (now - fpsSince >= 1000) {
      stats.fps = Math.round((fpsFrames * 1000) / (now - fpsSince) * 10) / 10;
      fpsFrames = 0;
      fpsSince = now;
    }
    requestAnimationFrame(loop);
  };

  // Phone behaviour: no scrolling or zooming of the page while playing; pause when hidden.
  for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => { if (e.target === guiCanvas || type !== 'touchstart') e.preventDefault(); }, { passive: false });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      // pause as the "h" key does, unless already paused, and run that frame now: no animation
      // frames come while hidden
      if (core.timeScale() !== 0) {
        input.tap('h');
        step(0);
      }
      core.flushSettings();
      audio.suspend(true);
    } else {
      audio.suspend(false);
      last = null;
    }
  });
  window.addEventListener('pagehide', () => core.flushSettings());
  window.addEventListener('resize', measure);
  document.getElementById('fullscreen').addEventListener('click', (e) => {
    e.stopPropagation();
    audio.unlock();
    requestFullscreenLandscape();
  });

  // For tests and the curious: the core's state as the simulator dumps it, and the rest.
  window.talvonDump = () => JSON.parse(core.dump());
  window.talvon = {
    stats,
    layout: () => ({ ...layout, cssWidth: stage.getBoundingClientRect().width, cssHeight: stage.getBoundingClientRect().height }),
    gui: () => (report ? report.gui : []),
    attract: () => !!(report && report.attract),
    hash: () => core.hash(),
    timeScale: () => core.timeScale(),
    recording: () => core.recording(),
    replay: (text) => core.replay(text),
    log: () => logLines.slice(),
    audio: () => audio.status(),
    flushSettings: () => core.flushSettings(),
    startError: error,
  };
  requestAnimationFrame(loop);
}

boot().catch((e) => {
  console.error(e);
  say(`Talvon Fighter could not start: ${e.message}`);
  document.body.dataset.failed = e.message;
});
