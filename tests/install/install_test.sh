#!/usr/bin/env bash
# The installed game runs on its own: `cmake --install` into a temporary prefix that already holds
# other programs' files, the prefix moved elsewhere, then the installed talvon run from an
# unrelated folder with the source and build trees hidden (check, sim, the headless demo, a
# window under Xvfb), the TALVON_DATA_DIR override and a program without its data.
# usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$(cd "$2" && pwd) src=$(cd "$3" && pwd)
. "$src/tests/install/outside.sh"

prefix=$tmp/prefix
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo other >"$prefix/bin/other-game"
echo other >"$prefix/share/applications/other.desktop"
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install failed"; }
[ "$(cat "$prefix/bin/other-game")" = other ] && [ -f "$prefix/share/applications/other.desktop" ] ||
  fail "the install removed or changed another program's files"
[ -x "$prefix/bin/talvon" ] || fail "no bin/talvon"
diff -r "$src/assets/scenes" "$prefix/share/talvon-fighter/scenes" || fail "the installed scenes differ from the source tree's"
[ -f "$prefix/share/doc/talvon-fighter/playing.md" ] && [ -f "$prefix/share/doc/talvon-fighter/images/stage1.png" ] ||
  fail "no share/doc/talvon-fighter/ with how to play and its pictures"
scenes=$(grep -o '"[0-9][0-9]-[a-z0-9-]*\.json"' "$src/assets/scenes/buildlist.json" | wc -l)

# the desktop's files: a valid menu entry that starts the installed program with an installed icon,
# the icon at the usual sizes, valid metainfo naming this version and pictures that exist
id=com.talvon.fighter
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap test installs it)"
done
entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx "Exec=talvon" "$entry" && grep -qx "Icon=$id" "$entry" && grep -qx "Categories=Game;ActionGame;" "$entry" ||
  fail "the menu entry does not start talvon with its icon in Game;ActionGame"
for size in 48 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$png" ] || fail "no $size px icon"
  # PNG: the signature, then IHDR's width and height as 32-bit big-endian numbers
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$(head -c 4 "$png" | od -An -c | tr -d ' ')" = "211PNG" ] && [ "$w" = "$size" ] && [ "$h" = "$size" ] ||
    fail "the $size px icon is not a $size x $size PNG (${w}x$h)"
done
meta=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --pedantic "$meta" >"$tmp/appstream.out" 2>&1 || { cat "$tmp/appstream.out"; fail "appstreamcli validate"; }
version=$("$prefix/bin/talvon" --version | sed -n 's/^Talvon Fighter \([0-9.]*\).*/\1/p')
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$meta" || fail "the metainfo's release is not version $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "the metainfo does not name the menu entry"
shots=$(grep -o '<image>[^<]*</image>' "$meta" | sed 's|.*/\([^/<]*\)</image>|\1|')
[ -n "$shots" ] || fail "no screenshots in the metainfo"
for shot in $shots; do
  [ -f "$src/docs/images/$shot" ] || fail "the metainfo shows $shot, which docs/images does not hold"
done

man -l --warnings "$prefix/share/man/man6/talvon.6.gz" 2>&1 >/dev/null | grep . && fail "the installed man page renders with warnings"
MANPATH=$prefix/share/man man -w talvon >/dev/null || fail "man does not find talvon(6) in the prefix"

# the whole installation moved: the program finds its data relative to itself
mv "$prefix" "$tmp/moved"
prefix=$tmp/moved
data=$prefix/share/talvon-fighter
before=$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)
cd "$tmp/elsewhere"

outside "$prefix/bin/talvon" check >"$tmp/check.out" 2>&1 || { cat "$tmp/check.out"; fail "talvon check"; }
[ "$(grep -c "^ok $data/scenes/" "$tmp/check.out")" = "$scenes" ] && [ "$(wc -l <"$tmp/check.out")" = "$scenes" ] ||
  { cat "$tmp/check.out"; fail "talvon check did not check the $scenes installed scenes alone"; }

outside "$prefix/bin/talvon" sim --scene 4 --frames 30 >"$tmp/sim.out" 2>"$tmp/sim.err" || { cat "$tmp/sim.err"; fail "talvon sim"; }
grep -q '^{"frame":30,.*"scene":4,' "$tmp/sim.out" || { head -c 300 "$tmp/sim.out"; fail "talvon sim did not run scene 4 for 30 frames"; }

outside "$prefix/bin/talvon" --headless --autopilot --minutes 0.2 --shots "$tmp/shots" --shots-scale 0.25 \
  >"$tmp/demo.out" 2>&1 || { cat "$tmp/demo.out"; fail "the headless demo"; }
grep -q "^demo: summary: scenes 0 1" "$tmp/demo.out" || { cat "$tmp/demo.out"; fail "the demo did not play from the splash"; }
ls "$tmp/shots"/*.png >/dev/null 2>&1 || fail "the demo saved no pictures"

if command -v xvfb-run >/dev/null; then
  outside xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy "$prefix/bin/talvon" \
    --scene 2 --frames 20 --screenshot "$tmp/window.png" >"$tmp/window.out" 2>&1 ||
    { cat "$tmp/window.out"; fail "the window"; }
  grep -q "window" "$tmp/window.out" && [ -s "$tmp/window.png" ] || { cat "$tmp/window.out"; fail "no window, or no picture of it"; }
else
  echo "note: no xvfb-run; the window is not tried"
fi

# TALVON_DATA_DIR picks another data folder, and says so when it holds none
mkdir -p "$tmp/mydata/scenes"
cp "$data/scenes/00-splash.json" "$tmp/mydata/scenes/"
echo '{"scenes": ["00-splash.json"]}' >"$tmp/mydata/scenes/buildlist.json"
TALVON_DATA_DIR=$tmp/mydata outside "$prefix/bin/talvon" check >"$tmp/own.out" 2>&1 || { cat "$tmp/own.out"; fail "check with TALVON_DATA_DIR"; }
[ "$(cat "$tmp/own.out")" = "ok $tmp/mydata/scenes/00-splash.json" ] || { cat "$tmp/own.out"; fail "TALVON_DATA_DIR was not used"; }
status=0
TALVON_DATA_DIR=$tmp/nowhere outside "$prefix/bin/talvon" check >"$tmp/nowhere.out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "TALVON_DATA_DIR is $tmp/nowhere, which holds no scenes/buildlist.json" "$tmp/nowhere.out" ||
  { cat "$tmp/nowhere.out"; fail "a TALVON_DATA_DIR without scenes was not refused in one line"; }

# a program copied away from its data says where it looked
if [ "$hidden" = yes ]; then
  mkdir -p "$tmp/lone/bin"
  cp "$prefix/bin/talvon" "$tmp/lone/bin/"
  status=0
  outside "$tmp/lone/bin/talvon" sim --scene 0 --frames 1 >"$tmp/lone.out" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "cannot find the game's data (scenes/buildlist.json) in $tmp/lone/share/talvon-fighter or $src/assets" "$tmp/lone.out" ||
    { cat "$tmp/lone.out"; fail "a program without its data did not say where it looked"; }
fi

after=$(cd "$prefix" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "running the game changed its installed files"
echo "ok: installed, moved and run from $tmp/elsewhere (source and build trees hidden: $hidden)"
