#!/usr/bin/env python3
"""Markdown tables from the benchmark's JSON output of the default build and
of the scalar-only build. Benchmark names are "section/row@implementation";
ratios are taken between implementations of the same run only."""
import argparse
import json
import platform
from collections import OrderedDict


def load(path):
    with open(path) as f:
        data = json.load(f)
    rows = OrderedDict()
    # With repetitions a benchmark's fastest run stands for it (the "min"
    # statistic; the median where an older run has none); single runs as they are.
    rank = {}
    # Registration order, also when repetitions ran randomly interleaved.
    benchmarks = sorted(data["benchmarks"], key=lambda b: b.get("family_index", 0))
    for b in benchmarks:
        kind = b.get("aggregate_name", "") if b.get("run_type") == "aggregate" else "run"
        if kind not in ("run", "median", "min"):
            continue
        level = {"run": 0, "median": 1, "min": 2}[kind]
        key = b.get("run_name", b["name"])
        if rank.get(key, -1) > level:
            continue
        rank[key] = level
        if "error_occurred" in b and b["error_occurred"]:
            raise SystemExit(f"benchmark failed: {b['name']}")
        name = b.get("run_name", b["name"])
        section_row, impl = name.rsplit("@", 1) if "@" in name else (name, "nepdi")
        section, row = section_row.split("/", 1)
        ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        rows.setdefault(section, OrderedDict()).setdefault(row, {})[impl] = (ns, b)
    return data["context"], rows


def mbps(entry):
    ns, b = entry
    return b["msg_bytes"] / ns * 1e3


def ns_per_call(entry):
    ns, b = entry
    return ns / b.get("calls", 1)


def fmt(x):
    return f"{x:,.0f}" if x >= 100 else f"{x:.1f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("default")
    ap.add_argument("scalar")
    ap.add_argument("--command", default="scripts/bench.sh")
    a = ap.parse_args()
    ctx, dflt = load(a.default)
    _, scal = load(a.scalar)
    out = []
    out.append("# Performance\n")
    out.append(f"Produced by `{a.command.strip()}` on {ctx.get('host_name', platform.node())}: "
               f"{ctx.get('num_cpus')} CPUs at {ctx.get('mhz_per_cpu')} MHz, one core, one code word per call. "
               "MB/s are message bytes (k per code word). Every ratio compares two figures of one run: "
               "the default build (vector kernels chosen at load time) and the scalar-only build "
               "(-DNEPDI_SCALAR_ONLY=ON) each ran libfec alongside. Every decode is checked to restore "
               "the code word.\n")
    out.append("## Reed-Solomon codec against Debian's libfec\n")
    out.append("| operation | libfec MB/s | nepdi MB/s | × libfec | scalar-only: libfec MB/s | nepdi MB/s | × libfec |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    for row, impls in dflt.get("rs", {}).items():
        simpl = scal.get("rs", {}).get(row, {})
        for impl in [i for i in impls if i != "libfec"]:
            label = row if impl == "nepdi" else f"{row}, {impl}"
            cells = [label]
            for table in (impls, simpl):
                if impl in table and "libfec" in table:
                    ours, theirs = mbps(table[impl]), mbps(table["libfec"])
                    cells += [fmt(theirs), fmt(ours), f"{ours / theirs:.1f}"]
                else:
                    cells += ["", "", ""]
            out.append("| " + " | ".join(cells) + " |")
    out.append("\n## Codec kernels, default build: bound variant against the scalar one\n")
    out.append("| kernel | scalar ns | bound ns | × scalar |")
    out.append("|---|---:|---:|---:|")
    for row, impls in dflt.get("kernel", {}).items():
        s, v = ns_per_call(impls["scalar"]), ns_per_call(impls["selected"])
        out.append(f"| {row} | {fmt(s)} | {fmt(v)} | {s / v:.1f} |")
    out.append("\n## Field and polynomial operations (no vector variant)\n")
    out.append("| operation | default build ns/call | scalar-only build ns/call |")
    out.append("|---|---:|---:|")
    for row, impls in dflt.get("op", {}).items():
        d = ns_per_call(impls["nepdi"])
        s = scal.get("op", {}).get(row, {}).get("nepdi")
        out.append(f"| {row} | {fmt(d)} | {fmt(ns_per_call(s)) if s else ''} |")
    print("\n".join(out))


main()
