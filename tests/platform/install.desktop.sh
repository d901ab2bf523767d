#!/usr/bin/env bash
# cmake --install into a temporary prefix: programs, menu entry and icons are there, the entry passes
# desktop-file-validate, --help and --version work, and the installed ensen-cli, moved with its prefix,
# reaches the title with text drawn from the prefix's font.
set -u
ensen="$1"
build="$(dirname "$ensen")"
here="$(cd "$(dirname "$0")" && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$@"; exit 1; }

cmake --install "$build" --prefix "$work/P" >"$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "install failed"; }
P="$work/P"
for f in bin/ensen bin/ensen-cli; do [ -x "$P/$f" ] || fail "$f is not installed"; done
[ -f "$P/lib/ensen/libary2xml.so" ] || fail "lib/ensen/libary2xml.so is not installed"
[ -d "$P/share/ensen/resource" ] || fail "share/ensen/resource is not installed"
[ -f "$P/share/ensen/fonts/ipag.ttf" ] || fail "share/ensen/fonts/ipag.ttf does not lead to the font"
entry="$P/share/applications/ensen.desktop"
[ -f "$entry" ] || fail "no menu entry"
desktop-file-validate "$entry" || fail "desktop-file-validate failed"
for line in "Name=沿線箱庭物語" "Exec=ensen" "Icon=ensen" "Categories=Game;Simulation;" "Terminal=false"; do
  grep -qxF "$line" "$entry" || fail "the menu entry lacks $line"
done
grep -q "^Comment=." "$entry" || fail "the menu entry has no comment"
for s in 48 128 256; do
  icon="$P/share/icons/hicolor/${s}x${s}/apps/ensen.png"
  [ -f "$icon" ] || fail "no ${s}x${s} icon"
  [ "$(python3 "$here/window_pixels.py" size "$icon")" = "$s $s" ] || fail "the ${s}x${s} icon has another size"
done

# The prefix moves as a whole: the programs find their files from where they are.
mv "$P" "$work/Q"
Q="$work/Q"
"$Q/bin/ensen" --help >"$work/help.txt" || fail "ensen --help did not exit 0"
grep -q -- "-wW" "$work/help.txt" && grep -q -- "-sPATH" "$work/help.txt" || fail "ensen --help lacks the letters"
"$Q/bin/ensen" --version | grep -qx "ensen [0-9]*\.[0-9]*\.[0-9]*" || fail "ensen --version"
"$Q/bin/ensen-cli" --help >"$work/clihelp.txt" || fail "ensen-cli --help did not exit 0"
for w in "run" "send" "expect PATH OP VALUE" "press KEY" "shot FILE"; do
  grep -qF "$w" "$work/clihelp.txt" || fail "ensen-cli --help lacks $w"
done
"$Q/bin/ensen-cli" --version | grep -qx "ensen-cli [0-9]*\.[0-9]*\.[0-9]*" || fail "ensen-cli --version"
# Only as the whole first argument: elsewhere the letters are the game's own (a bad run exits 2).
"$Q/bin/ensen-cli" run --help 2>/dev/null && fail "ensen-cli run --help ran"

cat >"$work/title.ens" <<'SCRIPT'
wait 300
expect state == 2
shot title.png
dump title.json
SCRIPT
(cd "$work" && "$Q/bin/ensen-cli" run --dir "$work/run" "$work/title.ens") || fail "the installed ensen-cli did not reach the title"
grep -qF "\"font\": \"$Q/bin/../share/ensen/fonts/ipag.ttf\"" "$work/run/title.json" ||
  { grep '"font"' "$work/run/title.json"; fail "the font is not the prefix's"; }
[ "$(python3 "$here/window_pixels.py" size "$work/run/title.png")" = "768 432" ] || fail "the title shot is not 768 × 432"
# The installed XML library is found in the moved prefix: an import of the road sketch works.
mkdir -p "$work/run2"
printf '<a xmlns:gml="g"><gml:posList>35.001 139.001 35.002 139.002</gml:posList></a>\n' >"$work/run2/roads.xml"
cat >"$work/sketch.ens" <<'SCRIPT'
wait 500
press enter
press down
press enter
press enter
press enter
press enter
wait 80
press x
press up
press up
press enter
press up
press up
press enter
press down
press down
press down
press down
press enter
press down
press enter
wait 200
type roads.xml
wait 80
expect msg == "読込完了"
SCRIPT
"$Q/bin/ensen-cli" run --dir "$work/run2" "$work/sketch.ens" || fail "the installed ensen-cli did not find its XML library"
echo "install test passed"
