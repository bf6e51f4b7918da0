#!/usr/bin/env bash
# The Debian package: cpack -G DEB in the build folder; its name, control fields and dependencies
# (the packages of every shared library the program links, and the fonts); its files; and the
# game unpacked from it (dpkg-deb -x) checking its scenes and playing its headless demo from an
# unrelated folder with the source and build trees hidden.
# usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR
set -euo pipefail
cpack=$1 build=$(cd "$2" && pwd) src=$(cd "$3" && pwd)
. "$src/tests/install/outside.sh"
for tool in dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap test installs it)"
done

(cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
version=$("$build/talvon" --version | sed -n 's/^Talvon Fighter \([0-9.]*\).*/\1/p')
deb=$tmp/out/talvon-fighter_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp/out"; fail "no $(basename "$deb")"; }
[ "$(dpkg-deb -f "$deb" Package Version Section)" = "Package: talvon-fighter
Version: $version
Section: games" ] || { dpkg-deb -f "$deb"; fail "the package's name, version or section"; }

depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 fonts-dejavu-core; do
  grep -qx "$p" <<<"$depends" || fail "the package does not depend on $p (it depends on: $(echo $depends))"
done
dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin/talvon
# every library the program links comes from a package it depends on
for lib in $(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owners=$(dpkg -S "*/$lib" 2>/dev/null | sed 's|: /.*||' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
  [ -n "$owners" ] || fail "no Debian package holds $lib"
  grep -qxF -f <(echo "$owners") <<<"$depends" || fail "$lib comes from $(echo $owners), which the package does not depend on"
done
for f in usr/bin/talvon usr/share/talvon-fighter/scenes/buildlist.json \
  usr/share/applications/com.talvon.fighter.desktop usr/share/metainfo/com.talvon.fighter.metainfo.xml \
  usr/share/icons/hicolor/256x256/apps/com.talvon.fighter.png usr/share/man/man6/talvon.6.gz \
  usr/share/doc/talvon-fighter/playing.md; do
  [ -e "$tmp/root/$f" ] || fail "the package holds no /$f"
done

cd "$tmp/elsewhere"
outside "$bin" check >"$tmp/check.out" 2>&1 || { cat "$tmp/check.out"; fail "the packaged talvon check"; }
grep -q "^ok $tmp/root/usr/share/talvon-fighter/scenes/00-splash.json$" "$tmp/check.out" || { cat "$tmp/check.out"; fail "the packaged game did not check its own scenes"; }
outside "$bin" --headless --autopilot --minutes 0.2 --shots "$tmp/shots" --shots-scale 0.25 >"$tmp/demo.out" 2>&1 ||
  { cat "$tmp/demo.out"; fail "the packaged game's headless demo"; }
grep -q "^demo: summary: scenes 0 1" "$tmp/demo.out" || { cat "$tmp/demo.out"; fail "the packaged demo did not play from the splash"; }
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) kB) depends on $(dpkg-deb -f "$deb" Depends)"
