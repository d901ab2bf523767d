#!/usr/bin/env bash
# ensen-cli model and texture without a display: the JSON they print, their exit codes and the PNGs they
# write; and the texture images of the build, which ensen-res draws byte for byte the same every time.
set -u
cli="$1" build="$2" work="$3"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }
# json FILE EXPR: the value of EXPR over the JSON object d (a tuple printed as its items separated by blanks).
json() {
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); v=eval(sys.argv[2]); print(' '.join(map(str, v)) if isinstance(v, tuple) else v)" "$@"
}
png() { python3 - "$1" <<'PY'
import struct, sys, zlib
b = open(sys.argv[1], 'rb').read()
w, h, depth, kind = struct.unpack('>IIBB', b[16:26])
print(w, h, kind)
PY
}

"$cli" model 'm_graTrain[3]' car.png --view side --type 3 --color 0x3366CC --size 320 96 > car.json
check "model exits 0" "[ $? -eq 0 ]"
check "car json" "[ \"\$(json car.json 'd[\"quads\"], d[\"lit\"], d[\"texture\"], d[\"primitives\"], d[\"extent\"][\"z\"]')\" = \"15 9 t_E231.bmp 2 [3, 38]\" ]"
check "renderer is llvmpipe" "json car.json 'd[\"renderer\"]' | grep -q llvmpipe"
check "car png 320 x 96 RGB" "[ \"\$(png car.png)\" = '320 96 2' ]"

"$cli" model m_prSignalW sig.png --view front > sig.json
check "signal colours" "[ \"\$(json sig.json 'd[\"colors\"]')\" = '[2236962, 2236962, 2236962, 2236962, 2236962, 13421772]' ]"
check "default size 256" "[ \"\$(png sig.png)\" = '256 256 2' ]"

"$cli" model 's_3dHouse[5]' house.png --view top > house.json
check "house 5" "[ \"\$(json house.json 'd[\"quads\"], d[\"lit\"], d[\"extent\"][\"z\"], d[\"texture\"]')\" = '36 20 [0, 400] map.bmp' ]"

"$cli" model m_prNothing x.png > /dev/null 2> err.txt
check "unknown name exits 2" "[ $? -eq 2 ]"
check "unknown name says so" "grep -q 'no model named m_prNothing' err.txt"
"$cli" model m_prPier x.png --view back > /dev/null 2>&1
check "bad view exits 2" "[ $? -eq 2 ]"
"$cli" model m_prPier x.png --size 0 5 > /dev/null 2>&1
check "bad size exits 2" "[ $? -eq 2 ]"

"$cli" texture "$build/resource/map.bmp" map.png > map.json
check "texture exits 0" "[ $? -eq 0 ]"
check "atlas texture" "[ \"\$(json map.json 'd[\"width\"], d[\"height\"], d[\"bits\"], d[\"texW\"], d[\"texH\"]')\" = '256 256 24 256 256' ]"
check "texture png RGBA" "[ \"\$(png map.png)\" = '256 256 6' ]"
"$cli" texture "$build/resource/t_205.bmp" t.png > t.json
check "train base" "[ \"\$(json t.json 'd[\"bits\"], d[\"texW\"], d[\"texH\"]')\" = '8 256 64' ]"

head -c 40 "$build/resource/road_h.bmp" > cut.bmp
"$cli" texture cut.bmp out.png > /dev/null 2> err.txt
check "a cut file exits 1" "[ $? -eq 1 ]"
check "a cut file gives the reason" "grep -q 'cut.bmp: not a texture image: shorter than its header' err.txt"
check "nothing written for a refused file" "[ ! -e out.png ]"
"$cli" texture missing.bmp out.png > /dev/null 2> err.txt
check "a missing file exits 1" "[ $? -eq 1 ] && grep -q 'missing.bmp: cannot be read' err.txt"

# The images the build drew are the tool's bytes: another run writes the very same files.
"$build/ensen-res" again > /dev/null 2>&1
check "ensen-res exits 0" "[ $? -eq 0 ]"
for f in "$build"/resource/*.bmp; do
  check "same bytes: ${f##*/}" "cmp -s '$f' 'again/${f##*/}'"
done
check "nine images" "[ \$(ls again | wc -l) -eq 9 ]"
"$build/ensen-res" > /dev/null 2>&1
check "ensen-res without a folder exits 2" "[ $? -eq 2 ]"

[ $fail -eq 0 ] && echo "model and texture: all checks passed"
exit $fail
