#!/usr/bin/env python3
"""Instructions per call of a paint function, counted with valgrind's callgrind.

Usage: bench/callgrind_paint.py BENCH_PROGRAM BENCH_FILTER FUNCTION [MIN_TIME]

Runs the benchmark program under callgrind (only the cases matching BENCH_FILTER) and prints the
instructions of one call of FUNCTION (a substring of the demangled name), leaving out the glyph
rendering of a cold cache (FontFile::render, GlyphCache::set). Instruction counts do not depend on the
load of the machine, unlike the benchmark's clock times.
"""
import os
import re
import subprocess
import sys
import tempfile


def parse(path):
    """Returns {name: [calls, inclusive Ir]} summed over every call site."""
    names = {}  # compressed id -> name
    totals = {}
    cfn = None
    pending = None  # calls count of the last calls= line
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
            if m:
                kind, ident, name = m.groups()
                if name:
                    names[ident] = name
                if kind == "cfn":
                    cfn = names.get(ident)
                continue
            if line.startswith("calls="):
                pending = int(line[6:].split()[0])
                continue
            if pending is not None:
                parts = line.split()
                ir = int(parts[1]) if len(parts) > 1 else 0
                t = totals.setdefault(cfn, [0, 0])
                t[0] += pending
                t[1] += ir
                pending = None
    return totals


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    prog, flt, fn = sys.argv[1:4]
    min_time = sys.argv[4] if len(sys.argv) > 4 else "0.5"
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--compress-strings=yes", "--callgrind-out-file=" + out,
                        prog, "--benchmark_filter=" + flt, "--benchmark_min_time=" + min_time],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        totals = parse(out)
    def pick(sub):
        calls = ir = 0
        for name, (c, i) in totals.items():
            if name and sub in name:
                calls += c
                ir += i
        return calls, ir
    calls, ir = pick(fn)
    if calls == 0:
        print("no calls of " + fn, file=sys.stderr)
        return 1
    cold = pick("FontFile::render")[1] + pick("GlyphCache::set")[1]
    print(f"{flt}\t{fn}\tcalls={calls}\tIr/call={(ir - cold) // calls}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
