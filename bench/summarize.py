#!/usr/bin/env python3
"""Medians over the items of each group of a benchmark's JSON output.

Usage: bench/summarize.py out.json [more.json...]
A group is the benchmark name without its last "/<n>" part; each item's
figure is its median over the repetitions (or its single time)."""
import json
import re
import statistics
import sys
from collections import defaultdict

groups = defaultdict(list)
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            print("error:", b["name"], b.get("error_message", ""), file=sys.stderr)
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/repeats:\d+.*$", "", b.get("run_name", b["name"]))
        group = name.rsplit("/", 1)[0] if "/" in name else name
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        groups[group].append(b["real_time"] * scale)
for group, times in groups.items():
    print(f"{group:40s} items {len(times):3d}  median {statistics.median(times):12.1f} ns"
          f"  max {max(times):12.1f} ns")
