// The page's input as the core sees it, gathered once per frame: every finger through Pointer
// Events (the mouse is one finger while a button is held), the keyboard as on the desktop and the
// Gamepad API. Touch positions are CSS pixels of the play area from its bottom-left, y up; their
// movement reaches the rules in pixels of the 960 x 540 reference canvas as it is shown, so a drag
// moves the fighter by the same share of the screen on every phone, density and orientation.

// Keyboard: the axes from the arrows and WASD, "Fire1" from Space, named keys for the game.
const AXIS_KEYS = {
  ArrowLeft: ['h', -1], KeyA: ['h', -1], ArrowRight: ['h', 1], KeyD: ['h', 1],
  ArrowDown: ['v', -1], KeyS: ['v', -1], ArrowUp: ['v', 1], KeyW: ['v', 1],
};
// Game key names by KeyboardEvent.code; Escape and P pause as H does.
const NAMED_KEYS = { KeyZ: 'z', KeyJ: 'j', KeyH: 'h', Escape: 'h', KeyP: 'h', Space: 'space' };
const GAMEPAD_DEAD_ZONE = 0.2;
const GAMEPAD_A = 0, GAMEPAD_START = 9;
const DPAD = { up: 12, down: 13, left: 14, right: 15 };

export class PageInput {
  constructor(canvas, layout) {
    this.canvas = canvas;
    this.layout = layout;          // () => {cssWidth, cssHeight, guiX, guiY, reference}
    this.fingers = new Map();      // pointerId -> finger, in the order they went down
    this.codes = new Set();        // held KeyboardEvent codes
    this.down = [];                // named keys that went down / up since the last frame
    this.up = [];
    this.held = new Map();         // named key -> number of codes holding it
    this.hover = null;             // mouse position without a button (GUI hover)
    this.padStart = false;
    this.onGesture = null;
    this.onActivity = null;        // any input at all (the page wakes from its paused rest)
    this.interceptTap = null;      // (point) => true when a finger going down is the page's, not the game's
    this.ignored = new Set();      // pointer ids the page took
    this.quietFrames = 0;          // frames in a row with no finger, key or controller input

    const opts = { passive: false };
    canvas.addEventListener('pointerdown', (e) => this.pointerDown(e), opts);
    canvas.addEventListener('pointermove', (e) => this.pointerMove(e), opts);
    canvas.addEventListener('pointerup', (e) => this.pointerUp(e, 'ended'), opts);
    canvas.addEventListener('pointercancel', (e) => this.pointerUp(e, 'canceled'), opts);
    canvas.addEventListener('lostpointercapture', (e) => this.pointerUp(e, 'canceled'));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('keydown', (e) => this.key(e, true));
    window.addEventListener('keyup', (e) => this.key(e, false));
    window.addEventListener('blur', () => this.releaseAll());
  }

  // CSS pixels of the play area (y down) of a pointer event.
  pixels(e) {
    const r = this.canvas.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  gamepadPressed() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return [...pads].some((p) => p && p.connected && (p.buttons.some((b) => b && b.pressed) ||
                                                      p.axes.some((a) => Math.abs(a) > GAMEPAD_DEAD_ZONE)));
  }

  activity() {
    if (this.onActivity) this.onActivity();
  }

  // Browsers count some of these as the gesture that allows sound (on phones, the lift of the
  // finger), so the page hears about each until the sound runs.
  gesture() {
    if (this.onGesture) this.onGesture();
  }

  pointerDown(e) {
    e.preventDefault();
    this.gesture();
    this.activity();
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    if (this.interceptTap && this.interceptTap(this.pixels(e))) {
      this.ignored.add(e.pointerId);
      return;
    }
    try { this.canvas.setPointerCapture(e.pointerId); } catch { /* synthetic pointers */ }
    const p = this.pixels(e);
    this.fingers.set(e.pointerId, { id: e.pointerId, x: p.x, y: p.y, lastX: p.x, lastY: p.y, state: 'began', fresh: true });
  }

  pointerMove(e) {
    if (this.ignored.has(e.pointerId)) return;
    const p = this.pixels(e);
    if (e.pointerType === 'mouse') this.hover = p;
    const f = this.fingers.get(e.pointerId);
    if (!f || f.state === 'ended' || f.state === 'canceled') return;
    e.preventDefault();
    f.x = p.x;
    f.y = p.y;
  }

