// Drawing a frame: the world's quads with WebGL 2 (or Canvas 2D where WebGL 2 is missing) on one
// canvas, and the GUI pass and world texts with Canvas 2D on a canvas laid over it.
import { QUAD_FLOATS } from './core.js';
import { wrapLines } from './wrap.js';

const VERTEX = `#version 300 es
in vec2 aPos; in vec2 aUv; in vec4 aColor; in float aFlash;
uniform vec2 uSize;
out vec2 vUv; out vec4 vColor; out float vFlash;
void main() {
  vUv = aUv;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  vFlash = aFlash;
  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}`;
const FRAGMENT = `#version 300 es
precision mediump float;
in vec2 vUv; in vec4 vColor; in float vFlash;
uniform sampler2D uTex;
out vec4 outColor;
// a flashed sprite (a hit) is a white shape of its own outline: premultiplied white at its alpha
void main() {
  vec4 t = texture(uTex, vUv);
  outColor = mix(t * vColor, vec4(t.a * vColor.a), vFlash);
}`;

// The four corners of a quad: fraction across (x) and down from the top (y).
const CORNERS = [[0, 0], [1, 0], [1, 1], [0, 1]];
const TRIANGLES = [0, 1, 2, 0, 2, 3];
const FLOATS_PER_VERTEX = 9;

class GlWorld {
  constructor(canvas) {
    const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, premultipliedAlpha: true });
    if (!gl) throw new Error('no WebGL 2');
    this.gl = gl;
    this.kind = 'webgl2';
    const shader = (type, src) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    };
    const prog = gl.createProgram();
    gl.attachShader(prog, shader(gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, FRAGMENT));
    gl.linkProgram(prog);
    if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(prog));
    this.prog = prog;
    this.uSize = gl.getUniformLocation(prog, 'uSize');
    this.buffer = gl.createBuffer();
    this.vao = gl.createVertexArray();
    gl.bindVertexArray(this.vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.buffer);
    const stride = FLOATS_PER_VERTEX * 4;
    const attr = (name, size, offset) => {
      const loc = gl.getAttribLocation(prog, name);
      gl.enableVertexAttribArray(loc);
      gl.vertexAttribPointer(loc, size, gl.FLOAT, false, stride, offset * 4);
    };
    attr('aPos', 2, 0);
    attr('aUv', 2, 2);
    attr('aColor', 4, 4);
    attr('aFlash', 1, 8);
    this.vertices = new Float32Array(6 * FLOATS_PER_VERTEX * 256);
    this.textures = [];
  }
  addTexture(i, img) {
    const gl = this.gl;
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, img.width, img.height, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  new Uint8Array(img.rgba.buffer));
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    // texture windows scroll and repeat (grounds, sprite sheets)
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    this.textures[i] = t;
  }
  draw(quads, count, width, height) {
    const gl = this.gl;
    gl.viewport(0, 0, width, height);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.useProgram(this.prog);
    gl.uniform2f(this.uSize, width, height);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.bindVertexArray(this.vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.buffer);
    const need = count * 6 * FLOATS_PER_VERTEX;
    if (this.vertices.length < need) this.vertices = new Float32Array(need * 2);
    const v = this.vertices;
    let drawCalls = 0;
    let runStart = 0, runTex = -1, n = 0;
    const flush = () => {
      if (n > runStart && this.textures[runTex]) {
        gl.bindTexture(gl.TEXTURE_2D, this.textures[runTex]);
        gl.drawArrays(gl.TRIANGLES, runStart, n - runStart);
        drawCalls++;
      }
    };
    // one upload, then one draw call per run of one texture
    for (let q = 0; q < count; q++) {
      const b = q * QUAD_FLOATS;
      const tex = quads[b];
      if (!this.textures[tex]) continue;
      const [cx, cy, axX, axY, ayX, ayY, ou, ov, su, sv, r, g, bl, a, flash] = quads.subarray(b + 1, b + QUAD_FLOATS);
      for (const k of TRIANGLES) {
        const [fx, fy] = CORNERS[k];
        const o = n * FLOATS_PER_VERTEX;
        v[o] = cx + axX * (fx - 0.5) + ayX * (0.5 - fy);
        v[o + 1] = cy + axY * (fx - 0.5) + ayY * (0.5 - fy);
        v[o + 2] = ou + fx * su;
        v[o + 3] = 1 - (ov + (1 - fy) * sv);
        v[o + 4] = r; v[o + 5] = g; v[o + 6] = bl; v[o + 7] = a; v[o + 8] = flash;
        n++;
      }
    }
    gl.bufferData(gl.ARRAY_BUFFER, v.subarray(0, n * FLOATS_PER_VERTEX), gl.STREAM_DRAW);
    n = 0;
    for (let q = 0; q < count; q++) {
      const tex = quads[q * QUAD_FLOATS];
      if (!this.textures[tex]) continue;
      if (tex !== runTex) {
        flush();
        runStart = n;
        runTex = tex;
      }
      n += 6;
    }
    flush();
    return drawCalls;
  }
}

