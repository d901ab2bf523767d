#!/usr/bin/python3
"""libary2dxf against ezdxf, both ways: our files open in ezdxf with the same lines, layers and classes,
and drawings ezdxf writes read into the segments they describe.

Usage: dxf_ezdxf.py DXF_PROBE SCRATCH_DIR
"""
import math
import os
import subprocess
import sys

import ezdxf

probe, scratch = sys.argv[1], sys.argv[2]
os.makedirs(scratch, exist_ok=True)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def read(path):
    """Segments of a file as our reader gives them: (layer bytes, [fz, fy, fx, tz, ty, tx, class])."""
    out = subprocess.run([probe, "read", path], check=True, capture_output=True, text=True).stdout.split("\n")
    head = out[0].split()
    if head[0] != "ok":
        return None
    segs = []
    for line in out[1:1 + int(head[1])]:
        f = line.split()
        segs.append((b"" if f[0] == "-" else bytes.fromhex(f[0]), [int(v) for v in f[1:]]))
    return segs


# ---- ours → ezdxf ----
ours = [("secchi", [0, 0, 0, 1005, -3, 7], 12), ("kouka", [-5, 10, 100, 200000, 300, 120], 24),
        ("horiwari", [1, 2, 3, -4, -5, -6], 4), ("tunnel", [123456, -654321, -32768, 7, 8, 32767], 8)]
path = os.path.join(scratch, "ours.dxf")
text = "".join(f"{l} {' '.join(map(str, v))} {c}\n" for l, v, c in ours)
res = subprocess.run([probe, "write", path], input=text, check=True, capture_output=True, text=True).stdout
check(res.strip() == "1", "ary2dxf wrote the file")
doc = ezdxf.readfile(path)
check(doc.dxfversion == "AC1015", f"version AC1015, not {doc.dxfversion}")
check(doc.header.get("$INSUNITS") == 6, "units metres")
names = {layer.dxf.name for layer in doc.layers}
check({"secchi", "kouka", "horiwari", "tunnel"} <= names, f"the four layers in the table: {sorted(names)}")
lines = list(doc.modelspace().query("LINE"))
check(len(lines) == len(ours), f"{len(ours)} LINEs, not {len(lines)}")
for e, (layer, v, cls) in zip(lines, ours):
    check(e.dxf.layer == layer, f"layer {layer}")
    want_s = tuple(x / 10 for x in v[:3])
    want_e = tuple(x / 10 for x in v[3:])
    check(tuple(e.dxf.start) == want_s and tuple(e.dxf.end) == want_e, f"{layer}: {e.dxf.start} {e.dxf.end}")
    check(e.get_xdata("ENSEN") == [(1070, cls)], f"{layer}: class {cls} as ENSEN XDATA")
auditor = doc.audit()
check(len(auditor.errors) == 0, f"ezdxf's audit finds no error: {[x.message for x in auditor.errors]}")

# ---- ezdxf → ours ----
LONG = "線路の名前がとても長いレイヤー"  # 15 characters, 30 bytes in CP932
for version in ("R2000", "R2018"):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 5  # centimetres
    doc.appids.new("ENSEN")
    msp = doc.modelspace()
    line = msp.add_line((100, 200, 0), (1100, 200, 0), dxfattribs={"layer": "KOUKA"})
    line.set_xdata("ENSEN", [(1070, 24)])
    # A bulge of tan(90° / 4): a quarter circle of radius 1000 cm from (0, 0) to (1000, 1000), 9 chords.
    msp.add_lwpolyline([(0, 0, 0, 0, math.tan(math.radians(22.5))), (1000, 1000), (2000, 1000)],
                       format="xyseb", dxfattribs={"layer": "secchi"})
    msp.add_polyline3d([(0, 0, 100), (0, 500, 200), (300, 900, 300)], dxfattribs={"layer": "Tunnel"})
    doc.layers.add(LONG)
    msp.add_line((0, 0), (0, 990), dxfattribs={"layer": LONG})
    blk = doc.blocks.new("B")
    blk.add_line((0, 0), (5, 5))
    msp.add_circle((0, 0), 50)
    path = os.path.join(scratch, f"ezdxf_{version}.dxf")
    doc.saveas(path)
    segs = read(path)
    check(segs is not None, f"{version}: the ezdxf file imports")
    if segs is None:
        continue
    by = {}
    for layer, v in segs:
        by.setdefault(layer, []).append(v)
    check(by.get(b"KOUKA") == [[0, 20, 10, 0, 20, 110, 24]], f"{version}: the LINE in metres × 10 with its class")
    arc = by.get(b"secchi", [])
    check(len(arc) == 9 + 1, f"{version}: 9 chords and a straight edge, not {len(arc)}")
    if len(arc) == 10:
        check(arc[0][1:3] == [0, 0] and arc[8][4:6] == [100, 100], f"{version}: the arc ends where it should")
        check(arc[9] == [0, 100, 100, 0, 100, 200, 0], f"{version}: the straight edge {arc[9]}")
        mid = arc[4]  # ends on the point at 50° of the quarter circle around (0, 1000) cm
        want = [round(1000 * math.cos(math.radians(-90 + 50)) / 10), round((1000 + 1000 * math.sin(math.radians(-90 + 50))) / 10)]
        check([mid[5], mid[4]] == want, f"{version}: chord 5 ends at {want}, not {[mid[5], mid[4]]}")
    check(by.get(b"Tunnel") == [[10, 0, 0, 20, 50, 0, 0], [20, 50, 0, 30, 90, 30, 0]],
          f"{version}: the 3D polyline keeps its heights: {by.get(b'Tunnel')}")
    long_cp932 = LONG.encode("cp932")
    cut = long_cp932[:14]
    check(cut in by, f"{version}: the long layer cut to 14 bytes at a character boundary: {list(by)}")
    check(len(segs) == 1 + 10 + 2 + 1, f"{version}: no segment of the block or the circle ({len(segs)})")

if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("ezdxf agrees both ways")
