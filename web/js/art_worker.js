// The generator worker: a second instance of the module that draws every picture and synthesises
// the sound effects in the background, in the order the page asks for, so the game's frames never
// wait for the art. Music loops are made only when asked for (they are large).
import { MemFS, Wasi } from './wasi.js';

let x = null;
const queue = [];     // [kind, id] still to make, first first
const made = new Set();
let running = false;

const text = () => new TextDecoder().decode(new Uint8Array(x.memory.buffer, x.tv_artText(), x.tv_artTextLength()));
function withText(s, fn) {
  const bytes = new TextEncoder().encode(s);
  const ptr = x.tv_alloc(bytes.length);
  new Uint8Array(x.memory.buffer, ptr, bytes.length).set(bytes);
  try { return fn(ptr, bytes.length); } finally { x.tv_free(ptr); }
}

function make(kind, id) {
  const t = performance.now();
  if (kind === 'sprite') {
    const ptr = withText(id, (p, n) => x.tv_artSprite(p, n));
    const width = x.tv_artWidth(), height = x.tv_artHeight();
    const rgba = new Uint8ClampedArray(x.memory.buffer.slice(ptr, ptr + width * height * 4));
    postMessage({ kind, id, width, height, rgba, ms: performance.now() - t }, [rgba.buffer]);
  } else {
    const ptr = withText(id, (p, n) => x.tv_artClip(p, n));
    const info = JSON.parse(text());
    const samples = new Int16Array(x.memory.buffer.slice(ptr, ptr + info.frames * info.channels * 2));
    postMessage({ kind, id, ...info, samples, ms: performance.now() - t }, [samples.buffer]);
  }
}

// One item per task, so a request that comes in jumps the queue at once.
function run() {
  if (running) return;
  running = true;
  const step = () => {
    const next = queue.shift();
    if (!next) {
      running = false;
      postMessage({ kind: 'idle' });
      return;
    }
    const key = next.join(':');
    if (!made.has(key)) {
      made.add(key);
      make(next[0], next[1]);
    }
    setTimeout(step, 0);
  };
  step();
}

onmessage = async (e) => {
  const m = e.data;
  if (m.type === 'start') {
    const wasi = new Wasi(new MemFS(), { onStdout: () => {}, onStderr: () => {} });
    const noop = () => {};
    const instance = await WebAssembly.instantiate(m.module, {
      wasi_snapshot_preview1: wasi.imports(m.module),
      talvon: { log: noop, openUrl: noop, saveSettings: noop },
    });
    wasi.memory = instance.exports.memory;
    x = instance.exports;
    x._initialize();
    const names = JSON.parse((() => { x.tv_artCatalogue(); return text(); })());
    postMessage({ kind: 'catalogue', ...names });
    for (const item of m.order) queue.push(item);
    run();
  } else if (m.type === 'want') {
    // asked for now: to the front
    queue.unshift(...m.items.filter(([k, id]) => !made.has(`${k}:${id}`)));
    if (x) run();
  }
};
