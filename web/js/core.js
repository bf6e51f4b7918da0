// The game core in talvon.wasm, wrapped for the page: loads the module with the WASI shim and the
// page's own imports, and passes text and pictures across its memory.
import { MemFS, Wasi } from './wasi.js';

export const QUAD_FLOATS = 16;

export class Core {
  // The compiled module from its download (compiled while it arrives when the server sends
  // application/wasm).
  static async compile(response) {
    return response.headers.get('content-type') === 'application/wasm' && WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(response)
      : WebAssembly.compile(await response.arrayBuffer());
  }

  static async instantiate(module, hooks, fs = new MemFS()) {
    const wasi = new Wasi(fs, { onStdout: hooks.log, onStderr: hooks.log });
    const core = new Core();
    const imports = {
      wasi_snapshot_preview1: wasi.imports(module),
      talvon: {
        log: (p, n) => hooks.log(core.string(p, n)),
        openUrl: (p, n) => hooks.openUrl(core.string(p, n)),
        saveSettings: (p, n) => hooks.saveSettings(core.string(p, n)),
      },
    };
    const instance = await WebAssembly.instantiate(module, imports);
    wasi.memory = instance.exports.memory;
    core.x = instance.exports;
    core.fs = fs;
    core.x._initialize();
    return core;
  }

  string(ptr, len) { return new TextDecoder().decode(new Uint8Array(this.x.memory.buffer, ptr, len)); }

  // Copies text into the module's memory for one call; `fn(ptr, len)`.
  withText(text, fn) {
    const bytes = new TextEncoder().encode(text);
    const ptr = this.x.tv_alloc(bytes.length);
    new Uint8Array(this.x.memory.buffer, ptr, bytes.length).set(bytes);
    try {
      return fn(ptr, bytes.length);
    } finally {
      this.x.tv_free(ptr);
    }
  }

  // The app's text slot after a call that filled it.
  text(ptr) { return this.string(ptr, this.x.tv_textLength(this.app)); }

  create(config) {
    this.app = this.withText(JSON.stringify(config), (p, n) => this.x.tv_create(p, n));
    return this.text(this.x.tv_startError(this.app));
  }
  input(obj) { this.withText(JSON.stringify(obj), (p, n) => this.x.tv_input(this.app, p, n)); }
  frame(dt, guiW, guiH, worldW, worldH) {
    const count = this.x.tv_frame(this.app, dt, guiW, guiH, worldW, worldH);
    const ptr = this.x.tv_quads(this.app);
    // a copy: making a picture later in the frame may grow the memory and detach a view of it
    return { quads: new Float32Array(this.x.memory.buffer, ptr, count * QUAD_FLOATS).slice(), count };
  }
  report() { return JSON.parse(this.text(this.x.tv_report(this.app))); }
  textureName(i) { return this.text(this.x.tv_textureName(this.app, i)); }
  // Pictures and clips by id, made here and now (the worker makes them ahead; see art.js).
  artText() { return this.string(this.x.tv_artText(), this.x.tv_artTextLength()); }
  catalogue() {
    this.x.tv_artCatalogue();
    return JSON.parse(this.artText());
  }
  sprite(id) {
    const ptr = this.withText(id, (p, n) => this.x.tv_artSprite(p, n));
    const w = this.x.tv_artWidth(), h = this.x.tv_artHeight();
    return { width: w, height: h, rgba: new Uint8ClampedArray(this.x.memory.buffer.slice(ptr, ptr + w * h * 4)) };
  }
  clipNow(id) {
    const ptr = this.withText(id, (p, n) => this.x.tv_artClip(p, n));
    const info = JSON.parse(this.artText());
    return { ...info, samples: new Int16Array(this.x.memory.buffer.slice(ptr, ptr + info.frames * info.channels * 2)) };
  }
  dump() { return this.text(this.x.tv_dump(this.app)); }
  hash() { return this.text(this.x.tv_hash(this.app)); }
  recording() { return this.text(this.x.tv_recording(this.app)); }
  replay(text) { return JSON.parse(this.text(this.withText(text, (p, n) => this.x.tv_replay(this.app, p, n)))); }
  flushSettings() { this.x.tv_flushSettings(this.app); }
  // The page's own settings ("mute", "vibration"), stored with the game's.
  // the page's pause or resume, in the input last given (call it after input())
  setPaused(paused) { this.x.tv_setPaused(this.app, paused ? 1 : 0); }
  option(key) { return this.withText(key, (p, n) => this.x.tv_option(this.app, p, n)); }
  setOption(key, value) { this.withText(key, (p, n) => this.x.tv_setOption(this.app, p, n, value)); }
  timeScale() { return this.x.tv_timeScale(this.app); }
  targetFrameRate() { return this.x.tv_targetFrameRate(this.app); }
}
