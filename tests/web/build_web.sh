#!/usr/bin/env bash
# Builds the web preset for the tests that use it (the browser test, the wasm replays), one at a
# time: ctest runs them side by side, and two builds in one folder would trip over each other.
# Usage: tests/web/build_web.sh TEST_NAME   (from the source folder)
# Exit 0 built, 1 the build failed (its log is printed), 77 skipped: something it needs is not
# installed (the reason is printed).
set -uo pipefail
name="${1:-web test}"

skip() {
  echo "$name SKIPPED: $*"
  exit 77
}

command -v node >/dev/null || skip "node is not installed (Debian package nodejs)"
command -v clang++ >/dev/null || skip "clang is not installed (Debian package clang)"
[ -d /usr/include/wasm32-wasi ] || skip "wasi-libc is not installed (Debian package wasi-libc)"
[ -f /usr/lib/wasm32-wasi/libc++.a ] || [ -f /usr/lib/llvm-14/lib/wasm32-wasi/libc++.a ] ||
  skip "libc++ for wasm32 is not installed (Debian packages libc++-14-dev-wasm32, libc++abi-14-dev-wasm32)"

mkdir -p build/web/test-output
log="build/web/test-output/build-$(echo "$name" | tr -c 'A-Za-z0-9_\n' _).log"
(
  flock 9
  if [ ! -f build/web/CMakeCache.txt ]; then
    cmake --preset web >/dev/null || { echo "$name: cmake --preset web failed"; exit 1; }
  fi
  cmake --build --preset web >"$log" 2>&1 ||
    { cat "$log"; echo "$name: the web build failed"; exit 1; }
) 9>build/web/.build-lock
