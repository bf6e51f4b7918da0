// The browser's module plays the same game as the desktop, both ways round:
// - every committed stage replay (tests/replays, recorded by the native build) is played back in
//   talvon.wasm under Node, with the page's own WASI shim and scene files;
// - the autopilot plays each stage scene named by --record from its start to its end in the
//   module (999 spare fighters, at most --seconds of game time), and the native build plays that
//   recording back.
// Every recorded state hash must match. Each piece of work runs in a worker of its own, as many at
// once as the machine has cores.
// Usage: node wasm_replays.mjs --wasm talvon.wasm --assets assets/scenes [--native talvon
//          --record 4,6,7 --seconds 240] REPLAY...
// Exit status: 0 all the same, 1 a build parted from the other (the first frame is named).
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { basename, join, relative, resolve } from 'node:path';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const here = new URL('.', import.meta.url);
const REPLAY_FILE = '/tmp/talvon-replay.rec';  // where the module's replay keeps the recording

// Every scene file under `dir`, by its path below it.
function sceneFiles(dir) {
  const out = {};
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const p = join(d, name);
      if (statSync(p).isDirectory()) walk(p);
      else out[relative(dir, p)] = readFileSync(p);
    }
  };
  walk(dir);
  return out;
}

if (!isMainThread) {
  const { Core } = await import(new URL('../../web/js/core.js', here));
  const { MemFS } = await import(new URL('../../web/js/wasi.js', here));
  const { wasm, scenes, job } = workerData;
  const fs = new MemFS();
  for (const [rel, bytes] of Object.entries(scenes)) fs.writeFile(`/assets/scenes/${rel}`, bytes);
  const lines = [];
  const hooks = { log: (s) => lines.push(s), openUrl() {}, saveSettings() {} };
  const core = await Core.instantiate(await WebAssembly.compile(wasm), hooks, fs);
  const startError = core.create({ scene: '0' });
  const started = performance.now();
  let r;
  if (startError) {
    r = { status: 2, message: startError };
  } else if (job.replay) {
    r = core.replay(readFileSync(job.replay, 'utf8'));
  } else {
    const text = core.withText(String(job.scene), (sp, sn) => core.withText(job.sets, (tp, tn) =>
      core.text(core.x.tv_recordAutopilot(core.app, sp, sn, tp, tn, job.seconds))));
    r = text ? { status: 0, recording: text } : { status: 2, message: 'the module refused to record' };
  }
  parentPort.postMessage({ ...r, ms: Math.round(performance.now() - started), log: lines.slice(-5) });
} else {
  const args = { replays: [], record: [], seconds: 240 };
  for (let i = 2; i < process.argv.length; i++) {
    const a = process.argv[i];
    if (['--wasm', '--assets', '--native'].includes(a)) args[a.slice(2)] = process.argv[++i];
    else if (a === '--record') args.record = process.argv[++i].split(',').filter(Boolean);
    else if (a === '--seconds') args.seconds = Number(process.argv[++i]);
    else args.replays.push(resolve(a));
  }
  if (!args.wasm || !args.assets || (!args.replays.length && !args.record.length) ||
      (args.record.length && !args.native)) {
    console.error('usage: node wasm_replays.mjs --wasm FILE --assets DIR [--native TALVON --record N,N --seconds S] REPLAY...');
    process.exit(2);
  }
  const wasm = readFileSync(args.wasm);
  const scenes = sceneFiles(resolve(args.assets));
  const scratch = mkdtempSync(join(tmpdir(), 'talvon-wasm-'));
  const started = performance.now();
  const inModule = (job) => new Promise((ok, fail) => {
    const w = new Worker(new URL(import.meta.url), { workerData: { wasm, scenes, job } });
    w.once('message', ok);
    w.once('error', fail);
  }).catch((e) => ({ status: 2, message: `the module failed: ${e.message}` }));
  const natively = (file) => new Promise((ok) => {
    const t0 = performance.now();
    execFile(args.native, ['--replay', file], { encoding: 'utf8' }, (err, stdout, stderr) =>
      ok({ status: err ? err.code ?? 2 : 0, message: (stderr || stdout).trim(), ms: Math.round(performance.now() - t0) }));
  });

  const jobs = [...args.replays.map((replay) => ({ replay })),
                ...args.record.map((scene) => ({ scene, sets: 'config.playerNum=999', seconds: args.seconds }))];
  let failed = 0;
  const report = (ok, text, detail = []) => {
    if (!ok) failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${text}`);
    for (const l of detail) console.log(`     ${l}`);
  };
  const run = async () => {
    for (let job; (job = jobs.shift());) {
      const r = await inModule(job);
      if (job.replay) {
        const name = basename(job.replay);
        if (r.status === 0 && r.checks > 0)
          report(true, `${name}: ${r.frames} frames, ${r.checks} state checks the same in the browser's module (${r.ms} ms)`);
        else report(false, `${name}: ${(r.message || 'no state check').replaceAll(REPLAY_FILE, name)}`, r.log);
        continue;
      }
      const name = `scene ${job.scene} recorded in the browser's module`;
      if (r.status !== 0) {
        report(false, `${name}: ${r.message}`, r.log);
        continue;
      }
      const file = join(scratch, `scene${job.scene}.jsonl`);
      writeFileSync(file, r.recording);
      const n = await natively(file);
      if (n.status === 0) report(true, `${name} (${r.ms} ms) replays natively (${n.ms} ms): ${n.message.replace(/^talvon: replay \S+: /, '')}`);
      else report(false, `${name}, replayed natively: ${n.message.replaceAll(file, `scene${job.scene}`)}`);
    }
  };
  const count = jobs.length;
  const lanes = Math.max(1, Math.min(count, availableParallelism()));
  await Promise.all(Array.from({ length: lanes }, run));
  rmSync(scratch, { recursive: true, force: true });
  console.log(`wasm replays: ${Math.round(performance.now() - started)} ms in ${lanes} lanes`);
  console.log(`${count - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
