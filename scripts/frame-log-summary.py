#!/usr/bin/env python3
"""Per-scene summary of an SD_FRAME_LOG file.

Columns of the log: seconds, work ms, presented, scene, step ms, upload+present ms,
and (newer logs) the rest in ms the host planned before the tick (0 none, inf until input).
For each scene the first SETTLE seconds (fade and opening) give only their
worst interval; the rest is summarised: ticks and frames a second, worst intervals, median/p95 of
the game's step and of upload+present. The time a still game rests is not a dropped frame:
intervals that end a rest are left out of the worst intervals.
"""
import statistics
import sys

SETTLE = 2.0


def summarise(path):
    rows = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) in (6, 7):
                rested = float(p[6]) if len(p) == 7 else 0.0
                rows.append((float(p[0]), float(p[1]), int(p[2]), p[3], float(p[4]), float(p[5]), rested))
    scenes = []
    for r in rows:
        if not scenes or scenes[-1][0] != r[3]:
            scenes.append((r[3], []))
        scenes[-1][1].append(r)
    for i, (name, rs) in enumerate(scenes):
        start = rs[0][0]
        # A resting scene logs nothing: it lasts until the next scene's first tick.
        end = scenes[i + 1][1][0][0] if i + 1 < len(scenes) else rows[-1][0]
        opening = [r[0] for r in rs if r[0] < start + SETTLE]
        open_max = max(((b - a) * 1000 for a, b in zip(opening, opening[1:])), default=0.0)
        rs = [r for r in rs if r[0] >= start + SETTLE]
        if len(rs) < 10:
            rested = sum(1 for r in rs if r[6] > 0)
            print(f"{name:14s} resting: {len(rs)} ticks in {max(end - start - SETTLE, 0):5.1f}s logged after the opening "
                  f"({rested} after a rest), presented {sum(r[2] for r in rs)}")
            continue
        t = [r[0] for r in rs]
        iv = sorted((b[0] - a[0]) * 1000 for a, b in zip(rs, rs[1:]) if b[6] == 0)
        if not iv:
            iv = [0.0]
        span = t[-1] - t[0]
        step = [r[4] for r in rs]
        pres = [r[5] for r in rs if r[2]]
        q = lambda v, f: v[min(len(v) - 1, int(f * len(v)))] if v else 0.0
        print(f"{name:14s} {span:5.1f}s ticks/s {(len(rs) - 1) / span:5.1f} presented/s {len(pres) / span:5.1f} "
              f"opening iv max {open_max:5.1f} iv max {iv[-1]:5.1f} >25ms {sum(1 for x in iv if x > 25):3d} "
              f"step med {statistics.median(step):5.2f} p95 {q(sorted(step), .95):5.2f} "
              f"up+pres med {statistics.median(pres) if pres else 0:5.2f} p95 {q(sorted(pres), .95):5.2f}")


for p in sys.argv[1:]:
    print(p)
    summarise(p)
