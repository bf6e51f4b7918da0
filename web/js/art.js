// The pictures and sound clips of the game, made by the generator worker ahead of need. The page
// asks for what it needs; what the worker has not made yet is made here at once (and the time it
// took is counted as a stall), so nothing ever shows up late.

// The order of making: what the scenes name, scene by scene in build order (the scene the page
// starts with first), then the rest of the catalogue. Music loops are left to `want`.
export function generationOrder(fs, firstScene, catalogue) {
  const texts = [];
  const seen = new Set();
  const add = (path) => {
    if (seen.has(path)) return;
    const data = fs.readFile(path);
    if (!data) return;
    seen.add(path);
    texts.push(new TextDecoder().decode(data));
  };
  if (firstScene) add(firstScene);
  for (const p of [...fs.files.keys()].sort()) if (p.startsWith('/assets/scenes/')) add(p);
  const order = [];
  const queued = new Set();
  const push = (kind, id) => {
    if (!queued.has(`${kind}:${id}`)) { queued.add(`${kind}:${id}`); order.push([kind, id]); }
  };
  for (const t of texts) {
    for (const id of catalogue.sprites) if (t.includes(`"${id}"`)) push('sprite', id);
    for (const id of catalogue.effects) if (t.includes(`"${id}"`)) push('clip', id);
  }
  for (const id of catalogue.sprites) push('sprite', id);
  for (const id of catalogue.effects) push('clip', id);
  return order;
}

// The sprite, effect and music ids a scene file names, with the shared files it includes.
export function sceneNeeds(fs, path, catalogue) {
  const items = [];
  const seen = new Set();
  const scan = (p) => {
    if (!p || seen.has(p)) return;
    seen.add(p);
    const data = fs.readFile(p);
    if (!data) return;
    const text = new TextDecoder().decode(data);
    for (const id of catalogue.sprites) if (text.includes(`"${id}"`)) items.push(['sprite', id]);
    for (const id of [...catalogue.effects, ...catalogue.music]) if (text.includes(`"${id}"`)) items.push(['clip', id]);
    const dir = p.slice(0, p.lastIndexOf('/') + 1);
    for (const m of text.matchAll(/"(shared\/[^"]+\.json)"/g)) scan(dir + m[1]);
  };
  scan(path);
  return items;
}

// The file of the scene after `number` in the build list, if any.
function nextSceneFile(fs, number) {
  const data = fs.readFile('/assets/scenes/buildlist.json');
  if (!data || !(number >= 0)) return null;
  try {
    const list = JSON.parse(new TextDecoder().decode(data).replace(/^\s*\/\/.*$/gm, '')).scenes || [];
    return typeof list[number + 1] === 'string' ? `/assets/scenes/${list[number + 1]}` : null;
  } catch {
    return null;
  }
}

export class ArtCache {
  // `core`: the page's module instance, for what must be made at once.
  constructor() {
    this.core = null;
    this.sprites = new Map();   // id -> {width, height, rgba}, until the renderer takes it
    this.taken = new Set();
    this.asked = new Set();     // "kind:id" already asked for first
    this.clips = new Map();     // id -> {rate, channels, frames, samples}
    this.waiting = new Map();   // clip id -> [callbacks]
    this.worker = null;
    this.stats = { made: 0, inPage: 0, worstStallMs: 0, stallMs: 0, workerMs: 0, startupMs: 0, idle: false };
  }

  // The worker, made while the module still downloads so its own script is there in time.
  spawn() {
    try {
      this.worker = new Worker(new URL('./art_worker.js', import.meta.url), { type: 'module' });
    } catch (e) {
      console.warn(`talvon: no generator worker (${e.message}); pictures are made when first shown`);
      return;
    }
    this.worker.onmessage = (e) => this.received(e.data);
    this.worker.onerror = (e) => {
      console.warn(`talvon: the generator worker stopped (${e.message}); pictures are made when first shown`);
      this.worker = null;
    };
  }

