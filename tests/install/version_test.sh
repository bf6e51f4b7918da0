#!/usr/bin/env bash
# talvon --version names the project's version and the commit the binary was built from (not the
# one of an earlier build): usage version_test.sh TALVON VERSION SOURCE_DIR
set -euo pipefail
bin=$1 version=$2 src=$3
out=$("$bin" --version)
expected="Talvon Fighter $version"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  commit=$(git -C "$src" rev-parse --short=12 HEAD)
  [ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ] || commit="$commit-dirty"
  expected="$expected (commit $commit)"
fi
if [ "$out" != "$expected" ]; then
  echo "talvon --version said \"$out\", expected \"$expected\"" >&2
  exit 1
fi
echo "ok: $out"
