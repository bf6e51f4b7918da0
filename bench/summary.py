#!/usr/bin/env python3
"""Reads the benchmark programs' JSON output and the start-up and paced-play scripts' figures from
a folder (bench_NAME.json, startup.json, paced.json) and prints each target with its figure, its
peer and the ratio.

  bench/summary.py RESULTS_DIR [--markdown]

Where a benchmark ran several times the median is used (the worst of them for worst-frame figures).
"""
import json
import os
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(folder):
    runs = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("bench_") and name.endswith(".json"):
            try:
                with open(os.path.join(folder, name)) as f:
                    data = json.load(f)
            except (OSError, ValueError):
                continue
            for b in data.get("benchmarks", []):
                if b.get("error_occurred"):
                    continue
                key = b.get("run_name", b["name"])
                entry = runs.setdefault(key, {"runs": [], "median": None})
                if b.get("run_type") == "aggregate":
                    if b.get("aggregate_name") == "median":
                        entry["median"] = b
                else:
                    entry["runs"].append(b)
    def script(name):
        try:
            with open(os.path.join(folder, name)) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None
    return runs, script("startup.json"), script("paced.json")


class Figures:
    def __init__(self, runs):
        self.runs = runs

    def find(self, prefix):
        for k, v in self.runs.items():
            if k == prefix or k.startswith(prefix + "/"):
                return v
        return None

    def value(self, prefix, field, worst=False):
        """A counter, or 'seconds' for the time of one iteration; None when not run."""
        e = self.find(prefix)
        if not e or not (e["runs"] or e["median"]):
            return None
        def get(b):
            if field == "seconds":
                return b["real_time"] * UNIT[b.get("time_unit", "ns")]
            return b.get(field)
        if worst:
            vals = [get(b) for b in e["runs"] if get(b) is not None]
            return max(vals) if vals else None
        if e["median"] is not None:
            return get(e["median"])
        vals = sorted(get(b) for b in e["runs"] if get(b) is not None)
        return vals[len(vals) // 2] if vals else None

    def names(self, prefix):
        return [k for k in self.runs if k.startswith(prefix + "/")]


def fmt(v, unit="", digits=None):
    if v is None:
        return "not run"
    if digits is None:
        digits = 0 if abs(v) >= 100 else 1 if abs(v) >= 10 else 2 if abs(v) >= 1 else 3
    return f"{v:,.{digits}f}{unit}"


def verdict(value, target, higher_better):
    if value is None:
        return "not measured"
    ok = value >= target if higher_better else value <= target
    if ok:
        return "met"
    short = target / value if higher_better else value / target
    return f"not met ({short:.1f}x short)"


# The simulator with a line every 60 frames before its dump was written straight into text:
# BM_SimDumpEvery60 built against that code (2026-12-25, release, this machine), median 30.7k.
SIM_BEFORE_FRAMES_PER_S = 30.7e3


def rows(fig, startup, paced=None):
    out = []

    def add(what, figure, target, peer, ratio, result):
        out.append((what, figure, target, peer, ratio, result))

    # Contacts at 5,000 volumes.
    t = fig.value("BM_ContactFinder/5000", "seconds")
    ap = fig.value("BM_AllPairs/5000", "seconds")
    tree = fig.value("BM_DynamicTreePeer/5000", "seconds")
    ms = t * 1e3 if t else None
    r_ap = ap / t if t and ap else None
    r_tree = tree / t if t and tree else None
    res = verdict(ms, 0.5, False)
    if r_ap is not None:
        res += "; " + ("met" if r_ap >= 10 else f"not met ({10 / r_ap:.1f}x short)") + " vs all-pairs"
    add("Trigger contacts, 5,000 volumes", fmt(ms, " ms", 3), "<= 0.5 ms, >= 10x all-pairs",
        f"all-pairs {fmt(ap * 1e3 if ap else None, ' ms')}; Box2D tree {fmt(tree * 1e3 if tree else None, ' ms')}",
        f"{fmt(r_ap, 'x')} / {fmt(r_tree, 'x')}", res)

    # Growth 1,000 -> 5,000 -> 20,000 (cost ratio over count ratio).
    for name, label in (("BM_ContactFinderSameDensity", "same density"), ("BM_ContactFinder", "fixed area")):
        a, b, c = (fig.value(f"{name}/{n}", "seconds") for n in (1000, 5000, 20000))
        if a and b and c:
            g1, g2 = (b / a) / 5, (c / b) / 4
            worst = max(g1, g2)
            add(f"Contacts growth, {label}",
                f"{a * 1e6:,.0f} / {b * 1e6:,.0f} / {c * 1e6:,.0f} us: {g1:.2f}x, {g2:.2f}x the count's growth",
                "<= 1.3x the count's", "-", "-", verdict(worst, 1.3, False))

    # Routines.
    ns = fig.value("BM_RoutinesPendingResumedOnce/100000", "ns_per_resume")
    peer = fig.value("BM_CallbackListPeer/100000", "ns_per_resume")
    ns = ns * 1e9 if ns else None  # counters come in seconds per item
    peer = peer * 1e9 if peer else None
    spread = fig.value("BM_RoutinesSpreadWaits/100000", "ns_per_resume")
    add("Timed routines, 100,000 pending", fmt(ns, " ns/resume") + f" (spread waits {fmt(spread * 1e9 if spread else None, ' ns')})",
        "<= 50 ns", f"callback list {fmt(peer, ' ns')}",
        fmt(peer / ns, "x") if ns and peer else "-", verdict(ns, 50, False))

    # Final boss.
    worst = fig.value("BM_FinalbossbuceRoutinePhase", "worst_us", worst=True)
    p0, p1, p2, pmax = (fig.value("BM_FinalbossbuceRoutinePhase", k)
                        for k in ("pending_start", "pending_middle", "pending_end", "pending_max"))
    # flat: no more wait at the end of the fight than half way through it
    flat = p2 <= 1.05 * p1 if p1 and p2 else None
    res = verdict(worst / 1e3 if worst else None, 0.2, False)
    if flat is not None:
        res += "; pending " + ("flat" if flat else "not flat")
    p999 = fig.value("BM_FinalbossbuceRoutinePhase", "p999_us")
    add("finalbossbuce, 10 min at 60 fps, routine phase", f"worst {fmt(worst / 1e3 if worst else None, ' ms', 3)} "
        f"(99.9% of frames under {fmt(p999, ' us')}); "
        f"pending {fmt(p0, '', 0)} / {fmt(p1, '', 0)} / {fmt(p2, '', 0)} at 2 s / 5 min / 10 min, at most {fmt(pmax, '', 0)}",
        "<= 0.2 ms worst; pending flat", "-", "-", res)

    # Whole frame.
    scene = fig.value("BM_BusiestStage", "scene")
    fps = fig.value("BM_BusiestStage", "frames_per_s")
    worst_frame = fig.value("BM_BusiestStage", "worst_us", worst=True)
    survey = {int(k.split("/")[1]): fig.value(k, "max_entities") for k in fig.names("BM_StageSurvey")}
    note = ""
    if survey and scene is not None:
        top = max(survey, key=lambda s: survey[s])
        if top != int(scene):
            note = f"; the survey's busiest is scene {top}, not {int(scene)}"
    add(f"Whole frame, busiest stage (scene {fmt(scene, '', 0)}), autopilot",
        f"{fmt(fps, ' frames/s')} (worst frame {fmt(worst_frame, ' us')})", ">= 2,000 frames/s", "-", "-",
        verdict(fps, 2000, True) + note)
    sim = fig.value("BM_SimDumpEvery60", "frames_per_s")
    add("Simulator, scene 4, a line every 60 frames", fmt(sim, " frames/s"),
        f">= 3x {fmt(SIM_BEFORE_FRAMES_PER_S, ' frames/s')} (before)", "-",
        fmt(sim / SIM_BEFORE_FRAMES_PER_S, "x before") if sim else "-",
        verdict(sim, 3 * SIM_BEFORE_FRAMES_PER_S, True))
    x = fig.value("BM_DemoFromSplash", "x_real_time")
    add("Demo loop from scene 0, 5 min of play", fmt(x, "x real time"), ">= 100x", "-", "-", verdict(x, 100, True))

    # Rendering.
    fps = fig.value("BM_Batched/10000", "fps")
    scaled = fig.value("BM_BatchedScaledGeometry/10000", "fps")
    peer = fig.value("BM_CopyExPerSprite/10000", "fps")
    add("Rendering, 10,000 sprites, software, 960x540",
        f"{fmt(fps, ' fps')} (scaled geometry {fmt(scaled, ' fps')})", ">= 100 fps",
        f"SDL_RenderCopyEx {fmt(peer, ' fps')}", fmt(fps / peer, "x") if fps and peer else "-",
        verdict(fps, 100, True))

    # Drawing the art: the slowest picture on one thread, and the biggest ground in four bands.
    drawn = []
    for k in fig.names("oneSprite"):
        e, s = fig.find(k), fig.value(k, "seconds")
        b = e["median"] or (e["runs"][0] if e["runs"] else None)
        if s is not None and b:
            drawn.append((s * 1e3, b.get("label", k)))
    if drawn:
        ms, label = max(drawn)
        quarters = [fig.value(k, "seconds") for k in fig.names("groundQuarter")]
        quarters = [q * 1e3 for q in quarters if q is not None]
        add("Slowest picture to draw, one thread", f"{fmt(ms, ' ms')} ({label}); bg_stage1 in four bands: "
            f"slowest band {fmt(max(quarters) if quarters else None, ' ms')}", "<= 12 ms", "-", "-",
            verdict(ms, 12, False))

    # Start-up and memory.
    if startup:
        s = startup
        off, tx, sw, px, coff, cx = (s.get(k) for k in (
            "talvon_offscreen_ms", "talvon_xvfb_first_frame_ms", "talvon_xvfb_software_first_frame_ms",
            "peer_xvfb_first_frame_ms", "talvon_offscreen_cold_ms", "talvon_xvfb_cold_first_frame_ms"))
        add("Start-up to the first frame", f"{fmt(off, ' ms')} offscreen; {fmt(tx, ' ms')} under Xvfb "
            f"({fmt(sw, ' ms')} software renderer)", "<= 150 ms", f"chromium-bsu {fmt(px, ' ms')} under Xvfb",
            fmt(px / tx, "x") if px and tx else "-", verdict(off, 150, False))
        if coff is not None or cx is not None:
            add("Start-up, first start (empty cache)", f"{fmt(coff, ' ms')} offscreen; {fmt(cx, ' ms')} under Xvfb",
                "<= 150 ms", f"chromium-bsu {fmt(px, ' ms')} under Xvfb",
                fmt(px / cx, "x") if px and cx else "-", verdict(coff, 150, False))
        rss, swr, prss = s.get("talvon_peak_rss_mb"), s.get("talvon_software_peak_rss_mb"), s.get("peer_peak_rss_mb")
        add(f"Memory, busiest stage (scene {s.get('busiest_scene')})",
            f"{fmt(rss, ' MB')} peak ({fmt(swr, ' MB')} software renderer; headless "
            f"{fmt(fig.value('BM_BusiestStage', 'peak_rss_mb'), ' MB')})", "<= 80 MB",
            f"chromium-bsu {fmt(prss, ' MB')}", fmt(prss / rss, "x") if prss and rss else "-",
            verdict(rss, 80, False))

    # Paced play in a window (bench/paced.sh).
    if paced:
        p = paced
        peer = p.get("peer") or {}
        pfps, pcpu, prss = peer.get("presents_per_s"), peer.get("cpu_pct"), peer.get("peak_rss_mb")
        scene = p.get("busiest_scene")
        for size, cpu_target in (("960x540", 10), ("1920x1080", 30)):
            warm = p.get(f"talvon_{size}_warm") or {}
            fps, cpu, srv = warm.get("presents_per_s"), warm.get("cpu_pct"), warm.get("server_cpu_pct")
            add(f"Paced play, scene {scene}, {size}, presents", f"{fmt(fps, ' a second')} (slowest second "
                f"{warm.get('presents_lowest_second', '?')}, fastest {warm.get('presents_highest_second', '?')})",
                "60 +- 3", f"chromium-bsu {fmt(pfps, ' a second')}", "-",
                "met" if fps is not None and abs(fps - 60) <= 3 else ("no figure" if fps is None else "not met"))
            add(f"Paced play, scene {scene}, {size}, CPU", f"{fmt(cpu, ' % of a core')} (X server {fmt(srv, ' %')})",
                f"<= {cpu_target} %", f"chromium-bsu {fmt(pcpu, ' %')}", fmt(pcpu / cpu, "x") if pcpu and cpu else "-",
                verdict(cpu, cpu_target, False))
        for size, target in (("960x540", 70), ("1920x1080", 80)):
            empty = (p.get(f"talvon_{size}_empty") or {}).get("peak_rss_mb")
            warm = (p.get(f"talvon_{size}_warm") or {}).get("peak_rss_mb")
            add(f"Peak memory, paced scene {scene}, {size}", f"{fmt(empty, ' MB')} empty cache, {fmt(warm, ' MB')} warm",
                f"<= {target} MB", f"chromium-bsu {fmt(prss, ' MB')}", fmt(prss / empty, "x") if prss and empty else "-",
                verdict(empty, target, False))
        survey = {int(k): v.get("peak_rss_mb") for k, v in (p.get("survey_960x540_empty") or {}).items()
                  if v.get("peak_rss_mb") is not None}
        if survey:
            worst = max(survey, key=lambda k: survey[k])
            add("Peak memory, every stage, 960x540, empty cache",
                f"{fmt(survey[worst], ' MB')} (scene {worst}; least {fmt(min(survey.values()), ' MB')})",
                "<= 70 MB", f"chromium-bsu {fmt(prss, ' MB')}", "-", verdict(survey[worst], 70, False))
        # A stage start: the longest wait between two pictures from the first one on. Within a frame
        # (16.7 ms) would mean that making pictures never held a frame back.
        starts = {int(k): v for k, v in (p.get("survey_960x540_empty") or {}).items()
                  if v.get("longest_gap_ms") is not None}
        if starts:
            worst = max(starts, key=lambda k: starts[k]["longest_gap_ms"])
            w = starts[worst]
            warm = p.get("talvon_960x540_warm") or {}
            add("Longest wait between presents, a stage start, 960x540",
                f"{fmt(w['longest_gap_ms'], ' ms')} empty cache (scene {worst}, {fmt(w.get('longest_gap_at_s'), ' s')} "
                f"after its first picture; least {fmt(min(v['longest_gap_ms'] for v in starts.values()), ' ms')}); "
                f"scene {scene} warm cache {fmt(warm.get('longest_gap_ms'), ' ms')}",
                "<= 16.7 ms (one frame)", "-", "-", verdict(w["longest_gap_ms"], 16.7, False))
        cache = max(v for v in (p.get("cache_mb_960x540"), p.get("cache_mb_1920x1080"), 0) if v is not None)
        add("Disk cache after play", fmt(cache, " MB"), "<= 20 MB", "-", "-", verdict(cache, 20, False))
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    runs, startup, paced = load(sys.argv[1])
    table = rows(Figures(runs), startup, paced)
    head = ("What", "Figure", "Target", "Peer", "Ratio (>1: ours better)", "Result")
    if "--markdown" in sys.argv:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for r in table:
            print("| " + " | ".join(r) + " |")
        return
    for r in table:
        print(f"{r[0]}: {r[1]}; target {r[2]}; peer {r[3]}; ratio {r[4]}: {r[5]}")


if __name__ == "__main__":
    main()
