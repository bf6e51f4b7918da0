#!/usr/bin/env python3
"""Hostile input under an address-space cap: every scene, replay, input script and settings file
here is built to make the game allocate far more than its size (includes read over and over,
millions of JSON values, templates that spawn each other, lines of a gigabyte), plus the fuzz
corpora's seeds. `talvon check`, `talvon sim` and `talvon --replay` run on each with
RLIMIT_AS at 512 MiB (a debug build plays a stage in well under half of it) and must end by themselves (exit 0, 1 or 2, never a signal) and say what
was wrong in one line naming the input, never abort on a failed allocation.

Usage: memory_cap.py TALVON_BINARY SOURCE_DIR
"""
import concurrent.futures
import os
import resource
import shutil
import subprocess
import sys
import tempfile

CAP = 512 << 20
MIB = 1 << 20
JOBS = 4


def capped():
    resource.setrlimit(resource.RLIMIT_AS, (CAP, CAP))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return path


def filled(prefix, unit, suffix, size=4 * MIB - 4096):
    """A JSON text of about `size` bytes: `unit` repeated between `prefix` and `suffix`."""
    n = (size - len(prefix) - len(suffix)) // (len(unit) + 1)
    return prefix + ",".join([unit] * n) + suffix


def hostile_scenes(d):
    """(name, scene file, what it must be refused for or None when it may load)"""
    s = os.path.join(d, "scenes")
    cases = []
    # one 4 MiB part included fifteen times, and the same through a chain of includes
    n = (4 * MIB - 4096) // 24
    write(os.path.join(s, "part.json"),
          '{"entities": [' + ", ".join('{"name": "x%d"}' % i for i in range(n)) + "]}")
    cases.append(("one part included fifteen times",
                  write(os.path.join(s, "fanout.json"),
                        '{"include": [' + ", ".join(['"part.json"'] * 15) + "]}"), "refused"))
    # nine files of a million and a half strings each, every one still open while it includes the
    # next (this took 890 MB to parse)
    for k in range(9):
        nxt = f'"include": ["chain{k + 1}.json"], ' if k < 8 else ""
        write(os.path.join(s, f"chain{k}.json"), filled('{' + nxt + '"templates": [', '""', "]}"))
    cases.append(("nine nested includes of a million strings each", os.path.join(s, "chain0.json"),
                  "refused"))
    cases.append(("a million and a half templates",
                  write(os.path.join(s, "templates.json"), filled('{"templates": [', "{}", "]}")),
                  "refused"))
    cases.append(("a million strings",
                  write(os.path.join(s, "strings.json"), filled('{"entities": [{"name": "s", "tag": [', '""', "]}]}")),
                  "refused"))
    cases.append(("a million numbers in a position",
                  write(os.path.join(s, "numbers.json"), filled('{"entities": [{"name": "n", "pos": [', "0", "]}]}")),
                  "refused"))
    cases.append(("values nested four million deep",
                  write(os.path.join(s, "deep.json"), "[" * (4 * MIB - 4096)), "refused"))
    big = '{"name": "r", "tag": "' + "t" * 4000 + '", "children": [' + ", ".join(['{"name": "c"}'] * 60) + "]"
    cases.append(("a thousand copies of a big entity with children",
                  write(os.path.join(s, "repeat.json"),
                        '{"entities": [' + ", ".join([big + ', "repeat": {"count": 1000}}'] * 30) + "]}"),
                  "refused"))
    cases.append(("twenty thousand children of one entity",
                  write(os.path.join(s, "children.json"),
                        '{"entities": [{"name": "p", "children": [' + ", ".join(['{}'] * 30000) + "]}]}"),
                  "refused"))
    texts = ", ".join(['{"name": "t%d", "text": "%s", "scale": 1000}' % (i, "W" * 4000) for i in range(900)])
    cases.append(("nine hundred texts at the length limit",
                  write(os.path.join(s, "texts.json"), '{"entities": [' + texts + "]}"), None))
    # templates whose shots are each other: the live-entity cap stops them
    ten_a = ", ".join(['{"behaviours": {"moster15Script": {"bullet": "@b", "fireRate": 0}}}'] * 10)
    ten_b = ", ".join(['{"behaviours": {"moster15Script": {"bullet": "@a", "fireRate": 0}}}'] * 10)
    cases.append(("templates that spawn each other",
                  write(os.path.join(s, "storm.json"),
                        '{"templates": [{"name": "a", "children": [' + ten_a + ']}, {"name": "b", "children": [' + ten_b +
                        ']}], "entities": [{"name": "start", "behaviours": {"moster15Script": {"bullet": "@a", "fireRate": 0}}}]}'),
                  None))
    return cases


def hostile_recordings(d, version):
    r = os.path.join(d, "replays")
    os.makedirs(r, exist_ok=True)
    cases = []
    # a line of two gigabytes (a sparse file: no disk taken) with no line break in it
    p = os.path.join(r, "endless-line.jsonl")
    with open(p, "wb") as f:
        f.truncate(2 * 1024 * MIB)
    cases.append(("a first line of two gigabytes", p))
    head = '{"talvonReplay": 1, "scene": "4", "version": "%s"}\n' % version
    cases.append(("a frame line nested a hundred million deep",
                  write(os.path.join(r, "deep.jsonl"), head + "[" * (100 * MIB) + "\n")))
    cases.append(("a frame line nested a million deep",
                  write(os.path.join(r, "deep1.jsonl"), head + "[" * (MIB - 1) + "\n")))
    cases.append(("a frame of four million touches",
                  write(os.path.join(r, "touches.jsonl"),
                        head + filled('{"dt": 0.016, "t": [', '{"f":0}', "]}\n", 32 * MIB))))
    cases.append(("a frame of a hundred thousand touches",
                  write(os.path.join(r, "touches1.jsonl"),
                        head + filled('{"dt": 0.016, "t": [', '{"f":0}', "]}\n", MIB - 1))))
    return cases


