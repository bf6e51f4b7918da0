#!/usr/bin/env bash
# Start-up time and resident memory of talvon against a peer: Chromium B.S.U., an open-source
# shooter from Debian's archive (installed here when missing), both under the same Xvfb server.
#
#   bench/startup.sh TALVON_BINARY [RUNS]    (RUNS timed runs each, after one untimed warm-up)
#
# Start-up: exec until the first drawn (not black) frame, read back from the X server by
# bench/firstframe.py; for talvon also `--screenshot F --frames 1 --scene 0` offscreen, exec to
# exit (the first frame drawn and saved), both again with an empty cache folder, and under Xvfb
# with SDL's software renderer. Memory: peak resident set (MB of 10^6 bytes) of talvon playing
# scene 4 (the busiest stage, see bench/frame_bench.cpp) for a minute of game time, and of the
# peer in its first level for 20 s. Nothing is pinned to a core. Sound goes to SDL's and OpenAL's
# null outputs. With STARTUP_JSON=FILE
# the figures are also written there as JSON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
talvon="$(realpath "${1:?usage: bench/startup.sh TALVON_BINARY [RUNS]}")"
runs="${2:-5}"
peer=/usr/games/chromium-bsu
busiest=4

for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "startup: $tool is missing (scripts/bootstrap installs it)" >&2; exit 1; }
done
# Not pinned to a core: a start-up uses several threads (the background art, the sound device),
# and pinning them all to one core made it 1.55 times slower than a player sees it.
pin=()

if [ ! -x "$peer" ]; then
  echo "startup: installing the peer (chromium-bsu) from Debian's archive"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  { $sudo apt-get install -y -qq chromium-bsu >/dev/null 2>&1 ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq chromium-bsu >/dev/null; }; } ||
    echo "startup: chromium-bsu could not be installed; the peer is not measured" >&2
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
  true
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -br -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "startup: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# Both programs get an empty home, data and cache folder, and null sound outputs.
mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_CACHE_HOME="$work/cache"
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
settings="$work/settings.json"

probe() { DISPLAY=":$n" python3 "$here/firstframe.py" "$@"; }
# field JSON KEY: the value, or nothing (also for a probe that failed and printed no JSON)
field() {
  python3 -c 'import json,sys
try: v = json.loads(sys.argv[1]).get(sys.argv[2])
except ValueError: v = None
print("" if v is None else v)' "$1" "$2"
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# series NAME FIELD COMMAND...: a warm-up, then $runs timed runs of COMMAND; prints the median.
# With COLD=1 the cache folder is emptied before every run (a first start).
series() {
  local name=$1 key=$2 out v all=()
  shift 2
  "$@" >/dev/null || true
  for _ in $(seq "$runs"); do
    [ "${COLD:-}" = 1 ] && rm -rf "${XDG_CACHE_HOME:?}"
    out="$("$@")" || true
    v="$(field "$out" "$key")"
    [ -n "$v" ] && all+=("$v")
  done
  if [ ${#all[@]} -eq 0 ]; then
    echo "startup: $name: no run gave a figure" >&2
    echo ""
    return
  fi
  echo "startup: $name: ${all[*]} ms" >&2
  median "${all[@]}"
}

offscreen=$(series "talvon offscreen, exec to first frame saved" wall_ms \
  env -u DISPLAY SDL_VIDEODRIVER=offscreen python3 "$here/firstframe.py" --no-display -- \
  "${pin[@]}" "$talvon" --screenshot "$work/first.png" --frames 1 --scene 0 --settings-file "$settings")
tv_x=$(series "talvon under Xvfb, exec to first drawn frame" first_frame_ms \
  probe -- "${pin[@]}" "$talvon" --scene 0 --settings-file "$settings")
# The same two with nothing kept from an earlier run (talvon caches its art and sound on disk).
cold_off=$(COLD=1 series "talvon offscreen, first start (empty cache)" wall_ms \
  env -u DISPLAY SDL_VIDEODRIVER=offscreen python3 "$here/firstframe.py" --no-display -- \
  "${pin[@]}" "$talvon" --screenshot "$work/first.png" --frames 1 --scene 0 --settings-file "$settings")
cold_x=$(COLD=1 series "talvon under Xvfb, first start (empty cache)" first_frame_ms \
  probe -- "${pin[@]}" "$talvon" --scene 0 --settings-file "$settings")
# For comparison: SDL's software renderer instead of OpenGL (which is Mesa's llvmpipe here).
tv_sw=$(series "talvon under Xvfb, software renderer, exec to first drawn frame" first_frame_ms \
  probe -- env SDL_RENDER_DRIVER=software "${pin[@]}" "$talvon" --scene 0 --settings-file "$settings")
peer_x=""
if [ -x "$peer" ]; then
  peer_x=$(series "chromium-bsu under Xvfb, exec to first drawn frame" first_frame_ms \
    probe -- "${pin[@]}" "$peer" --window --vidmode 2)
fi

# Memory: talvon in the busiest stage for 3,600 steps (one minute of game time, as fast as it
# draws), the peer in its first level (Return starts it) for 20 s.
rss() { field "$(probe "$@")" peak_rss_mb; }
play=(--scene "$busiest" --frames 3600 --unpaced --settings-file "$settings")
tv_rss="$(rss --hold 300 -- "${pin[@]}" "$talvon" "${play[@]}")"
echo "startup: talvon peak resident set, scene $busiest for 3,600 steps: $tv_rss MB" >&2
tv_sw_rss="$(rss --hold 300 -- env SDL_RENDER_DRIVER=software "${pin[@]}" "$talvon" "${play[@]}")"
echo "startup: the same with the software renderer: $tv_sw_rss MB" >&2
peer_rss=""
if [ -x "$peer" ]; then
  peer_rss="$(rss --hold 20 --keys Return -- "${pin[@]}" "$peer" --window --vidmode 2)"
  echo "startup: chromium-bsu peak resident set, 20 s of its first level: $peer_rss MB" >&2
fi

json() { [ -n "$1" ] && echo "$1" || echo null; }
result=$(cat <<EOF
{"runs": $runs, "cpu": "${BENCH_CPU-0}", "busiest_scene": $busiest,
 "talvon_offscreen_ms": $(json "$offscreen"), "talvon_xvfb_first_frame_ms": $(json "$tv_x"),
 "talvon_offscreen_cold_ms": $(json "$cold_off"), "talvon_xvfb_cold_first_frame_ms": $(json "$cold_x"),
 "talvon_xvfb_software_first_frame_ms": $(json "$tv_sw"), "peer_xvfb_first_frame_ms": $(json "$peer_x"),
 "talvon_peak_rss_mb": $(json "$tv_rss"), "talvon_software_peak_rss_mb": $(json "$tv_sw_rss"),
 "peer_peak_rss_mb": $(json "$peer_rss")}
EOF
)
echo "startup: medians of $runs runs: talvon offscreen ${offscreen:-?} ms, under Xvfb ${tv_x:-?} ms" \
  "(software renderer ${tv_sw:-?} ms; first start ${cold_off:-?} ms offscreen, ${cold_x:-?} ms under Xvfb);" \
  "chromium-bsu under Xvfb ${peer_x:-?} ms"
echo "startup: peak resident set: talvon ${tv_rss:-?} MB (software renderer ${tv_sw_rss:-?} MB), chromium-bsu ${peer_rss:-?} MB"
if [ -n "${STARTUP_JSON:-}" ]; then echo "$result" >"$STARTUP_JSON"; fi