  pointerUp(e, how) {
    if (how === 'ended') this.gesture();
    this.activity();
    if (this.ignored.delete(e.pointerId)) return;
    const f = this.fingers.get(e.pointerId);
    if (!f || f.state === 'ended' || f.state === 'canceled') return;
    if (e.cancelable) e.preventDefault();
    if (e.clientX !== undefined && how === 'ended') {
      const p = this.pixels(e);
      f.x = p.x;
      f.y = p.y;
    }
    f.state = how;
  }

  key(e, isDown) {
    if (e.repeat) return;
    const name = NAMED_KEYS[e.code] || (e.key && e.key.length === 1 ? e.key.toLowerCase() : null);
    if (AXIS_KEYS[e.code] || NAMED_KEYS[e.code]) e.preventDefault();
    if (isDown) this.gesture();
    this.activity();
    if (isDown) this.codes.add(e.code); else this.codes.delete(e.code);
    if (!name) return;
    const n = this.held.get(name) || 0;
    if (isDown) {
      if (n === 0) this.down.push(name);
      this.held.set(name, n + 1);
    } else if (n > 0) {
      if (n === 1) { this.held.delete(name); this.up.push(name); } else this.held.set(name, n - 1);
    }
  }

  releaseAll() {
    for (const name of this.held.keys()) this.up.push(name);
    this.held.clear();
    this.codes.clear();
  }

  gamepad() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const out = { h: 0, v: 0, fire: false, start: false };
    for (const p of pads) {
      if (!p || !p.connected) continue;
      const ax = (i) => (Math.abs(p.axes[i] || 0) > GAMEPAD_DEAD_ZONE ? p.axes[i] : 0);
      const btn = (i) => !!(p.buttons[i] && p.buttons[i].pressed);
      out.h += ax(0) + (btn(DPAD.right) ? 1 : 0) - (btn(DPAD.left) ? 1 : 0);
      out.v += -ax(1) + (btn(DPAD.up) ? 1 : 0) - (btn(DPAD.down) ? 1 : 0);
      out.fire = out.fire || btn(GAMEPAD_A);
      out.start = out.start || btn(GAMEPAD_START);
    }
    return out;
  }

  // The input of the next frame; advances finger phases and clears the one-frame key edges.
  collect() {
    const l = this.layout();
    const k = l.reference;
    let h = 0, v = 0;
    for (const code of this.codes) {
      const a = AXIS_KEYS[code];
      if (a) { if (a[0] === 'h') h += a[1]; else v += a[1]; }
    }
    const pad = this.gamepad();
    h += pad.h;
    v += pad.v;
    const down = this.down.slice();
    const up = this.up.slice();
    if (pad.start && !this.padStart) down.push('h');
    if (!pad.start && this.padStart) up.push('h');
    this.padStart = pad.start;

    const touches = [];
    for (const f of this.fingers.values()) {
      // a finger that went down and up within one frame begins now and ends in the next
      const lifted = f.state === 'ended' || f.state === 'canceled';
      let phase = f.state;
      if (f.fresh) phase = 'began';
      else if (!lifted) phase = f.x !== f.lastX || f.y !== f.lastY ? 'moved' : 'stationary';
      touches.push({ id: f.id, x: f.x, y: l.cssHeight - f.y, dx: (f.x - f.lastX) * k, dy: -(f.y - f.lastY) * k, phase });
      f.lastX = f.x;
      f.lastY = f.y;
      if (lifted && !f.fresh) this.fingers.delete(f.id);
      else if (!lifted) f.state = phase;
      f.fresh = false;
    }
    // the first finger (or the mouse) doubles as the GUI pointer, in GUI pixels
    const first = touches[0];
    let pointer;
    if (first) {
      const isDown = first.phase !== 'ended' && first.phase !== 'canceled';
      pointer = { x: first.x - l.guiX, y: l.cssHeight - first.y - l.guiY, down: isDown,
                  pressed: first.phase === 'began', released: !isDown };
    } else if (this.hover) {
      pointer = { x: this.hover.x - l.guiX, y: this.hover.y - l.guiY, down: false, pressed: false, released: false };
    } else {
      pointer = { x: -1, y: -1, down: false, pressed: false, released: false };
    }
    const held = [...this.held.keys()];
    if (this.padStart && !held.includes('h')) held.push('h');
    const fire = this.held.has('space') || pad.fire ? 1 : 0;
    const busy = touches.length > 0 || held.length > 0 || down.length > 0 || up.length > 0 || this.codes.size > 0 ||
                 h !== 0 || v !== 0 || fire !== 0;
    this.quietFrames = busy ? 0 : this.quietFrames + 1;
    this.down = [];
    this.up = [];
    return { h: Math.max(-1, Math.min(1, h)), v: Math.max(-1, Math.min(1, v)), f: fire, held, down, up, touches, pointer };
  }
}