// The fallback: each quad filled with a repeating pattern of its picture under the quad's own
// transform. Colour tints other than alpha are not shown; a flashed sprite (a hit) is filtered
// to a white shape of its outline.
class Canvas2dWorld {
  constructor(canvas) {
    this.ctx = canvas.getContext('2d');
    this.kind = 'canvas2d';
    this.textures = [];
  }
  addTexture(i, img) {
    const c = document.createElement('canvas');
    c.width = Math.max(1, img.width);
    c.height = Math.max(1, img.height);
    if (img.width && img.height) c.getContext('2d').putImageData(new ImageData(img.rgba, img.width, img.height), 0, 0);
    this.textures[i] = { canvas: c, pattern: this.ctx.createPattern(c, 'repeat'), w: c.width, h: c.height };
  }
  draw(quads, count, width, height) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, width, height);
    for (let q = 0; q < count; q++) {
      const b = q * QUAD_FLOATS;
      const t = this.textures[quads[b]];
      if (!t) continue;
      const [cx, cy, axX, axY, ayX, ayY, ou, ov, su, sv, , , , a, flash] = quads.subarray(b + 1, b + QUAD_FLOATS);
      if (!su || !sv) continue;
      // the unit square (x across, y down from the top) onto the quad
      ctx.setTransform(axX, axY, -ayX, -ayY, cx - axX * 0.5 + ayX * 0.5, cy - axY * 0.5 + ayY * 0.5);
      // picture pixels onto the unit square, through the texture window
      t.pattern.setTransform(new DOMMatrix([1 / (t.w * su), 0, 0, 1 / (t.h * sv), -ou / su, (ov + sv - 1) / sv]));
      ctx.globalAlpha = Math.max(0, Math.min(1, a));
      ctx.fillStyle = t.pattern;
      if (flash) ctx.filter = 'brightness(0) invert(1)';
      ctx.fillRect(0, 0, 1, 1);
      if (flash) ctx.filter = 'none';
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    return count;
  }
}

const ALIGN_X = ['left', 'center', 'right'];
const DEFAULT_FONT_SIZE = 16;

const css = (c) => `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${c[3]})`;

export class Renderer {
  constructor(worldCanvas, guiCanvas, core, art, { forceCanvas2d = false } = {}) {
    this.core = core;
    this.art = art;
    this.worldCanvas = worldCanvas;
    this.guiCanvas = guiCanvas;
    this.gui = guiCanvas.getContext('2d');
    this.world = null;
    if (!forceCanvas2d) {
      try { this.world = new GlWorld(worldCanvas); } catch (e) { console.warn(`talvon: ${e.message}; drawing with Canvas 2D`); }
    }
    if (!this.world) this.world = new Canvas2dWorld(worldCanvas);
    this.images = [];  // picture of each texture number, for the GUI
    this.loaded = 0;   // texture numbers seen
    this.pending = new Set();  // seen but left to the worker while the screen is covered
  }

  // The GUI pictures that cover the whole screen at least half opaque (a scene's fade).
  covers(report, layout) {
    return report.gui.filter((e) => e.k === 'texture' && e.c[3] >= 0.5 && e.x <= 0 && e.y <= 0 &&
                                    e.x + e.w >= layout.guiW && e.y + e.h >= layout.guiH).map((e) => e.tex);
  }
  covered(report, layout) { return this.covers(report, layout).length > 0; }

  // Takes the pictures of texture numbers the core named for the first time: at once (made here
  // if the worker has not made them yet), or, while a cover hides what lies behind it, as the
  // worker delivers them (so a scene can start under its fade without waiting for its art).
  loadTextures(report, layout, counts) {
    for (let i = this.loaded; i < report.textures; i++) this.pending.add(i);
    this.loaded = Math.max(this.loaded, report.textures);
    if (!this.pending.size) return;
    const covers = this.covers(report, layout);
    for (const i of covers) if (this.pending.has(i)) this.addPicture(i, counts);
    const behind = covers.some((i) => this.images[i]);
    for (const i of [...this.pending]) {
      const id = this.core.textureName(i);
      if (behind && !this.art.has(id)) {
        this.art.want([['sprite', id]]);
        continue;
      }
      this.addPicture(i, counts);
    }
  }

