#!/usr/bin/env bash
# Builds the web preset, then checks that the browser's module plays the same game as the native
# build: the committed stage replays (recorded natively) played in the module under Node, and each
# stage scene played to its end by the autopilot in the module and replayed natively. Exit 77
# (skipped) with the reason when node or the wasm toolchain is missing; a skip never counts as a
# pass.
# Usage: tests/web/run_wasm_replays.sh PATH_TO_NATIVE_talvon
set -uo pipefail
cd "$(dirname "$0")/../.."
native="${1:?usage: run_wasm_replays.sh PATH_TO_NATIVE_talvon}"
tests/web/build_web.sh wasm_replays || exit $?
exec node tests/web/wasm_replays.mjs --wasm build/web/talvon.wasm --assets assets/scenes \
  --native "$native" --record 4,6,7,8,9,10,11,12,13,17 --seconds 240 tests/replays/*.jsonl
