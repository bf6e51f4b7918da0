// Stored settings in localStorage: one item per setting under the setting's own key ("HighS",
// "stage", "gameSpeed", and the page's "mute" and "vibration"), the value as JSON number text; the
// item "talvon.settings" lists the keys the game owns, so other items of the same origin are left
// alone. Where the browser keeps nothing (some private modes throw on every use) the player is
// told once, and the game plays on with settings in memory.
const INDEX = 'talvon.settings';

let trouble = null;
let told = false;
export function onStorageTrouble(fn) { trouble = fn; }
function complain(e) {
  console.warn(`talvon: settings cannot be stored: ${e.message}`);
  if (!told && trouble) {
    told = true;
    trouble();
  }
}

function store() {
  try {
    const ls = window.localStorage;
    if (!ls) throw new Error('no localStorage');
    return ls;
  } catch (e) {
    complain(e);
    return null;
  }
}

// The items for the core: {key: text}.
export function readSettings() {
  const ls = store();
  const out = {};
  if (!ls) return out;
  try {
    let keys = [];
    try { keys = JSON.parse(ls.getItem(INDEX) || '[]'); } catch { keys = []; }
    if (!Array.isArray(keys)) keys = [];
    for (const k of keys) {
      const v = ls.getItem(String(k));
      if (v !== null) out[k] = v;
    }
  } catch (e) {
    complain(e);
  }
  return out;
}

// `json`: {key: text} from the core, the whole set of settings.
export function writeSettings(json) {
  const ls = store();
  if (!ls) return;
  const items = JSON.parse(json);
  try {
    let old = [];
    try { old = JSON.parse(ls.getItem(INDEX) || '[]'); } catch { old = []; }
    for (const [k, v] of Object.entries(items)) ls.setItem(k, v);
    for (const k of Array.isArray(old) ? old : []) if (!(k in items)) ls.removeItem(k);
    ls.setItem(INDEX, JSON.stringify(Object.keys(items)));
  } catch (e) {
    complain(e);
  }
}
