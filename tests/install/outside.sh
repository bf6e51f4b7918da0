# Shared by the install and package tests: a temporary folder removed at exit, fail, and outside,
# which runs a command from an unrelated folder with the source and build trees out of sight
# (where user namespaces allow it) and a home of its own. Needs $src and $build.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/talvon-install-test-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/elsewhere" "$tmp/home"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CACHE_HOME=$tmp/home/cache
unset TALVON_DATA_DIR DISPLAY WAYLAND_DISPLAY
# a sanitizer suppressions file of the source tree (the CI's asan run) stays readable once hidden
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
  cp "${BASH_REMATCH[1]}" "$tmp/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$tmp/lsan.supp}
fi
hidden=no
if unshare --user --map-root-user --mount true 2>/dev/null; then hidden=yes; fi
[ "$hidden" = yes ] || echo "note: no user namespaces here; the source and build trees stay visible"
outside() {
  if [ "$hidden" = yes ]; then
    unshare --user --map-root-user --mount bash -c \
      'mount -t tmpfs none "$0" && { [ -d "$1" ] && [ "${1#"$0"/}" = "$1" ] && mount -t tmpfs none "$1" || true; } && shift && exec "$@"' \
      "$src" "$build" "$@"
  else
    "$@"
  fi
}
