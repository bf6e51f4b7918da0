// Stored settings in localStorage: one item per setting under the setting's own key ("HighS",
// "stage", "gameSpeed"), the value as JSON number text; the item "talvon.settings" lists the keys
// the game owns, so other items of the same origin are left alone.
const INDEX = 'talvon.settings';

function store() {
  try { return window.localStorage; } catch { return null; }  // blocked in some private modes
}

// The items for the core: {key: text}.
export function readSettings() {
  const ls = store();
  const out = {};
  if (!ls) return out;
  let keys = [];
  try { keys = JSON.parse(ls.getItem(INDEX) || '[]'); } catch { keys = []; }
  if (!Array.isArray(keys)) keys = [];
  for (const k of keys) {
    const v = ls.getItem(String(k));
    if (v !== null) out[k] = v;
  }
  return out;
}

// `json`: {key: text} from the core, the whole set of settings.
export function writeSettings(json) {
  const ls = store();
  if (!ls) return;
  const items = JSON.parse(json);
  let old = [];
  try { old = JSON.parse(ls.getItem(INDEX) || '[]'); } catch { old = []; }
  try {
    for (const [k, v] of Object.entries(items)) ls.setItem(k, v);
    for (const k of Array.isArray(old) ? old : []) if (!(k in items)) ls.removeItem(k);
    ls.setItem(INDEX, JSON.stringify(Object.keys(items)));
  } catch (e) {
    console.warn(`talvon: settings not saved: ${e.message}`);
  }
}
