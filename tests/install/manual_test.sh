#!/usr/bin/env bash
# --help is the manual and the man page is made from it: both name the same options, the man page
# renders without a warning, the help fits a terminal, and every environment variable the code
# reads is in the manual's ENVIRONMENT, with the files it writes in FILES.
# usage: manual_test.sh TALVON MAN_PAGE_GZ SOURCE_DIR
set -euo pipefail
bin=$1 page=$2 src=$3
tmp=$(mktemp -d "${TMPDIR:-/tmp}/talvon-manual-test-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
"$bin" --help >"$tmp/help.txt" || fail "talvon --help"
"$bin" sim --help >"$tmp/sim-help.txt" || fail "talvon sim --help"
cmp -s "$tmp/help.txt" "$tmp/sim-help.txt" || fail "talvon sim --help is not the manual"
for section in NAME SYNOPSIS DESCRIPTION MODES OPTIONS "SIM OPTIONS" FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" "$tmp/help.txt" || fail "--help has no $section section"
done
long=$(awk 'length > 80' "$tmp/help.txt")
[ -z "$long" ] || fail "--help lines wider than 80 columns: $long"
! grep -q -- "--help-man" "$tmp/help.txt" || fail "--help shows the build's own --help-man"

command -v man >/dev/null || fail "man is missing (scripts/bootstrap test installs man-db)"
MANWIDTH=1000 man --warnings -l "$page" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man cannot show $page"
[ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err"; fail "the man page renders with warnings"; }
options() { grep -o -- '--[a-z][a-z-]*' "$1" | sort -u; }
diff <(options "$tmp/help.txt") <(options "$tmp/man.txt") || fail "--help and the man page name different options"

# a section: its lines up to the next heading
section() { awk -v s="$1" '$0 == s { on = 1; next } /^[A-Z]/ { on = 0 } on' "$tmp/help.txt"; }
environment=$(section ENVIRONMENT)
for var in $(grep -rhoE 'getenv\("[A-Za-z_]+"\)' "$src/src" | sed 's/getenv("\(.*\)")/\1/' | sort -u); do
  grep -qw "$var" <<<"$environment" || fail "the code reads \$$var, which the manual's ENVIRONMENT does not mention"
done
files=$(section FILES)
for f in settings.json screenshot- .cache/talvon-fighter share/talvon-fighter/scenes; do
  grep -qF "$f" <<<"$files" || fail "the manual's FILES do not name $f"
done
echo "ok: $(wc -l <"$tmp/help.txt") lines of --help, the same options in the man page"
