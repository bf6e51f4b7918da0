// Lays out the published folder of the web build: the page from web/, the module, the scenes
// (each file and one bundle of them all), the app icons drawn by the module's art code, the web
// manifest and the service worker stamped with the build's version, and beside every compressible
// file its .br and .gz. Nothing else lands there: no build files, no libraries.
// Usage: node web_publish.mjs --src SOURCE_DIR --wasm talvon.wasm --out SITE_DIR
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const src = args.src, out = args.out;
if (!src || !out || !args.wasm) {
  console.error('usage: node web_publish.mjs --src SOURCE_DIR --wasm talvon.wasm --out SITE_DIR');
  process.exit(2);
}

function walk(dir, base = dir) {
  const files = [];
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (e.isDirectory()) files.push(...walk(p, base));
    else if (e.isFile()) files.push(relative(base, p).split(sep).join('/'));
  }
  return files.sort();
}
const write = (rel, data) => {
  mkdirSync(dirname(join(out, rel)), { recursive: true });
  writeFileSync(join(out, rel), data);
};

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });

// The page, except the two files stamped with the version below.
const STAMPED = new Set(['index.html', 'sw.js']);
for (const f of walk(join(src, 'web'))) if (!STAMPED.has(f)) cpSync(join(src, 'web', f), join(out, f));
cpSync(args.wasm, join(out, 'talvon.wasm'));

// The scenes: each file (a page may fetch one alone) and the bundle the page loads at start.
const scenes = walk(join(src, 'assets/scenes')).map((f) => `scenes/${f}`);
const bundle = {};
for (const f of scenes) {
  const text = readFileSync(join(src, 'assets', f), 'utf8');
  write(`assets/${f}`, text);
  bundle[f] = text;
}
write('assets/manifest.json', JSON.stringify({ files: scenes }, null, 1) + '\n');
write('assets/scenes.json', JSON.stringify({ files: bundle }));

// The icons, drawn by the module itself.
const { MemFS, Wasi } = await import(pathToFileURL(join(src, 'web/js/wasi.js')).href);
const module = await WebAssembly.compile(readFileSync(args.wasm));
const wasi = new Wasi(new MemFS(), { onStdout: () => {}, onStderr: (s) => console.error(s) });
const noop = () => {};
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi.imports(module),
  talvon: { log: noop, openUrl: noop, saveSettings: noop, showAd: noop },
});
wasi.memory = instance.exports.memory;
instance.exports._initialize();
function png(width, height, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const len = Buffer.alloc(4), sum = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const head = Buffer.alloc(13);
  head.writeUInt32BE(width, 0);
  head.writeUInt32BE(height, 4);
  head.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
for (const size of [192, 512]) {
  const ptr = instance.exports.tv_artIcon(size);
  const rgba = Buffer.from(instance.exports.memory.buffer, ptr, size * size * 4);
  write(`icons/icon-${size}.png`, png(size, size, rgba));
}

// The game's version and commit as the module has them (set in CMake, stamped at build time).
const cString = (ptr) => {
  const mem = new Uint8Array(instance.exports.memory.buffer);
  let end = ptr;
  while (mem[end]) end++;
  return Buffer.from(mem.subarray(ptr, end)).toString('utf8');
};
const version = cString(instance.exports.tv_version());
const commit = cString(instance.exports.tv_versionCommit());
// The build: the version and a hash of everything served, so any changed file (a dirty checkout
// keeps its commit) is a new build for the service worker.
const served = walk(out);
const hash = createHash('sha256');
for (const f of served) hash.update(f).update(readFileSync(join(out, f)));
for (const f of STAMPED) hash.update(f).update(readFileSync(join(src, 'web', f)));
const build = `${version}-${hash.digest('hex').slice(0, 12)}`;

// What the page downloads at start, with sizes for its progress bar (bytes as decoded).
const size = (f) => statSync(join(out, f)).size;
const sizes = { 'talvon.wasm': size('talvon.wasm'), 'assets/scenes.json': size('assets/scenes.json') };
for (const f of scenes) sizes[`assets/${f}`] = size(`assets/${f}`);
const info = { version, commit, build, sizes, scenes };
const html = readFileSync(join(src, 'web/index.html'), 'utf8');
if (!html.includes('__TALVON_BUILD__')) throw new Error('web/index.html has no __TALVON_BUILD__ placeholder');
write('index.html', html.replace('__TALVON_BUILD__', JSON.stringify(info)));
// The service worker keeps every file of the build except the precompressed copies (the browser
// decodes what it fetched).
const cached = ['./', ...served, 'index.html'];
const sw = readFileSync(join(src, 'web/sw.js'), 'utf8');
write('sw.js', sw.replace("'__TALVON_BUILD_ID__'", JSON.stringify(build))
                 .replace("['__TALVON_FILES__']", JSON.stringify([...new Set(cached)])));
write('build.json', JSON.stringify({ ...info, files: cached.length }) + '\n');

// Precompressed copies beside each compressible file, kept only when smaller.
const COMPRESSIBLE = /\.(html|js|mjs|css|json|wasm|webmanifest|svg|txt)$/;
let wire = 0, plain = 0;
for (const f of walk(out)) {
  if (!COMPRESSIBLE.test(f)) continue;
  const data = readFileSync(join(out, f));
  const br = brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                  [constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
  const gz = gzipSync(data, { level: 9 });
  if (br.length < data.length) writeFileSync(join(out, `${f}.br`), br);
  if (gz.length < data.length) writeFileSync(join(out, `${f}.gz`), gz);
  if (f === 'talvon.wasm') console.log(`web: talvon.wasm ${data.length} bytes, ${br.length} with brotli, ${gz.length} with gzip`);
  plain += data.length;
  wire += Math.min(br.length, data.length);
}
console.log(`web: published ${out} (version ${version}${commit ? ` (commit ${commit})` : ''}, build ${build}; ${plain} bytes, ${wire} with brotli)`);
