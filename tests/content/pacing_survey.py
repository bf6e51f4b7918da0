#!/usr/bin/env python3
"""The pacing survey: the autopilot plays a stage scene in `talvon sim` with 999 spare fighters
and the dump is read as a player would watch it: when the first elite or boss shows, the longest
stretch with nothing hostile in view, how long the half-stage lasts, and how busy the view is.

  pacing_survey.py --talvon BIN --scene N [--check]     one scene; --check exits 1 off target
  pacing_survey.py --talvon BIN --table [--jobs J]      every stage scene, as a Markdown table

Targets (what --check holds a scene to): something big within 45 s of the scene's start, never
more than 5 s with nothing hostile in view (the fade-in, boss arrivals and clear sequences
included), 120-180 s from the load to the next scene, and the scene the flow names comes next.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

STAGES = {4: (6, "1a"), 6: (7, "1b"), 7: (8, "2a"), 8: (9, "2b"), 9: (10, "3a"), 10: (11, "3b"),
          11: (12, "4a"), 12: (13, "4b"), 13: (17, "5"), 17: (19, "final")}

FIRST_BIG_MAX = 45.0
EMPTY_MAX = 5.0
LENGTH_MIN, LENGTH_MAX = 120.0, 180.0
SAMPLE_FRAMES = 12  # 0.2 s at 60 frames a second
LIMIT_SECONDS = 200  # a scene still running by then fails on its length anyway

# The world rectangle the 960x540 view shows (src/engine/view.h: 35.9 units of height around
# y = -0.25, 16:9).
VIEW_HALF_W, VIEW_TOP, VIEW_BOTTOM = 31.9, 17.7, -18.2

# Tags whose contacts hurt the fighter or that its shots fight (enemies, bosses, hazards).
HOSTILE_TAGS = {"moster", "moster11", "moster12", "moster13", "moster15", "monster4",
                "monster5", "boss", "shitou", "dashixia"}
# Classes that hurt whatever their tag: enemy shots, turrets, hazards.
HOSTILE_PREFIXES = ("mb", "mosterBulltepreS", "boss3zidan", "paotong", "boss1paotong",
                    "bossfpaotong", "j2bpaotong", "j2paotong", "j3bpaotong", "ptS", "ptshitou",
                    "paolp", "zhangai", "shixia", "shiLR", "dashixia", "jiashi", "kuaiqiangfu",
                    "kaiguanqiang")
# The switch of the turrets' fire carries no volume of its own.
NOT_HOSTILE = {"paotongzhixian"}
# Elites, bosses and the sweeping gunner: the "something big" of a stage.
BIG_PREFIXES = ("jingyingbing", "Sjingyingbing", "boss", "BOSS", "moster14Script", "mosterTest1")
BIG_EXCLUDE = ("jingyingbing3check", "jingyingbing4check", "jingyingbing5check", "boss3zidan",
               "boss1paotong", "bossfpaotong")
SHOT_PREFIX = "mb"


def classes(e):
    return e.get("behaviours", [])


def hostile(e):
    if e.get("active", True) is False or e.get("tag") == "player":
        return False
    if e.get("tag") in HOSTILE_TAGS:
        return True
    return any(c.startswith(HOSTILE_PREFIXES) and c not in NOT_HOSTILE for c in classes(e))


def big(e):
    return e.get("active", True) is not False and any(
        c.startswith(BIG_PREFIXES) and not c.startswith(BIG_EXCLUDE) for c in classes(e))


def in_view(e, margin=0.0):
    x, y = e["pos"][0], e["pos"][1]
    return abs(x) <= VIEW_HALF_W + margin and VIEW_BOTTOM - margin <= y <= VIEW_TOP + margin


def survey(talvon, scene, file=None):
    """Runs the scene (from `file` when given) and returns its figures (times in seconds of
    scene time)."""
    with tempfile.TemporaryDirectory(prefix="talvon-pacing-") as tmp:
        dump = os.path.join(tmp, "dump.jsonl")
        cmd = [talvon, "sim", "--scene", file or str(scene), "--autopilot", "--until-scene-change",
               "--set", "config.playerNum=999", "--frames", str(LIMIT_SECONDS * 60),
               "--dump-every", str(SAMPLE_FRAMES), "--dump", dump]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit(f"pacing_survey: {' '.join(cmd)} failed: {run.stderr.strip()}")
        return read_dump(dump, scene, -1 if file else scene)


def read_dump(path, scene, start):
    first_big = None
    empty_since = 0.0
    longest_empty, longest_at = 0.0, 0.0
    length, next_scene = None, None
    windows = {}  # 10-s window -> [samples, hostiles summed]
    shots = set()
    bigs = set()
    lost = 0
    gaps = []  # stretches of more than 3 s with nothing hostile in view: (from, to)
    t = 0.0
    with open(path) as f:
        for line in f:
            d = json.loads(line)
            lost = d["blackboard"]["config"]["dead"]
            if d["scene"] != start:
                length, next_scene = t + SAMPLE_FRAMES / 60.0, d["scene"]
                break
            t = d["sceneTime"]
            seen = [e for e in d["entities"] if hostile(e) and in_view(e)]
            for e in d["entities"]:
                if big(e) and in_view(e, -2.0):
                    bigs.add(e["id"])
                    if first_big is None:
                        first_big = t
                if any(c.startswith(SHOT_PREFIX) for c in classes(e)):
                    shots.add(e["id"])
            w = windows.setdefault(int(t // 10), [0, 0])
            w[0] += 1
            w[1] += len(seen)
            if seen:
                if t - empty_since > 3:
                    gaps.append((round(empty_since, 1), round(t, 1)))
                empty_since = t
            elif t - empty_since > longest_empty:
                longest_empty, longest_at = t - empty_since, empty_since
    density = [round(s / n, 1) for n, s in (windows[k] for k in sorted(windows))]
    minutes = (length or t) / 60.0
    return {"scene": scene, "first_big": first_big, "longest_empty": round(longest_empty, 1),
            "empty_at": round(longest_at, 1), "length": length, "next": next_scene,
            "density": density, "mean_density": round(sum(density) / max(len(density), 1), 1),
            "bigs": len(bigs), "shots_per_min": round(len(shots) / minutes) if minutes else 0,
            "lost": lost, "gaps": gaps}


def failures(r):
    out = []
    want_next = STAGES[r["scene"]][0]
    if r["next"] != want_next:
        out.append(f"the autopilot did not clear it within {LIMIT_SECONDS} s "
                   f"(next scene {r['next']}, wanted {want_next})")
    if r["first_big"] is None or r["first_big"] > FIRST_BIG_MAX:
        out.append(f"first elite or boss at {r['first_big']} s (at most {FIRST_BIG_MAX:g} s)")
    if r["longest_empty"] > EMPTY_MAX:
        out.append(f"{r['longest_empty']} s with nothing hostile in view from "
                   f"{r['empty_at']} s (at most {EMPTY_MAX:g} s)")
    if r["length"] is not None and not LENGTH_MIN <= r["length"] <= LENGTH_MAX:
        out.append(f"lasts {r['length']:.0f} s ({LENGTH_MIN:g}-{LENGTH_MAX:g} s)")
    return out


def row(r):
    name = STAGES[r["scene"]][1]
    fb = "-" if r["first_big"] is None else f"{r['first_big']:.0f}"
    ln = "-" if r["length"] is None else f"{r['length']:.0f}"
    dens = " ".join(f"{v:g}" for v in r["density"])
    return (f"| {r['scene']} | {name} | {fb} | {r['longest_empty']:g} | {ln} | {r['bigs']} | "
            f"{r['shots_per_min']} | {r['mean_density']:g} | {dens} |")


HEADER = ("| scene | stage | first elite/boss (s) | longest empty (s) | length (s) | elites and "
          "bosses | enemy shots a minute | mean hostiles in view | hostiles in view, per 10 s |\n"
          "|---|---|---|---|---|---|---|---|---|")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--talvon", required=True)
    p.add_argument("--scene", type=int)
    p.add_argument("--table", action="store_true")
    p.add_argument("--check", action="store_true")
    p.add_argument("--json", action="store_true", help="print the figures as JSON")
    p.add_argument("--file", help="with --scene: play this file in the scene's place")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()
    if a.scene is not None:
        if a.scene not in STAGES:
            p.error(f"scene {a.scene} is not a stage scene ({', '.join(map(str, STAGES))})")
        r = survey(a.talvon, a.scene, a.file)
        if a.json:
            print(json.dumps(r))
            return 0
        print(HEADER)
        print(row(r))
        bad = failures(r)
        for b in bad:
            print(f"scene {a.scene}: {b}", file=sys.stderr)
        return 1 if a.check and bad else 0
    if not a.table:
        p.error("give --scene N or --table")
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as ex:
        results = list(ex.map(lambda s: survey(a.talvon, s), STAGES))
    print(HEADER)
    bad = 0
    for r in results:
        print(row(r))
        for b in failures(r):
            bad += 1
            print(f"scene {r['scene']}: {b}", file=sys.stderr)
    return 1 if a.check and bad else 0


if __name__ == "__main__":
    sys.exit(main())
