// A small static server for the published web build (build/web/site): serves the precompressed
// .br or .gz copy a file has beside it when the browser accepts that encoding, with the right
// types, Vary and validators; nothing outside the folder, no listings, no hidden files.
// Usage: node scripts/serve_web.mjs [--root DIR] [--port N] [--host 127.0.0.1] [--log FILE]
// Imported by the browser test, which also mounts its fixtures (`mounts`).
import { createServer } from 'node:http';
import { appendFileSync, existsSync, lstatSync, readFileSync, realpathSync, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};

// The encodings the request accepts, in the server's order of preference.
export function acceptedEncodings(header) {
  const q = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const qp = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    q.set(name, qp ? Number(qp.slice(2)) : 1);
  }
  const ok = (e) => (q.has(e) ? q.get(e) > 0 : q.has('*') && q.get('*') > 0);
  return [['br', '.br'], ['gzip', '.gz']].filter(([e]) => ok(e));
}

// A file under root for a URL path, or null: no "..", no hidden parts, no links leading out.
function locate(root, urlPath) {
  const parts = urlPath.split('/').filter(Boolean);
  if (parts.some((p) => p.startsWith('.') || p.includes('\\') || p.includes('\0'))) return null;
  let file = join(root, ...parts);
  if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
  if (!existsSync(file) || !lstatSync(file).isFile()) return null;
  const real = realpathSync(file);
  return real.startsWith(realpathSync(root) + sep) ? real : null;
}

// `mounts`: {"/prefix/": dir} served beside the root (the test's fixtures).
export function createSiteServer({ root, mounts = {}, log = null, noStore = false }) {
  const rootDir = resolve(root);
  return createServer((req, res) => {
    const done = (status, headers = {}, body = '') => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      if (log) log(`${req.method} ${req.url} ${status}${headers['content-encoding'] ? ` ${headers['content-encoding']}` : ''}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return done(405, { allow: 'GET, HEAD' }, 'method not allowed');
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return done(400, {}, 'bad request');
    }
    let dir = rootDir, rel = path;
    for (const [prefix, d] of Object.entries(mounts))
      if (path.startsWith(prefix)) { dir = resolve(d); rel = path.slice(prefix.length); }
    const file = locate(dir, rel);
    if (!file) return done(404, { 'content-type': 'text/plain' }, 'not found');
    const type = TYPES[extname(file)] || 'application/octet-stream';
    let served = file, encoding = null;
    for (const [e, suffix] of acceptedEncodings(req.headers['accept-encoding'])) {
      if (existsSync(file + suffix) && lstatSync(file + suffix).isFile()) {
        served = file + suffix;
        encoding = e;
        break;
      }
    }
    const st = statSync(served);
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'content-type': type, vary: 'Accept-Encoding', etag,
      // names carry no hash, so a browser asks again each time (a 304 when unchanged)
      'cache-control': noStore ? 'no-store' : 'no-cache',
      'x-content-type-options': 'nosniff',
    };
    if (encoding) headers['content-encoding'] = encoding;
    if (!noStore && req.headers['if-none-match'] === etag) return done(304, headers);
    headers['content-length'] = st.size;
    done(200, headers, readFileSync(served));
  });
}

// ./play --web runs this file.
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = {};
  for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  const root = args.root || 'build/web/site';
  const port = Number(args.port || 8000), host = args.host || '127.0.0.1';
  if (!existsSync(join(root, 'index.html'))) {
    console.error(`serve_web: ${root}/index.html is missing: build the web preset first`);
    process.exit(1);
  }
  const log = args.log ? (line) => appendFileSync(args.log, `${new Date().toISOString()} ${line}\n`) : null;
  const server = createSiteServer({ root, log });
  server.on('error', (e) => {
    console.error(`serve_web: cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, host, () => console.log(`serve_web: serving ${root} on http://${host}:${port}/`));
}
