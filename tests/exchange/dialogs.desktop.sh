#!/usr/bin/env bash
# Choosing files in the real window. Without a dialog program the path entry (a text entry line) reads an
# elevation file and then saves the map under a typed name; with a zenity on PATH (a stand-in that notes its
# arguments and answers at once) the game runs it beside itself, with an argument vector, for the same two
# steps. The saved files carry the origin the read file gave the map, so each import really ran; a game that
# hung after the entry or the dialog (the tick handed back twice) would write nothing.
set -u
ensen="$1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "$@"; cat "$work/err.txt" 2>/dev/null; exit 1; }

# A 2 × 2 elevation file whose lower corner (35.25 N 138.5 E) becomes the map's origin.
cat >"$work/e.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Dataset xmlns="http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema" xmlns:gml="http://www.opengis.net/gml/3.2">
<DEM><coverage><gml:boundedBy><gml:Envelope srsName="fguuid:jgd2011.bl"><gml:lowerCorner>35.25 138.5</gml:lowerCorner>
<gml:upperCorner>35.2501 138.5001</gml:upperCorner></gml:Envelope></gml:boundedBy>
<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low><gml:high>1 1</gml:high>
</gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain>
<gml:rangeSet><gml:DataBlock><gml:tupleList>地表面,10.0 地表面,11.0 地表面,12.0 地表面,13.0</gml:tupleList>
</gml:DataBlock></gml:rangeSet></coverage></DEM></Dataset>
XML

# start PATH: the game with that PATH; sets pid and id.
start() {
  PATH="$1" "$ensen" -w768 -h432 2>"$work/err.txt" &
  pid=$!
  id=""
  for _ in $(seq 1 600); do
    id="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || fail "ensen ended before its window appeared"
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window"
  sleep 2  # the title menu
}
# keys K…: one keystroke each, held 100 ms (the game reads its keys once a frame).
keys() {
  for k in "$@"; do
    xdotool keydown --window "$id" "$k"
    sleep 0.1
    xdotool keyup --window "$id" "$k"
    sleep 0.2
  done
}
# text T: typed key by key into the entry line, then Return.
text() {
  local s="$1" i c
  for ((i = 0; i < ${#s}; i++)); do
    c="${s:$i:1}"
    case "$c" in .) c=period ;; /) c=slash ;; esac
    keys "$c"
  done
  keys Return
}
until_file() {
  for _ in $(seq 1 600); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# A free game, then 機能 → その他 → 地形XML.
to_xml_menu() {
  keys Return Down Return Return Return Return
  sleep 1
  keys x Up Up Return Up Up Return Down Down Down Down Down Return
}

# 1. No dialog program: the path entry.
mkdir -p "$work/nothing"
start "$work/nothing"
to_xml_menu
keys Return
sleep 1
text e.xml
sleep 1
keys Return Down Return
sleep 1
text first
until_file "$work/first.xml" || fail "the path entry's save wrote nothing"
grep -q "<gml:lowerCorner>35.2500000 138.5000000</gml:lowerCorner>" "$work/first.xml" ||
  fail "the saved map has not the origin of the file read"
kill -9 "$pid"
pid=""

# 2. A zenity on PATH: opened with the filter and several files allowed, then as a save dialog.
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<SH
#!/bin/sh
n=\$(ls "$work"/args-* 2>/dev/null | wc -l)
for a in "\$@"; do echo "\$a"; done >"$work/args-\$n"
case " \$* " in *" --save "*) echo "$work/second" ;; *) echo "$work/e.xml" ;; esac
SH
chmod +x "$work/bin/zenity"
start "$work/bin:/usr/bin:/bin"
to_xml_menu
keys Return
sleep 1
keys Return Down Return
until_file "$work/second.xml" || fail "the dialog's save wrote nothing"
grep -q "<gml:lowerCorner>35.2500000 138.5000000</gml:lowerCorner>" "$work/second.xml" ||
  fail "the saved map has not the origin of the file the dialog chose"
grep -qxF -- "--file-filter=XMLファイル | *.xml *.zip" "$work/args-0" || { cat "$work/args-0"; fail "no XML filter"; }
grep -qxF -- "--multiple" "$work/args-0" || fail "the open dialog does not allow several files"
grep -qxF -- "--save" "$work/args-1" || { cat "$work/args-1"; fail "the second dialog is no save dialog"; }
echo "dialogs test passed"