  addPicture(i, counts) {
    this.pending.delete(i);
    const img = this.art.takeSprite(this.core.textureName(i), counts);
    this.world.addTexture(i, img);
    const c = document.createElement('canvas');
    c.width = Math.max(1, img.width);
    c.height = Math.max(1, img.height);
    if (img.width && img.height) c.getContext('2d').putImageData(new ImageData(img.rgba, img.width, img.height), 0, 0);
    this.images[i] = img.width && img.height ? c : null;
  }

  // `counts`: whether making a missing picture now is a stall of play.
  draw(frame, report, layout, counts = true) {
    this.loadTextures(report, layout, counts);
    const drawCalls = this.world.draw(frame.quads, frame.count, layout.width, layout.height);
    const ctx = this.gui;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, layout.width, layout.height);
    for (const t of report.texts) {
      ctx.font = `${Math.round(t.s)}px sans-serif`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillStyle = css(t.c);
      ctx.fillText(t.t, t.x, t.y);
    }
    // the GUI lays out in CSS pixels inside the safe area, drawn at the canvas's pixel ratio
    const k = layout.ratio;
    ctx.setTransform(k, 0, 0, k, layout.guiX * k, layout.guiY * k);
    for (const e of report.gui) this.guiElement(ctx, e);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    return drawCalls;
  }

  guiElement(ctx, e) {
    if (e.k === 'texture') {
      const img = this.images[e.tex];
      if (!img) return;
      let { x, y, w, h } = e;
      if (e.fit) {
        const k = Math.min(w / img.width, h / img.height);
        x += (w - img.width * k) / 2;
        y += (h - img.height * k) / 2;
        w = img.width * k;
        h = img.height * k;
      }
      ctx.globalAlpha = e.c[3];
      ctx.drawImage(img, x, y, w, h);
      ctx.globalAlpha = 1;
      return;
    }
    if (e.bg !== undefined && this.images[e.bg]) this.nineSlice(ctx, this.images[e.bg], e, e.c[3]);
    if (!e.t || e.tc[3] <= 0) return;
    const size = e.fs > 0 ? e.fs : DEFAULT_FONT_SIZE;
    ctx.save();
    ctx.beginPath();
    ctx.rect(e.x, e.y, e.w, e.h);
    ctx.clip();
    ctx.font = `${e.font && e.font.includes('bold') ? 'bold ' : ''}${size}px sans-serif`;
    ctx.fillStyle = css(e.tc);
    const h = (e.al % 3);
    const v = Math.floor(e.al / 3);
    ctx.textAlign = ALIGN_X[h];
    ctx.textBaseline = 'top';
    const lines = wrapLines(ctx, e.t, e.w);
    const lineH = Math.round(size * 1.2);
    const total = lines.length * lineH;
    const x = h === 0 ? e.x : h === 1 ? e.x + e.w / 2 : e.x + e.w;
    let y = v === 0 ? e.y : v === 1 ? e.y + (e.h - total) / 2 : e.y + e.h - total;
    for (const line of lines) {
      // lines outside the clip show nothing: not drawn
      if (y + lineH >= e.y && y <= e.y + e.h) ctx.fillText(line, x, Math.round(y + (lineH - size) / 2));
      y += lineH;
    }
    ctx.restore();
  }

  // Corners keep their size, edges and middle stretch.
  nineSlice(ctx, img, r, alpha) {
    const b = Math.max(1, Math.floor(Math.min(img.width, img.height) / 4));
    const d = Math.min(b, r.w / 2, r.h / 2);
    const sx = [0, b, img.width - b, img.width], sy = [0, b, img.height - b, img.height];
    const dx = [r.x, r.x + d, r.x + r.w - d, r.x + r.w], dy = [r.y, r.y + d, r.y + r.h - d, r.y + r.h];
    ctx.globalAlpha = alpha;
    for (let j = 0; j < 3; j++)
      for (let i = 0; i < 3; i++) {
        const sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j], dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
        if (sw > 0 && sh > 0 && dw > 0 && dh > 0) ctx.drawImage(img, sx[i], sy[j], sw, sh, dx[i], dy[j], dw, dh);
      }
    ctx.globalAlpha = 1;
  }
}
