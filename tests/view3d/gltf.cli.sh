#!/usr/bin/env bash
# ensen-cli gltf: the scene of a 3D frame of scenario stage 1 (town, starter line, train) written as one glTF 2.0
# file with its buffer embedded; checked with Python's json and base64: the six named meshes, one material of a
# base colour per primitive, accessors that fit their buffer views, positions in metres with +Y up and +Z south.
# Outside a 3D view, gltf is a script error.
set -u
cli="$1" work="$3"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail=0
cat > scene.ens <<'ENS'
seed 1
wait 500
press enter
press enter
wait 4000
press kp1
gltf scene.gltf
ENS
ENSEN_PLUGIN_DIR= "$cli" run scene.ens
[ $? -eq 0 ] || { echo "FAILED: gltf in the flat view exits 0"; fail=1; }
python3 - scene.gltf <<'PY' || fail=1
import base64, json, struct, sys
d = json.load(open(sys.argv[1]))
ok = True
def check(what, cond):
    global ok
    if not cond:
        print("FAILED:", what)
        ok = False
check("glTF 2.0", d["asset"]["version"] == "2.0")
names = [m["name"] for m in d["meshes"]]
check("the six meshes " + str(names), sorted(names) == sorted(["terrain", "roads", "buildings", "platforms", "track", "trains"]))
check("one node per mesh in the scene", len(d["scenes"][0]["nodes"]) == len(names) == len(d["nodes"]))
uri = d["buffers"][0]["uri"]
check("embedded buffer", uri.startswith("data:application/octet-stream;base64,"))
buf = base64.b64decode(uri.split(",", 1)[1])
check("buffer length", len(buf) == d["buffers"][0]["byteLength"])
for m in d["meshes"]:
    for p in m["primitives"]:
        a = d["accessors"][p["attributes"]["POSITION"]]
        v = d["bufferViews"][a["bufferView"]]
        check(m["name"] + " triangles", p["mode"] == 4 and a["count"] % 3 == 0 and a["count"] > 0)
        check(m["name"] + " fits its view", a["count"] * 12 == v["byteLength"] and v["byteOffset"] + v["byteLength"] <= len(buf))
        c = d["materials"][p["material"]]["pbrMetallicRoughness"]["baseColorFactor"]
        check(m["name"] + " base colour", len(c) == 4 and all(0 <= x <= 1 for x in c))
        pts = struct.unpack_from("<%df" % (a["count"] * 3), buf, v["byteOffset"])
        xs, ys, zs = pts[0::3], pts[1::3], pts[2::3]
        check(m["name"] + " min/max", abs(min(xs) - a["min"][0]) < 1e-3 and abs(max(zs) - a["max"][2]) < 1e-3)
        # The starter line lies near the middle of the 2560 m map; heights are a few metres; south is +Z.
        check(m["name"] + " in metres", 0 <= min(xs) and max(xs) <= 2600 and -2600 <= min(zs) and max(zs) <= 0)
        check(m["name"] + " heights", -10 < min(ys) and max(ys) < 60)
terrain = next(m for m in d["meshes"] if m["name"] == "terrain")
colours = [tuple(round(x * 255) for x in d["materials"][p["material"]]["pbrMetallicRoughness"]["baseColorFactor"][:3]) for p in terrain["primitives"]]
check("rice fields and forest among the terrain colours", (0x80, 0xBB, 0x33) in colours and (0x44, 0x99, 0x55) in colours)
sys.exit(0 if ok else 1)
PY
printf 'wait 500\ngltf title.gltf\n' > title.ens
"$cli" run title.ens 2> title.err
[ $? -eq 2 ] && grep -q "no 3D view" title.err || { echo "FAILED: gltf on the title is a script error"; fail=1; }
[ -e title.gltf ] && { echo "FAILED: nothing is written outside a 3D view"; fail=1; }
exit $fail
