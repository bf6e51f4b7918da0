// A small WASI shim for talvon.wasm: an in-memory file system (the scenes the page fetched, and the
// recordings the core writes), standard output to the console, clocks and random bytes. Only what
// the core calls is real; any other WASI call answers "not supported" and says so once.

const ERRNO = { SUCCESS: 0, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSYS: 52, NOTDIR: 54 };
const FILETYPE = { CHAR: 2, DIR: 3, FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const FDFLAGS_APPEND = 1;
const ALL_RIGHTS = 0xffffffffffffffffn;

// Files by absolute path; folders are implied by the files in them plus the ones made explicitly.
export class MemFS {
  constructor() {
    this.files = new Map();
    this.dirs = new Set(['/', '/tmp']);
  }
  static normalize(path) {
    const out = [];
    for (const part of path.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') out.pop();
      else out.push(part);
    }
    return '/' + out.join('/');
  }
  writeFile(path, data) {
    const p = MemFS.normalize(path);
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : new Uint8Array(data);
    this.files.set(p, { data: bytes, size: bytes.length });
    let d = p;
    while ((d = d.slice(0, d.lastIndexOf('/')) || '/') !== '/') this.dirs.add(d);
  }
  readFile(path) {
    const f = this.files.get(MemFS.normalize(path));
    return f ? f.data.subarray(0, f.size) : null;
  }
  isDir(p) {
    if (this.dirs.has(p)) return true;
    const prefix = p === '/' ? '/' : p + '/';
    for (const k of this.files.keys()) if (k.startsWith(prefix)) return true;
    return false;
  }
}

export class Wasi {
  constructor(fs, { onStdout = (s) => console.log(s), onStderr = (s) => console.warn(s) } = {}) {
    this.fs = fs;
    this.memory = null;
    this.fds = new Map([
      [0, { kind: 'stdio' }],
      [1, { kind: 'stdio', sink: onStdout, line: '' }],
      [2, { kind: 'stdio', sink: onStderr, line: '' }],
      [3, { kind: 'dir', path: '/', preopen: '/' }],
    ]);
    this.nextFd = 4;
    this.warned = new Set();
  }

  view() { return new DataView(this.memory.buffer); }
  bytes(ptr, len) { return new Uint8Array(this.memory.buffer, ptr, len); }
  string(ptr, len) { return new TextDecoder().decode(this.bytes(ptr, len)); }
  resolve(dirFd, pathPtr, pathLen) {
    const dir = this.fds.get(dirFd);
    if (!dir || dir.kind !== 'dir') return null;
    const rel = this.string(pathPtr, pathLen);
    return MemFS.normalize(rel.startsWith('/') ? rel : dir.path + '/' + rel);
  }
  iovecs(iovs, count) {
    const v = this.view();
    const out = [];
    for (let i = 0; i < count; i++) out.push([v.getUint32(iovs + i * 8, true), v.getUint32(iovs + i * 8 + 4, true)]);
    return out;
  }
  filestat(ptr, type, size) {
    const v = this.view();
    for (let i = 0; i < 64; i += 8) v.setBigUint64(ptr + i, 0n, true);
    v.setUint8(ptr + 16, type);
    v.setBigUint64(ptr + 24, 1n, true);
    v.setBigUint64(ptr + 32, BigInt(size), true);
  }

  imports(module) {
    const self = this;
    const impl = {
      args_sizes_get(countPtr, sizePtr) {
        const v = self.view(); v.setUint32(countPtr, 0, true); v.setUint32(sizePtr, 0, true); return 0;
      },
      args_get() { return 0; },
      environ_sizes_get(countPtr, sizePtr) {
        const v = self.view(); v.setUint32(countPtr, 0, true); v.setUint32(sizePtr, 0, true); return 0;
      },
      environ_get() { return 0; },
      clock_res_get(id, ptr) { self.view().setBigUint64(ptr, 1000n, true); return 0; },
      clock_time_get(id, precision, ptr) {
        const ns = id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
        self.view().setBigUint64(ptr, ns, true);
        return 0;
      },
      random_get(ptr, len) {
        for (let off = 0; off < len; off += 65536) crypto.getRandomValues(self.bytes(ptr + off, Math.min(65536, len - off)));
        return 0;
      },
      proc_exit(code) { throw new Error(`talvon.wasm exited with status ${code}`); },
      sched_yield() { return 0; },
      fd_prestat_get(fd, ptr) {
        const f = self.fds.get(fd);
        if (!f || !f.preopen) return ERRNO.BADF;
        const v = self.view();
        v.setUint8(ptr, 0);
        v.setUint32(ptr + 4, new TextEncoder().encode(f.preopen).length, true);
        return 0;
      },
      fd_prestat_dir_name(fd, ptr, len) {
        const f = self.fds.get(fd);
        if (!f || !f.preopen) return ERRNO.BADF;
        self.bytes(ptr, len).set(new TextEncoder().encode(f.preopen).subarray(0, len));
        return 0;
      },
      fd_fdstat_get(fd, ptr) {
        const f = self.fds.get(fd);
        if (!f) return ERRNO.BADF;
        const v = self.view();
        v.setUint8(ptr, f.kind === 'dir' ? FILETYPE.DIR : f.kind === 'file' ? FILETYPE.FILE : FILETYPE.CHAR);
        v.setUint16(ptr + 2, f.append ? FDFLAGS_APPEND : 0, true);
        v.setBigUint64(ptr + 8, ALL_RIGHTS, true);
        v.setBigUint64(ptr + 16, ALL_RIGHTS, true);
        return 0;
      },
      fd_fdstat_set_flags(fd, flags) {
        const f = self.fds.get(fd);
        if (!f) return ERRNO.BADF;
        f.append = (flags & FDFLAGS_APPEND) !== 0;
        return 0;
      },
      fd_filestat_get(fd, ptr) {
        const f = self.fds.get(fd);
        if (!f) return ERRNO.BADF;
        if (f.kind === 'file') self.filestat(ptr, FILETYPE.FILE, f.node.size);
        else self.filestat(ptr, f.kind === 'dir' ? FILETYPE.DIR : FILETYPE.CHAR, 0);
        return 0;
      },
      path_filestat_get(dirFd, flags, pathPtr, pathLen, ptr) {
        const p = self.resolve(dirFd, pathPtr, pathLen);
        if (p === null) return ERRNO.BADF;
        const node = self.fs.files.get(p);
        if (node) self.filestat(ptr, FILETYPE.FILE, node.size);
        else if (self.fs.isDir(p)) self.filestat(ptr, FILETYPE.DIR, 0);
        else return ERRNO.NOENT;
        return 0;
      },
      path_open(dirFd, dirflags, pathPtr, pathLen, oflags, rightsBase, rightsInheriting, fdflags, fdPtr) {
        const p = self.resolve(dirFd, pathPtr, pathLen);
        if (p === null) return ERRNO.BADF;
        let node = self.fs.files.get(p);
        if (self.fs.isDir(p) && !node) {
          if (oflags & (OFLAGS.CREAT | OFLAGS.TRUNC)) return ERRNO.ISDIR;
          const fd = self.nextFd++;
          self.fds.set(fd, { kind: 'dir', path: p });
          self.view().setUint32(fdPtr, fd, true);
          return 0;
        }
        if (oflags & OFLAGS.DIRECTORY) return node ? ERRNO.NOTDIR : ERRNO.NOENT;
        if (node && (oflags & OFLAGS.CREAT) && (oflags & OFLAGS.EXCL)) return ERRNO.EXIST;
        if (!node) {
          if (!(oflags & OFLAGS.CREAT)) return ERRNO.NOENT;
          const parent = p.slice(0, p.lastIndexOf('/')) || '/';
          if (!self.fs.isDir(parent)) return ERRNO.NOENT;
          node = { data: new Uint8Array(0), size: 0 };
          self.fs.files.set(p, node);
        }
        if (oflags & OFLAGS.TRUNC) node.size = 0;
        const fd = self.nextFd++;
        self.fds.set(fd, { kind: 'file', path: p, node, pos: 0, append: (fdflags & FDFLAGS_APPEND) !== 0 });
        self.view().setUint32(fdPtr, fd, true);
        return 0;
      },
      path_create_directory(dirFd, pathPtr, pathLen) {
        const p = self.resolve(dirFd, pathPtr, pathLen);
        if (p === null) return ERRNO.BADF;
        if (self.fs.files.has(p) || self.fs.isDir(p)) return ERRNO.EXIST;
        self.fs.dirs.add(p);
        return 0;
      },
      path_remove_directory(dirFd, pathPtr, pathLen) {
        const p = self.resolve(dirFd, pathPtr, pathLen);
        if (p === null) return ERRNO.BADF;
        if (!self.fs.dirs.delete(p)) return ERRNO.NOENT;
        return 0;
      },
      path_unlink_file(dirFd, pathPtr, pathLen) {
        const p = self.resolve(dirFd, pathPtr, pathLen);
        if (p === null) return ERRNO.BADF;
        return self.fs.files.delete(p) ? 0 : ERRNO.NOENT;
      },
      path_rename(fromFd, fromPtr, fromLen, toFd, toPtr, toLen) {
        const a = self.resolve(fromFd, fromPtr, fromLen), b = self.resolve(toFd, toPtr, toLen);
        if (a === null || b === null) return ERRNO.BADF;
        const node = self.fs.files.get(a);
        if (!node) return ERRNO.NOENT;
        self.fs.files.delete(a);
        self.fs.files.set(b, node);
        return 0;
      },
      fd_close(fd) {
        if (!self.fds.has(fd) || fd < 3) return fd < 3 ? 0 : ERRNO.BADF;
        self.fds.delete(fd);
        return 0;
      },
      fd_seek(fd, offset, whence, ptr) {
        const f = self.fds.get(fd);
        if (!f || f.kind !== 'file') return ERRNO.BADF;
        const base = whence === 0 ? 0 : whence === 1 ? f.pos : f.node.size;
        const to = base + Number(offset);
        if (to < 0) return ERRNO.INVAL;
        f.pos = to;
        self.view().setBigUint64(ptr, BigInt(to), true);
        return 0;
      },
      fd_tell(fd, ptr) {
        const f = self.fds.get(fd);
        if (!f || f.kind !== 'file') return ERRNO.BADF;
        self.view().setBigUint64(ptr, BigInt(f.pos), true);
        return 0;
      },
      fd_read(fd, iovs, count, nPtr) {
        const f = self.fds.get(fd);
        if (!f) return ERRNO.BADF;
        let n = 0;
        if (f.kind === 'file') {
          for (const [buf, len] of self.iovecs(iovs, count)) {
            const take = Math.max(0, Math.min(len, f.node.size - f.pos));
            self.bytes(buf, take).set(f.node.data.subarray(f.pos, f.pos + take));
            f.pos += take;
            n += take;
            if (take < len) break;
          }
        } else if (f.kind === 'dir') {
          return ERRNO.ISDIR;
        }
        self.view().setUint32(nPtr, n, true);
        return 0;
      },
      fd_write(fd, iovs, count, nPtr) {
        const f = self.fds.get(fd);
        if (!f) return ERRNO.BADF;
        let n = 0;
        for (const [buf, len] of self.iovecs(iovs, count)) {
          const chunk = self.bytes(buf, len);
          if (f.kind === 'file') {
            if (f.append) f.pos = f.node.size;
            const end = f.pos + len;
            if (end > f.node.data.length) {
              const grown = new Uint8Array(Math.max(end, f.node.data.length * 2, 4096));
              grown.set(f.node.data.subarray(0, f.node.size));
              f.node.data = grown;
            }
            f.node.data.set(chunk, f.pos);
            f.pos = end;
            f.node.size = Math.max(f.node.size, end);
          } else if (f.sink) {
            f.line += new TextDecoder().decode(chunk);
            let nl;
            while ((nl = f.line.indexOf('\n')) >= 0) {
              f.sink(f.line.slice(0, nl));
              f.line = f.line.slice(nl + 1);
            }
          } else {
            return ERRNO.BADF;
          }
          n += len;
        }
        self.view().setUint32(nPtr, n, true);
        return 0;
      },
      fd_sync() { return 0; },
      fd_datasync() { return 0; },
    };
    // Every import the module names: ours, or a stub that says it is missing.
    const out = {};
    for (const imp of WebAssembly.Module.imports(module)) {
      if (imp.module !== 'wasi_snapshot_preview1' || imp.kind !== 'function') continue;
      out[imp.name] = impl[imp.name] || ((...args) => {
        if (!self.warned.has(imp.name)) {
          self.warned.add(imp.name);
          console.warn(`talvon: WASI call ${imp.name} is not supported in the browser`);
        }
        return ERRNO.NOSYS;
      });
    }
    return out;
  }
}
