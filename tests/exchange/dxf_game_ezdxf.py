#!/usr/bin/python3
"""The game's track files against ezdxf, both ways, through the game's own menus: drawings ezdxf writes are
read by 機能 → その他 → 路線DXF → 読込 into the track they describe, and the file 保存 writes opens in ezdxf
with one LINE per segment on its kind's layer with its class.

Usage: dxf_game_ezdxf.py WORK_DIR   (ENSEN_CLI names the ensen-cli program)
"""
import json
import math
import os
import shutil
import subprocess
import sys

import ezdxf

cli, work = os.environ["ENSEN_CLI"], sys.argv[1]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


# ---- ezdxf → the game ----
# A flat drawing in centimetres: a LINE with our class and a height of its own, a bulged LWPOLYLINE (a
# quarter circle of 100 m and a straight edge) and a LINE on a layer with a long Japanese name.
LONG = "線路の名前がとても長いレイヤー"
doc = ezdxf.new("R2018")
doc.header["$INSUNITS"] = 5
doc.appids.new("ENSEN")
msp = doc.modelspace()
line = msp.add_line((50000, 50000, 500), (150000, 50000, 500), dxfattribs={"layer": "KOUKA"})
line.set_xdata("ENSEN", [(1070, 24)])
msp.add_lwpolyline([(100000, 100000, 0, 0, math.tan(math.radians(22.5))), (110000, 110000), (120000, 110000)],
                   format="xyseb", dxfattribs={"layer": "secchi"})
doc.layers.add(LONG)
msp.add_line((20000, 200000), (20000, 230000), dxfattribs={"layer": LONG})
doc.saveas(os.path.join(work, "flat.dxf"))
# A 3D drawing in metres: a 3D POLYLINE keeps its heights.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 6
msp = doc.modelspace()
msp.add_polyline3d([(500, 1500, -5), (500, 1700, -10), (700, 1900, -15)], dxfattribs={"layer": "Tunnel"})
doc.saveas(os.path.join(work, "raised.dxf"))

DOWN6 = "press down\n" * 6
script = f"""# An empty-land game of 256 × 256 cells of 10 m; 機能 → その他 → 路線DXF.
wait 500
press enter
press down
press down
press enter
press enter
press enter
press enter
wait 80
expect state == 17
press x
press up
press up
press enter
press up
press up
press enter
{DOWN6}press enter
press enter
wait 200
type flat.dxf
wait 80
dump flat.json
press enter
press enter
wait 200
type raised.dxf
wait 80
dump raised.json
press enter
press down
press enter
wait 200
type ours
wait 80
dump saved.json
"""
with open(os.path.join(work, "play.ens"), "w") as f:
    f.write(script)
run = subprocess.run([cli, "run", "--dir", work, os.path.join(work, "play.ens")], capture_output=True, text=True)
check(run.returncode == 0, f"the script ran: {run.stdout}{run.stderr}")


def load(name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)


flat = load("flat.json")
check(flat["msg"] == "読込完了", f"the flat drawing reads: {flat['msg']}")
rails = flat["track"]["rails"]
check(flat["import"]["segments"] == 12 and flat["import"]["skipped"] == 0, f"12 pieces laid: {flat['import']}")
check(len(rails) == 12, f"12 segments, not {len(rails)}")
kouka = [r for r in rails if r["kind"] == 1]
check(len(kouka) == 1 and kouka[0]["class"] == 24 and kouka[0]["f"] == [50, 5000, 5000] and
      kouka[0]["t"] == [50, 5000, 15000], f"the LINE with our class keeps its height: {kouka}")
ground = [r for r in rails if r["kind"] == 0]
check(all(r["class"] == 12 and r["f"][0] == 80 and r["t"][0] == 80 for r in ground),
      "the segments without our class are of class 12 at the ground's 8 m")
longl = [r for r in ground if r["f"][2] == 2000 and r["t"][2] == 2000]
check(len(longl) == 1 and sorted([longl[0]["f"][1], longl[0]["t"][1]]) == [20000, 23000],
      f"the LINE of the long layer is ground track: {longl}")
arc = [r for r in ground if r not in longl]
check(len(arc) == 10, f"9 chords of 10° and the straight edge, not {len(arc)}")
on_circle = all(abs(math.hypot(p[2] - 10000, p[1] - 11000) - 1000) <= 1 for r in arc[:9] for p in (r["f"], r["t"]))
check(on_circle, "the chords' ends lie on the quarter circle around (10000, 11000)")
check(arc[9]["f"][1:] == [11000, 11000] and arc[9]["t"][1:] == [11000, 12000], f"the straight edge: {arc[9]}")

raised = load("raised.json")
tunnel = [r for r in raised["track"]["rails"] if r["kind"] == 3]
check([(r["class"], r["f"], r["t"]) for r in tunnel] ==
      [(12, [-50, 15000, 5000], [-100, 17000, 5000]), (12, [-100, 17000, 5000], [-150, 19000, 7000])],
      f"the 3D polyline keeps its heights as tunnel: {tunnel}")

# ---- the game → ezdxf ----
saved = load("saved.json")
check(saved["msg"] == "保存しました", f"the track was written: {saved['msg']}")
doc = ezdxf.readfile(os.path.join(work, "ours.dxf"))
check(doc.dxfversion == "AC1015" and doc.header.get("$INSUNITS") == 6, "AC1015 in metres")
check(len(doc.audit().errors) == 0, "ezdxf's audit finds no error")
lines = list(doc.modelspace().query("LINE"))
want = saved["track"]["rails"]
check(len(lines) == len(want) == 14, f"one LINE per segment: {len(lines)} for {len(want)}")
layers = ["secchi", "kouka", "horiwari", "tunnel"]
for e, r in zip(lines, want):
    f = tuple(v / 10 for v in (r["f"][2], r["f"][1], r["f"][0]))
    t = tuple(v / 10 for v in (r["t"][2], r["t"][1], r["t"][0]))
    check(e.dxf.layer == layers[r["kind"]], f"segment {r['i']} on {layers[r['kind']]}, not {e.dxf.layer}")
    check(tuple(e.dxf.start) == f and tuple(e.dxf.end) == t, f"segment {r['i']}: {e.dxf.start} {e.dxf.end}")
    check(e.get_xdata("ENSEN") == [(1070, r["class"])], f"segment {r['i']}: class {r['class']}")

if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("ezdxf and the game agree both ways")