def hostile_scripts(d):
    s = os.path.join(d, "scripts")
    os.makedirs(s, exist_ok=True)
    size = 16 * MIB - 4096
    return [
        ("a million and a quarter lines of input", write(os.path.join(s, "lines.jsonl"), '{"frame": 1}\n' * (size // 13))),
        ("four million keys in one line",
         write(os.path.join(s, "keys.jsonl"), filled('{"frame": 1, "keysDown": [', '"a"', "]}\n", size))),
        ("a line nested sixteen million deep", write(os.path.join(s, "deep.jsonl"), "[" * size + "\n")),
        ("two million touches in one line",
         write(os.path.join(s, "touches.jsonl"), filled('{"frame": 1, "touches": [', '{"f":0}', "]}\n", size))),
    ]


def hostile_settings(d):
    s = os.path.join(d, "settings")
    os.makedirs(s, exist_ok=True)
    return [
        ("a settings file of 8 MiB, a million and a half keys", write(os.path.join(s, "keys.json"), filled("{", '"k":0', "}", 8 * MIB))),
        ("a settings file of 8 MiB nested as deep", write(os.path.join(s, "deep.json"), "[" * (8 * MIB))),
    ]


def run(binary, args, what, lines_max=2):
    """Runs one case under the cap; (what, exit status, first line said, failure or None)."""
    try:
        p = subprocess.run([binary] + args, preexec_fn=capped, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    except subprocess.TimeoutExpired:
        return what, None, "", "still running after 600 s"
    out = p.stdout.decode("utf-8", "replace")
    said = [l for l in out.splitlines() if l.strip()]
    bad = [m for m in ("bad_alloc", "terminate called", "Aborted", "out of memory", "Sanitizer") if m in out]
    failure = None
    if p.returncode < 0 or p.returncode > 2 or bad:
        failure = (f"exit {p.returncode}{' (' + ', '.join(bad) + ')' if bad else ''}: "
                   f"{said[-1][:200] if said else 'said nothing'}")
    elif p.returncode != 0 and not said:
        failure = f"exit {p.returncode} saying nothing"
    elif p.returncode != 0 and len(said) > lines_max:
        failure = f"{len(said)} lines: {said[0][:120]} ..."
    return what, p.returncode, said[0][:150] if said else "", failure


def main():
    binary, source = sys.argv[1], sys.argv[2]
    version = subprocess.run([binary, "--version"], stdout=subprocess.PIPE, text=True,
                             check=True).stdout.split()[2]
    d = tempfile.mkdtemp(prefix="talvon-memory-cap-")
    jobs = []  # (what, args, lines_max, exit status it must have or None)
    try:
        for what, scene, must in hostile_scenes(d):
            jobs.append((f"check: {what}", ["check", scene], 2, 1 if must == "refused" else None))
            jobs.append((f"sim: {what}", ["sim", "--scene", scene, "--frames", "120", "--dump",
                                          os.devnull, "--dump-every", "1"], 2, None))
        for what, rec in hostile_recordings(d, version):
            jobs.append((f"replay: {what}", ["--replay", rec], 2, None))
        for what, script in hostile_scripts(d):
            jobs.append((f"sim --input: {what}", ["sim", "--scene", "4", "--frames", "10", "--input",
                                                  script, "--dump", os.devnull], 2, None))
        for what, settings in hostile_settings(d):
            jobs.append((f"sim --settings-file: {what}",
                         ["sim", "--scene", "4", "--frames", "10", "--settings-file", settings,
                          "--dump", os.devnull], 3, None))
        corpus = os.path.join(source, "fuzzers", "corpus")
        for name in sorted(os.listdir(os.path.join(corpus, "scene"))):
            jobs.append((f"check: corpus {name}", ["check", os.path.join(corpus, "scene", name)], 2, None))
        for name in sorted(os.listdir(os.path.join(corpus, "replay"))):
            jobs.append((f"replay: corpus {name}", ["--replay", os.path.join(corpus, "replay", name)], 2, None))
        for name in sorted(os.listdir(os.path.join(corpus, "input_script"))):
            jobs.append((f"sim --input: corpus {name}",
                         ["sim", "--scene", "4", "--frames", "10", "--input",
                          os.path.join(corpus, "input_script", name), "--dump", os.devnull], 2, None))
        for name in sorted(os.listdir(os.path.join(corpus, "settings"))):
            # a copy: a damaged settings file is moved aside
            copy = os.path.join(d, "settings-corpus", name, "settings.json")
            os.makedirs(os.path.dirname(copy))
            shutil.copy(os.path.join(corpus, "settings", name), copy)
            jobs.append((f"sim --settings-file: corpus {name}",
                         ["sim", "--scene", "4", "--frames", "10", "--settings-file", copy,
                          "--dump", os.devnull], 3, None))
        failures = []
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            runs = [(pool.submit(run, binary, args, what, lines_max), must)
                    for what, args, lines_max, must in jobs]
            for future, must in runs:
                what, status, first, failure = future.result()
                print(f"memory_cap: {what}: exit {status}: {first}", flush=True)
                if failure:
                    failures.append(f"{what}: {failure}")
                elif must is not None and status != must:
                    failures.append(f"{what}: exit {status}, not refused")
    finally:
        shutil.rmtree(d, ignore_errors=True)
    for f in failures:
        print(f"memory_cap: FAILED {f}")
    print(f"memory_cap: {len(jobs)} runs, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
