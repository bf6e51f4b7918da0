// Sound with Web Audio: the core's audio events played from the synthesised clips. Browsers only
// let a page start sound after a gesture, so the context starts on the first touch, click or key;
// a looping source (the music) asked for before then starts at that moment. The clips come from the
// generator worker (art.js); one not made yet starts as soon as it is. Mute silences everything.

// A sound effect that arrives later than this after it was asked for is not played.
const LATE_EFFECT_MS = 150;

export class PageAudio {
  constructor(art) {
    this.art = art;
    this.muted = false;
    this.ctx = null;
    this.master = null;
    this.buffers = new Map();   // clip id -> AudioBuffer (null: no such clip)
    this.sources = new Map();   // entity id -> {clip, loop, volume, node, gain, startedAt, offset, playing}
    this.listenerVolume = 1;
  }

  // Called on user gestures until the sound runs.
  unlock() {
    if (this.ctx) {
      if (this.ctx.state === 'suspended' && !document.hidden) this.ctx.resume();
      return;
    }
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    this.ctx = new Ctx();
    this.master = this.ctx.createGain();
    this.master.gain.value = this.muted ? 0 : this.listenerVolume;
    this.master.connect(this.ctx.destination);
    if (this.ctx.state === 'suspended') this.ctx.resume();
    for (const [, s] of this.sources) if (s.playing && s.loop) this.start(s, s.offset || 0);
  }

  setMuted(on) {
    this.muted = !!on;
    if (this.master) this.master.gain.value = this.muted ? 0 : Math.max(0, this.listenerVolume);
  }

  // What is sounding now (for tests): the context's state, the clips of the playing sources and
  // the master gain.
  status() {
    const playing = [...this.sources.values()].filter((s) => s.node && s.playing).map((s) => s.clip);
    return { state: this.ctx ? this.ctx.state : 'none', playing, muted: this.muted,
             gain: this.master ? this.master.gain.value : null };
  }

  suspend(hidden) {
    if (!this.ctx) return;
    if (hidden) this.ctx.suspend(); else this.ctx.resume();
  }

  // The clip's AudioBuffer for `then` (null: no such clip), at once when it is made.
  buffer(id, then) {
    if (!id || !this.ctx) return;
    if (this.buffers.has(id)) {
      then(this.buffers.get(id));
      return;
    }
    this.art.clip(id, (c) => {
      if (!this.buffers.has(id)) {
        let buf = null;
        if (c.frames > 0) {
          buf = this.ctx.createBuffer(c.channels, c.frames, c.rate);
          for (let ch = 0; ch < c.channels; ch++) {
            const out = buf.getChannelData(ch);
            for (let i = 0; i < c.frames; i++) out[i] = c.samples[i * c.channels + ch] / 32768;
          }
        } else {
          console.warn(`talvon: no sound clip "${id}"; it is not played`);
        }
        this.buffers.set(id, buf);
      }
      then(this.buffers.get(id));
    }, this.counts);
  }

  source(entity) {
    let s = this.sources.get(entity);
    if (!s) {
      s = { clip: '', loop: false, volume: 1, node: null, gain: null, startedAt: 0, offset: 0, playing: false };
      this.sources.set(entity, s);
    }
    return s;
  }

  start(s, offset) {
    this.halt(s);
    const clip = s.clip;
    const token = (s.token = (s.token || 0) + 1);
    this.buffer(clip, (buf) => {
      // a later play, pause or stop of this source wins
      if (!buf || s.token !== token || !s.playing || s.clip !== clip) return;
      s.gain = this.ctx.createGain();
      s.gain.gain.value = Math.max(0, s.volume);
      s.gain.connect(this.master);
      s.node = this.ctx.createBufferSource();
      s.node.buffer = buf;
      s.node.loop = s.loop;
      s.node.connect(s.gain);
      const from = s.loop ? offset % buf.duration : Math.min(offset, buf.duration);
      s.node.start(0, from);
      s.startedAt = this.ctx.currentTime - from;
      const node = s.node;
      node.onended = () => { if (s.node === node && !s.loop) s.playing = false; };
    });
  }

  halt(s) {
    s.token = (s.token || 0) + 1;
    if (s.node) {
      try { s.node.stop(); } catch { /* already stopped */ }
      s.node.disconnect();
      s.gain.disconnect();
    }
    s.node = null;
    s.gain = null;
  }

  // `counts`: whether making a clip here and now is a stall of play (not during start-up).
  apply(events, counts = true) {
    this.counts = counts;
    for (const ev of events) {
      if (ev.a === 'listener') {
        this.listenerVolume = ev.v;
        if (this.master) this.master.gain.value = this.muted ? 0 : Math.max(0, ev.v);
        continue;
      }
      const s = this.source(ev.e);
      switch (ev.a) {
        case 'play': {
          // playing again after a pause carries on where it stopped
          const resume = !s.playing && s.offset > 0 && s.clip === ev.clip;
          s.clip = ev.clip;
          s.volume = ev.v;
          s.loop = !!ev.loop;
          s.playing = true;
          if (!resume) s.offset = 0;
          if (this.ctx) this.start(s, s.offset);
          break;
        }
        case 'playOnce': {
          if (!this.ctx) break;
          const asked = performance.now();
          this.buffer(ev.clip, (buf) => {
            if (!buf || performance.now() - asked > LATE_EFFECT_MS) return;
            const g = this.ctx.createGain();
            g.gain.value = Math.max(0, ev.v);
            g.connect(this.master);
            const n = this.ctx.createBufferSource();
            n.buffer = buf;
            n.connect(g);
            n.onended = () => { n.disconnect(); g.disconnect(); };
            n.start();
          });
          break;
        }
        case 'stop':
          this.halt(s);
          s.playing = false;
          s.offset = 0;
          if (!ev.clip) this.sources.delete(ev.e);  // the entity is gone
          break;
        case 'pause':
          if (s.node && this.ctx) s.offset = this.ctx.currentTime - s.startedAt;
          this.halt(s);
          s.playing = false;
          break;
        case 'volume':
          s.volume = ev.v;
          if (s.gain) s.gain.gain.value = Math.max(0, ev.v);
          break;
        case 'clip':
          s.clip = ev.clip;
          break;
        case 'loop':
          s.loop = ev.v !== 0;
          if (s.node) s.node.loop = s.loop;
          break;
      }
    }
  }
}
