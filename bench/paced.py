#!/usr/bin/env python3
"""Measures a program playing in a window: pictures shown per second, CPU, peak memory.

  paced.py [--warmup S] [--seconds S] [--keys K1,K2] [--server-pid PID] [--shot FILE.png]
           -- PROGRAM ARGS...

DISPLAY must name an X server with no other client windows (Xvfb). The program is started, its
top-level window found (the largest one that appears), and the X DAMAGE extension watches that
window: every picture the program puts into it (a software renderer's XShmPutImage, a GL
driver's swap) is one damage report covering the window, so the count is the presents the display
really got, whatever the program believes about vsync (the pointer is hidden meanwhile: the
server's drawing of it would count too). After --warmup seconds (after pressing the xdotool
keys of --keys, if any) it counts for --seconds: presents per second (mean, and the lowest and
highest whole second; the longest wait between two presents from the first one on, warm-up
included, and when it began), CPU seconds per wall second of the program (all its threads, from
/proc/PID/stat) and of the X server (--server-pid). Then it reads the program's peak resident
set (VmHWM), asks it to stop (SIGTERM, SIGKILL after 5 s) and prints one line of JSON.
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import signal
import subprocess
import sys
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User + system time of a whole process (every thread), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return round(int(line.split()[1]) * 1024 / 1e6, 1)
    except OSError:
        pass
    return None


class Damage:
    """Damage reports of one window, read from a connection of our own."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        d = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        d.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        d.XDamageCreate.restype = ctypes.c_ulong
        d.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x, self.d = x, d
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("paced: cannot open the display " + os.environ.get("DISPLAY", "(unset)"))
        base, err = ctypes.c_int(), ctypes.c_int()
        if not d.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(err)):
            sys.exit("paced: the X server has no DAMAGE extension")
        self.notify = base.value  # XDamageNotify is the extension's first event
        self.root = x.XDefaultRootWindow(self.dpy)
        self.event = ctypes.create_string_buffer(192)
        self.shown = []  # times of the presents counted

    def windows(self):
        """Mapped top-level windows as (area, id)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(kids), ctypes.byref(n)):
            return []
        out = []
        attrs = ctypes.create_string_buffer(256)  # XWindowAttributes
        for i in range(n.value):
            w = kids[i]
            if self.x.XGetWindowAttributes(self.dpy, w, attrs):
                ints = ctypes.cast(attrs, ctypes.POINTER(ctypes.c_int))
                width, height = ints[2], ints[3]
                map_state = ctypes.cast(ctypes.addressof(attrs) + 92, ctypes.POINTER(ctypes.c_int))[0]
                if map_state == 2 and width > 1 and height > 1:  # IsViewable
                    out.append((width * height, w, width, height))
        if n.value:
            self.x.XFree(kids)
        return out

    def watch(self, window):
        self.d.XDamageCreate(self.dpy, window, 0)  # XDamageReportRawRectangles
        # Xvfb draws the pointer into the window it is over, and that is damage too: hidden
        # while this connection is open, it draws nothing
        try:
            f = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
            f.XFixesHideCursor.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            f.XFixesHideCursor(self.dpy, self.root)
        except OSError:
            print("paced: no XFixes; a pointer over the window would add to the count", file=sys.stderr)
        self.x.XSync(self.dpy, 0)

    def pump(self):
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, self.event)
            kind = ctypes.c_int.from_buffer(self.event, 0).value
            more = ctypes.c_int.from_buffer(self.event, 52).value  # XDamageNotifyEvent.more
            if kind == self.notify and not more:  # the last rectangle of one drawing
                self.shown.append(time.perf_counter())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--warmup", type=float, default=3)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--keys", default="")
    ap.add_argument("--server-pid", type=int, default=0)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd and a.cmd[0] == "--" else a.cmd
    if not cmd:
        ap.error("no program given")

    dmg = Damage()
    before = {w for _, w, _, _ in dmg.windows()}
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    t0 = time.perf_counter()
    while window is None and time.perf_counter() - t0 < 30 and proc.poll() is None:
        new = sorted(x for x in dmg.windows() if x[1] not in before)
        if new:
            window = new[-1]
        else:
            time.sleep(0.02)
    result = {"presents_per_s": None, "cpu_pct": None, "server_cpu_pct": None,
              "peak_rss_mb": None, "window": None}
    if window is None:
        proc.kill()
        proc.wait()
        print(json.dumps(result))
        return
    result["window"] = f"{window[2]}x{window[3]}"
    dmg.watch(window[1])
    for k in filter(None, a.keys.split(",")):
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", k], check=False)

    def run_for(seconds):
        end = time.perf_counter() + seconds
        while time.perf_counter() < end and proc.poll() is None:
            dmg.pump()
            time.sleep(0.005)
        dmg.pump()

    run_for(a.warmup)
    early = list(dmg.shown)  # the start of play: where a picture not made yet would hold a frame
    dmg.shown.clear()
    start = time.perf_counter()
    cpu0, srv0 = cpu_seconds(proc.pid), cpu_seconds(a.server_pid) if a.server_pid else None
    run_for(a.seconds)
    end = time.perf_counter()
    cpu1, srv1 = cpu_seconds(proc.pid), cpu_seconds(a.server_pid) if a.server_pid else None
    result["peak_rss_mb"] = peak_rss_mb(proc.pid)
    wall = end - start
    if proc.poll() is None and cpu0 is not None and cpu1 is not None:
        shown = [t for t in dmg.shown if start <= t < end]
        result["presents_per_s"] = round(len(shown) / wall, 2)
        per_second = [0] * int(wall)
        for t in shown:
            i = int(t - start)
            if i < len(per_second):
                per_second[i] += 1
        if per_second:
            result["presents_lowest_second"] = min(per_second)
            result["presents_highest_second"] = max(per_second)
        # the longest wait between two pictures, from the first one on (the warm-up included)
        every = early + shown
        gaps = [(b - a, a) for a, b in zip(every, every[1:])]
        if gaps:
            gap, at = max(gaps)
            result["longest_gap_ms"] = round(1000 * gap, 1)
            result["longest_gap_at_s"] = round(at - every[0], 2)
        result["cpu_pct"] = round(100 * (cpu1 - cpu0) / wall, 1)
        if srv0 is not None and srv1 is not None:
            result["server_cpu_pct"] = round(100 * (srv1 - srv0) / wall, 1)
    else:
        result["exit"] = proc.returncode
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    print(json.dumps(result))


if __name__ == "__main__":
    main()
