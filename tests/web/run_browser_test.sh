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
tests/web/build_web.sh web_browser_test || exit $?

exec node tests/web/browser_test.mjs --web build/web --fixtures tests/web/fixtures \
  --replay-tool "$replay_tool" --chromium "$chromium" --out build/web/test-output --assets assets/scenes
