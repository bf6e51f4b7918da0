#!/usr/bin/env bash
# Paced play in a real window against a peer: presents per second, CPU seconds per wall second
# and peak memory of talvon in the busiest stage, and of Chromium B.S.U. in its first level, all
# under one Xvfb (no GPU: SDL's software renderer, the peer on Mesa's llvmpipe).
#
#   bench/paced.sh TALVON_BINARY [SECONDS]    (SECONDS counted per run after 3 s, default 10)
#
# talvon plays scene 4 at 960x540 and at 1920x1080, each with an empty cache folder and then with
# the cache that run left (warm); then every stage scene at 960x540 with an empty cache, for the
# peak memory of the worst stage. bench/paced.py counts the pictures the X server receives (X
# DAMAGE), reads the CPU time of the process and of the X server from /proc, and the peak
# resident set (VmHWM). Nothing is pinned to a core. With PACED_JSON=FILE the figures are also
# written there as JSON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
talvon="$(realpath "${1:?usage: bench/paced.sh TALVON_BINARY [SECONDS]}")"
seconds="${2:-10}"
peer=/usr/games/chromium-bsu
busiest=4
stages=(4 6 7 8 9 10 11 12 13 14 17)

for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "paced: $tool is missing (scripts/bootstrap bench installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
  true
}
trap cleanup EXIT

n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "paced: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/home"
export DISPLAY=":$n" HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home"
export XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

probe() { python3 "$here/paced.py" --warmup 3 --seconds "$seconds" --server-pid "$xvfb" "$@"; }

# play W H SCENE: one run of talvon in a W x H window (settings file of its own).
play() {
  printf '{"window.width": %d, "window.height": %d, "window.fullscreen": 0}\n' "$1" "$2" >"$work/settings.json"
  probe -- "$talvon" --scene "$3" --settings-file "$work/settings.json"
}

results=()
for size in 960x540 1920x1080; do
  w=${size%x*} h=${size#*x}
  rm -rf "$XDG_CACHE_HOME"
  empty="$(play "$w" "$h" "$busiest")"
  warm="$(play "$w" "$h" "$busiest")"
  echo "paced: talvon scene $busiest at $size, empty cache: $empty" >&2
  echo "paced: talvon scene $busiest at $size, warm cache: $warm" >&2
  cache=$(du -sb "$XDG_CACHE_HOME" 2>/dev/null | awk '{printf "%.1f", $1 / 1e6}')
  echo "paced: the disk cache after both runs: ${cache:-?} MB" >&2
  results+=("\"talvon_${size}_empty\": $empty" "\"talvon_${size}_warm\": $warm" "\"cache_mb_${size}\": ${cache:-null}")
done

survey=()
for s in "${stages[@]}"; do
  rm -rf "$XDG_CACHE_HOME"
  r="$(play 960 540 "$s")"
  echo "paced: talvon scene $s at 960x540, empty cache: $r" >&2
  survey+=("\"$s\": $r")
done
results+=("\"survey_960x540_empty\": {$(IFS=,; echo "${survey[*]}")}")

if [ ! -x "$peer" ]; then
  echo "paced: chromium-bsu is not installed (bench/startup.sh installs it); the peer is not measured" >&2
else
  r="$(probe --keys Return -- "$peer" --window --vidmode 2)"
  echo "paced: chromium-bsu, its first level at 800x600: $r" >&2
  results+=("\"peer\": $r")
fi

json="{\"seconds\": $seconds, \"busiest_scene\": $busiest, $(IFS=,; echo "${results[*]}")}"
python3 -c 'import json,sys; json.loads(sys.argv[1])' "$json"
if [ -n "${PACED_JSON:-}" ]; then echo "$json" >"$PACED_JSON"; fi
echo "paced: done"
