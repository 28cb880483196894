#!/usr/bin/python3
"""The medians of bench/startup.sh's runs: time to the mapped window and resident memory, program against
the bare Qt window. The argument is the file of runs, one line a run: NAME MILLISECONDS KIB."""

import statistics
import sys

lines = [line.split() for line in open(sys.argv[1])]
rows = [r for r in lines if len(r) == 3]
if len(rows) < len(lines):
    print(f"runs that did not map a window: {len(lines) - len(rows)}")


def median(name, column):
    return statistics.median(float(r[column]) for r in rows if r[0] == name)


st, bt, ft = (median(name, 1) for name in ("sandrel", "bare", "fonts"))
sm, bm, fm = (median(name, 2) for name in ("sandrel", "bare", "fonts"))
print(f"runs each:           {sum(1 for r in rows if r[0] == 'bare')}")
print(f"time to mapped (ms): sandrel {st:.1f}  bare {bt:.1f}  ratio {st / bt:.3f}  (goal <= 1.05)")
print(f"resident (KiB):      sandrel {sm:.0f}  bare {bm:.0f}  ratio {sm / bm:.3f}  (goal <= 1.10)")
print(f"bare with the design fonts: {ft:.1f} ms, {fm:.0f} KiB; sandrel / it: time {st / ft:.3f}, memory {sm / fm:.3f}")
