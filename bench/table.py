#!/usr/bin/env python3
"""Prints the medians of a vestrel-bench JSON result as a Markdown table, then each target
with the ratio measured in that run and whether it is met."""
import json
import re
import subprocess
import sys

IMPLS = ["vestrel", "allegro4", "allegro4_rle", "sdl2", "sdl2_rle", "limit", "visible"]
PEERS = ["allegro4", "allegro4_rle", "sdl2", "sdl2_rle"]
WORKS = ["tiles240", "clipped_puts", "text1000", "clear", "show", "redraw",
         "present", "present_unchanged", "fade_pass", "load_assets"]
TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(path):
    with open(path) as f:
        data = json.load(f)
    medians, errors = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[name] = b["cpu_time"] * TO_US[b["time_unit"]]
        elif b.get("run_type") == "iteration" and name not in medians:
            # A run without repetitions has no aggregates: take its one figure.
            medians.setdefault(name, b["cpu_time"] * TO_US[b["time_unit"]])
    return data["context"], medians, errors


def figure(us):
    if us >= 1000:
        return "%.2f ms" % (us / 1000)
    if us >= 100:
        return "%.0f µs" % us
    if us >= 10:
        return "%.1f µs" % us
    return "%.2f µs" % us


def cpu_model():
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        match = re.search(r"^Model name:\s*(.+)$", out, re.M)
        return match.group(1).strip() if match else "unknown"
    except OSError:
        return "unknown"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: table.py RESULT.json")
    context, medians, errors = load(sys.argv[1])
    print("Machine: %s, %s CPUs at %s MHz; %s; flags %s; content: %s; Google Benchmark library built as %s."
          % (cpu_model(), context.get("num_cpus"), context.get("mhz_per_cpu"),
             context.get("vestrel_compiler", "?"), context.get("vestrel_flags", "?"),
             context.get("vestrel_content", "?"), context.get("library_build_type", "?")))
    print()
    print("Median CPU time per iteration of 5 repetitions; in brackets, vestrel's time divided by that column's.")
    print()
    print("| work | " + " | ".join(IMPLS) + " |")
    print("|---" * (len(IMPLS) + 1) + "|")
    for work in WORKS:
        cells = []
        mine = medians.get(work + "/vestrel")
        present = False
        for impl in IMPLS:
            name = work + "/" + impl
            if name in medians:
                present = True
                text = figure(medians[name])
                if impl != "vestrel" and mine and medians[name] > 0:
                    text += " (%.2f)" % (mine / medians[name])
                cells.append(text)
            elif name in errors:
                present = True
                cells.append("error")
            else:
                cells.append("")
        if present:
            print("| %s | %s |" % (work, " | ".join(cells)))
    # The window host's scaler beside its plain path and the floor of writing its pixels.
    scales = [n[:-len("/vestrel")] for n in list(medians) + list(errors)
              if (n.startswith("scale_") or n.startswith("walk_step")) and n.endswith("/vestrel")]
    if scales:
        print()
        print("| scaler work | vestrel | vestrel_plain | limit |")
        print("|---|---|---|---|")
        for work in scales:
            mine = medians.get(work + "/vestrel")
            cells = []
            for impl in ["vestrel", "vestrel_plain", "limit"]:
                value = medians.get(work + "/" + impl)
                text = figure(value) if value is not None else ("error" if work + "/" + impl in errors else "")
                if impl != "vestrel" and mine and value:
                    text += " (%.2f)" % (mine / value)
                cells.append(text)
            print("| %s | %s |" % (work, " | ".join(cells)))
    if errors:
        print()
        for name, message in errors.items():
            print("- %s: %s" % (name, message))

    def time(name):
        return medians.get(name)

    def fastest(work, impls):
        found = [time(work + "/" + i) for i in impls if time(work + "/" + i)]
        return min(found) if found else None

    targets = [
        ("tiles240/vestrel at most 0.3 of the fastest peer", time("tiles240/vestrel"), fastest("tiles240", PEERS), 0.3),
        ("tiles240/vestrel at most 4 x tiles240/limit", time("tiles240/vestrel"), time("tiles240/limit"), 4.0),
        ("text1000/vestrel at most 0.15 of text1000/allegro4", time("text1000/vestrel"), time("text1000/allegro4"), 0.15),
        ("clipped_puts/vestrel within 8 x clipped_puts/visible", time("clipped_puts/vestrel"), time("clipped_puts/visible"), 8.0),
        ("clear/vestrel within 1.2 of clear/limit", time("clear/vestrel"), time("clear/limit"), 1.2),
        ("show/vestrel within 1.2 of show/limit", time("show/vestrel"), time("show/limit"), 1.2),
        ("redraw/vestrel at most 0.3 of redraw/allegro4", time("redraw/vestrel"), time("redraw/allegro4"), 0.3),
        ("present/vestrel no slower than the faster peer", time("present/vestrel"), fastest("present", ["allegro4", "sdl2"]), 1.0),
        ("scale_whole_1920x1080_4x3/vestrel_plain within 1.5 of its vestrel (SSE2)", time("scale_whole_1920x1080_4x3/vestrel_plain"),
         time("scale_whole_1920x1080_4x3/vestrel"), 1.5),
        ("present_unchanged/vestrel at most 0.1 of present/vestrel", time("present_unchanged/vestrel"), time("present/vestrel"), 0.1),
    ]
    print()
    print("| target | ratio | limit | met |")
    print("|---|---|---|---|")
    for label, mine, other, limit in targets:
        if mine is None or other is None:
            print("| %s | n/a | %.2f | not measured |" % (label, limit))
            continue
        ratio = mine / other
        print("| %s | %.3f | %.2f | %s |" % (label, ratio, limit, "yes" if ratio <= limit else "**no**"))


if __name__ == "__main__":
    main()
