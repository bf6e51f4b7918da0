// The game core in talvon.wasm, wrapped for the page: loads the module with the WASI shim and the
// page's own imports, and passes text and pictures across its memory.
import { MemFS, Wasi } from './wasi.js';

export const QUAD_FLOATS = 15;

export class Core {
  static async load(url, hooks, fs = new MemFS()) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    // compiling while it downloads needs the server to send application/wasm
    const module = response.headers.get('content-type') === 'application/wasm' && WebAssembly.compileStreaming
      ? await WebAssembly.compileStreaming(response)
      : await WebAssembly.compile(await response.arrayBuffer());
    const wasi = new Wasi(fs, { onStdout: hooks.log, onStderr: hooks.log });
    const core = new Core();
    const imports = {
      wasi_snapshot_preview1: wasi.imports(module),
      talvon: {
        log: (p, n) => hooks.log(core.string(p, n)),
        openUrl: (p, n) => hooks.openUrl(core.string(p, n)),
        saveSettings: (p, n) => hooks.saveSettings(core.string(p, n)),
        showAd: (p, n) => hooks.showAd(core.string(p, n)),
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
  image(i) {
    const ptr = this.x.tv_image(this.app, i);
    const w = this.x.tv_imageWidth(this.app), h = this.x.tv_imageHeight(this.app);
    return { width: w, height: h, rgba: new Uint8ClampedArray(this.x.memory.buffer.slice(ptr, ptr + w * h * 4)) };
  }
  clip(id) {
    const ptr = this.withText(id, (p, n) => this.x.tv_clip(this.app, p, n));
    const info = JSON.parse(this.text(this.x.tv_text(this.app)));
    const count = info.frames * info.channels;
    return { ...info, samples: new Int16Array(this.x.memory.buffer.slice(ptr, ptr + count * 2)) };
  }
  dump() { return this.text(this.x.tv_dump(this.app)); }
  hash() { return this.text(this.x.tv_hash(this.app)); }
  recording() { return this.text(this.x.tv_recording(this.app)); }
  replay(text) { return JSON.parse(this.text(this.withText(text, (p, n) => this.x.tv_replay(this.app, p, n)))); }
  adResult(code) { this.x.tv_adResult(this.app, code); }
  flushSettings() { this.x.tv_flushSettings(this.app); }
  timeScale() { return this.x.tv_timeScale(this.app); }
  targetFrameRate() { return this.x.tv_targetFrameRate(this.app); }
}
