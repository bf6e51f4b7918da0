#!/usr/bin/env python3
"""Times a program from exec until it first draws on an X display, and its peak resident memory.

  firstframe.py [--hold S] [--keys K1,K2] [--shot FILE.png] [--end-shot FILE.png] -- PROGRAM ARGS...
  firstframe.py --no-display -- PROGRAM ARGS...

DISPLAY must name an otherwise empty X server with a black root window (Xvfb -br). The root
window is read every few milliseconds; the first frame is the first read with a pixel that is
not black. With --hold the program then runs S seconds more (after pressing the xdotool keys
given with --keys, if any); then it is asked to stop (SIGTERM, SIGKILL after 5 s). Prints one
line of JSON: first_frame_ms (null if nothing was drawn within 30 s), peak_rss_mb (the
program's own peak resident set in 10^6 bytes, from the kernel at its exit), exit (its status) and wall_ms
(exec to exit). With --no-display nothing is read from a screen: the program runs to its end
(60 s at most), for one that draws offscreen and exits by itself.
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import signal
import struct
import subprocess
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The root window of DISPLAY, read back as raw pixels."""

    def __init__(self):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        x = ctypes.CDLL(name)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        for f in ("XDisplayWidth", "XDisplayHeight"):
            getattr(x, f).argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x = x
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("firstframe: cannot open the display " + os.environ.get("DISPLAY", "(unset)"))
        self.root = x.XDefaultRootWindow(self.dpy)
        self.w = x.XDisplayWidth(self.dpy, 0)
        self.h = x.XDisplayHeight(self.dpy, 0)
        self.black = None

    def grab(self):
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, self.w, self.h, 0xFFFFFF, 2)  # ZPixmap
        if not img:
            return b"", 0
        i = img.contents
        data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
        bpl = i.bytes_per_line
        self.x.XDestroyImage(img)
        return data, bpl

    def drawn(self):
        data, _ = self.grab()
        if self.black is None or len(self.black) != len(data):
            self.black = bytes(len(data))
        return data != self.black

    def save_png(self, path):
        data, bpl = self.grab()
        rows = []
        for y in range(self.h):
            row = data[y * bpl:y * bpl + self.w * 4]
            # 32-bit pixels, blue green red unused: to red green blue
            rgb = bytearray(self.w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(b"\0" + bytes(rgb))
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--hold", type=float, default=0)
    ap.add_argument("--keys", default="")
    ap.add_argument("--shot", default="")
    ap.add_argument("--end-shot", default="")
    ap.add_argument("--no-display", action="store_true")
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd and a.cmd[0] == "--" else a.cmd
    if not cmd:
        ap.error("no program given")

    screen = None if a.no_display else Screen()
    if screen and screen.drawn():
        sys.exit("firstframe: the display is not black before the start (another program on it?)")
    t0 = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    done = []  # (status, usage) once the program has ended

    def running():
        # wait4 rather than Popen.poll: it also hands over the ended program's resource usage
        if not done:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                done.append((status, usage))
                proc.returncode = status
        return not done

    first = None
    if not screen:
        while time.perf_counter() - t0 < 60 and running():
            time.sleep(0.0005)
    while screen and time.perf_counter() - t0 < 30 and running():
        if screen.drawn():
            first = round((time.perf_counter() - t0) * 1000, 1)
            break
        time.sleep(0.001)
    if first is not None and a.shot:
        screen.save_png(a.shot)
    if first is not None and a.hold > 0:
        for k in filter(None, a.keys.split(",")):
            subprocess.run(["xdotool", "key", k], check=False)
            time.sleep(0.5)
        end = time.perf_counter() + a.hold
        while time.perf_counter() < end and running():
            time.sleep(0.05)
        if a.end_shot and running():
            screen.save_png(a.end_shot)
    if running():
        proc.send_signal(signal.SIGTERM)
        end = time.perf_counter() + 5
        while time.perf_counter() < end and running():
            time.sleep(0.02)
    if running():
        proc.kill()
        while running():
            time.sleep(0.02)
    wall = (time.perf_counter() - t0) * 1000
    status, usage = done[0]
    print(json.dumps({"first_frame_ms": first, "wall_ms": round(wall, 1),
                      "peak_rss_mb": round(usage.ru_maxrss * 1024 / 1e6, 1),
                      "exit": os.waitstatus_to_exitcode(status)}))

if __name__ == "__main__":
    main()
