#!/usr/bin/env bash
# Builds the web preset and runs the browser test against it. Exit 77 (skipped) with the reason
# when something it needs is not installed; a skip never counts as a pass.
set -uo pipefail
cd "$(dirname "$0")/../.."
replay_tool="${1:?usage: run_browser_test.sh PATH_TO_tv_web_replay}"

skip() {
  echo "web_browser_test SKIPPED: $*"
  exit 77
}

command -v node >/dev/null || skip "node is not installed (Debian package nodejs)"
chromium="${TALVON_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
[ -n "$chromium" ] || skip "chromium is not on PATH (Debian package chromium; or set TALVON_CHROMIUM)"
[ -f tests/web/node_modules/playwright-core/package.json ] ||
  skip "playwright-core is not installed in tests/web/node_modules (run: npm ci --prefix tests/web)"
command -v clang++ >/dev/null || skip "clang is not installed (Debian package clang)"
[ -d /usr/include/wasm32-wasi ] || skip "wasi-libc is not installed (Debian package wasi-libc)"
[ -f /usr/lib/wasm32-wasi/libc++.a ] || [ -f /usr/lib/llvm-14/lib/wasm32-wasi/libc++.a ] ||
  skip "libc++ for wasm32 is not installed (Debian packages libc++-14-dev-wasm32, libc++abi-14-dev-wasm32)"

if [ ! -f build/web/CMakeCache.txt ]; then
  cmake --preset web >/dev/null || { echo "web_browser_test: cmake --preset web failed"; exit 1; }
fi
mkdir -p build/web/test-output
cmake --build --preset web >build/web/test-output/build.log 2>&1 ||
  { cat build/web/test-output/build.log; echo "web_browser_test: the web build failed"; exit 1; }

exec node tests/web/browser_test.mjs --web build/web --fixtures tests/web/fixtures \
  --replay-tool "$replay_tool" --chromium "$chromium" --out build/web/test-output --assets assets/scenes