  // Starts making, with the compiled module (no second download or compile); `core` makes what
  // is needed before the worker has it.
  start(core, module, fs, firstScene, sceneNumber) {
    this.core = core;
    const catalogue = core.catalogue();
    this.catalogueList = catalogue;
    if (!this.worker) return;
    const first = sceneNeeds(fs, firstScene, catalogue);
    const next = nextSceneFile(fs, sceneNumber);
    if (next) first.push(...sceneNeeds(fs, next, catalogue));
    this.worker.postMessage({ type: 'start', module, order: [...first, ...generationOrder(fs, firstScene, catalogue)] });
  }

  received(m) {
    if (m.kind === 'idle') { this.stats.idle = true; return; }
    if (m.kind === 'catalogue') return;
    this.stats.made++;
    this.stats.workerMs += m.ms;
    if (m.kind === 'sprite') {
      if (!this.sprites.has(m.id) && !this.taken.has(m.id)) this.sprites.set(m.id, { width: m.width, height: m.height, rgba: m.rgba });
    } else {
      if (!this.clips.has(m.id)) this.clips.set(m.id, m);
      for (const cb of this.waiting.get(m.id) || []) cb(this.clips.get(m.id));
      this.waiting.delete(m.id);
    }
  }

  // What a scene that just started names, first (its music too), then what the next scene by
  // number names, so its music is ready when it starts.
  wantScene(fs, path, number) {
    if (!this.catalogueList) return;
    const items = sceneNeeds(fs, path, this.catalogueList);
    const next = nextSceneFile(fs, number);
    if (next) items.push(...sceneNeeds(fs, next, this.catalogueList));
    this.want(items);
  }

  // Resolves once the worker has made these pictures (asked for first), or after `ms`.
  ready(ids, ms) {
    const missing = () => ids.filter((id) => !this.sprites.has(id) && !this.taken.has(id));
    if (!this.worker || !missing().length) return Promise.resolve();
    this.want(missing().map((id) => ['sprite', id]));
    return new Promise((resolve) => {
      const until = performance.now() + ms;
      const look = () => (!this.worker || !missing().length || performance.now() > until ? resolve() : setTimeout(look, 4));
      look();
    });
  }

  // Asks the worker for these first (a scene about to start, music about to play).
  want(items) {
    if (!this.worker) return;
    const left = items.filter(([k, id]) => !this.asked.has(`${k}:${id}`) &&
      (k === 'sprite' ? !this.sprites.has(id) && !this.taken.has(id) : !this.clips.has(id)));
    for (const [k, id] of left) this.asked.add(`${k}:${id}`);
    if (left.length) {
      this.stats.idle = false;
      this.worker.postMessage({ type: 'want', items: left });
    }
  }

  stall(t0, counts) {
    const ms = performance.now() - t0;
    this.stats.inPage++;
    if (counts) {
      this.stats.stallMs += ms;
      this.stats.worstStallMs = Math.max(this.stats.worstStallMs, ms);
    } else {
      this.stats.startupMs += ms;
    }
  }

  // Whether a picture is made (so taking it costs nothing).
  has(id) { return this.sprites.has(id); }

  // A picture now, handed over (the renderer keeps it as a texture). `counts`: whether a wait
  // here is a stall of play (not during start-up).
  takeSprite(id, counts = true) {
    let img = this.sprites.get(id);
    if (!img) {
      const t0 = performance.now();
      img = this.core.sprite(id);
      this.stall(t0, counts);
    }
    this.sprites.delete(id);
    this.taken.add(id);
    return img;
  }

  // A clip when it is ready: at once if made, else from the worker (or here when there is none).
  clip(id, ready, counts = true) {
    const c = this.clips.get(id);
    if (c) return ready(c);
    if (this.worker) {
      if (!this.waiting.has(id)) {
        this.waiting.set(id, []);
        this.want([['clip', id]]);
      }
      this.waiting.get(id).push(ready);
      return undefined;
    }
    const t0 = performance.now();
    const made = this.core.clipNow(id);
    this.clips.set(id, made);
    this.stall(t0, counts);
    return ready(made);
  }
}
