#!/usr/bin/python3
"""F9 in the window, two builds against each other: what the debugger's code costs a plain run.

Starts the real window of each build under Xvfb (through the GUI tool, as bench/window.py
does), opens each of the six bench/*.vlm, waits until the live check has checked the opened
text and is idle, presses F9 and reads the run's time from the window's run probe. No watch
is set and the speed is full. The builds alternate within each round, the one that goes
first alternating too, so a change of the machine's load falls on both.

    bench/debugger_window.sh --base DIR [--build DIR] [--rounds N] [--runs N] [--gui-tool DIR]

DIR is a build folder with `velmora` in it (the base: a build without the debugger; --build
defaults to build/). Each round starts one window per build and benchmark and presses F9
--runs times in it (default 2); --rounds defaults to 3. It prints the median of each build,
their ratio and the load at the start and the end; OK when the ratio is within 1.05. A
benchmark, not a test: it exits 0 unless it broke itself.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import window  # noqa: E402  (beside this file)

# The live check starts half a second after a text is opened; the window must be idle before F9.
SETTLE_S = 2.5


def cpu_seconds(pid):
    """The CPU time of all the window's threads so far (nanoseconds on a CPU, per thread)."""
    total = 0
    for t in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass            # a thread that ended meanwhile
    return total / 1e9


def worker(task):
    sys.path.insert(0, task["gui_tool"])
    import gui
    w = window.Window(gui, task["velmora"], task["program"], task["tmp"])
    try:
        time.sleep(SETTLE_S)
        runs = []
        for _ in range(task["runs"]):
            before = cpu_seconds(w.pid)
            r = w.run()
            r["cpu_s"] = cpu_seconds(w.pid) - before
            runs.append(r)
        return {"runs": runs}
    finally:
        w.stop()


def run_worker(task):
    r = subprocess.run([sys.executable, os.path.abspath(__file__), "--worker", json.dumps(task)],
                       stdout=subprocess.PIPE, text=True)
    last = r.stdout.strip().splitlines()[-1:] if r.stdout.strip() else []
    if r.returncode != 0 or not last:
        return {"error": f"worker exit {r.returncode}: {(last or ['no output'])[0][:200]}"}
    return json.loads(last[0])


def snapshot(build, into):
    """The window and its language files, copied so a rebuild meanwhile cannot mix builds."""
    os.makedirs(into)
    shutil.copy2(os.path.join(build, "velmora"), os.path.join(into, "velmora"))
    if os.path.isdir(os.path.join(build, "Languages")):
        shutil.copytree(os.path.join(build, "Languages"), os.path.join(into, "Languages"))
    return os.path.join(into, "velmora")


def sources_of(build):
    """The commit the build folder's sources are at (the folder's parent is the checkout)."""
    r = subprocess.run(["git", "-C", os.path.dirname(build), "log", "-1", "--format=%h"],
                       capture_output=True, text=True)
    return r.stdout.strip() or "?"


def table(title, figures):
    print(f"\n{title}, median [s]:")
    print(f"{'benchmark':<13} {'base':>7} {'this':>7} {'ratio':>6}  {'base, every run':<36} {'this, every run'}")
    ratios = []
    for name in window.BENCHMARKS:
        b, t = figures[("base", name)], figures[("this", name)]
        if not b or not t:
            print(f"{name:<13} {'-':>7} {'-':>7} {'-':>6}  no figures")
            continue
        mb, mt = statistics.median(b), statistics.median(t)
        ratios.append(mt / mb)
        print(f"{name:<13} {mb:>7.3f} {mt:>7.3f} {mt / mb:>6.3f}  {' '.join(f'{x:.2f}' for x in b):<36} "
              f"{' '.join(f'{x:.2f}' for x in t)}  {window.verdict(mt / mb <= 1.05)}")
    if ratios:
        print(f"{'all six':<13} {'':>7} {'':>7} {statistics.geometric_mean(ratios):>6.3f}  "
              "(the geometric mean of the ratios)")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--base", help="build folder of the build without the debugger (required)")
    ap.add_argument("--build", default=os.path.join(window.REPO, "build"), help="build folder (default: build)")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--runs", type=int, default=2, help="F9 presses per window")
    ap.add_argument("--gui-tool", default=os.environ.get("GUI_TOOL")
                    or os.path.join(window.REPO, "..", "shared", "tools", "gui"))
    ap.add_argument("--worker", help=argparse.SUPPRESS)
    a = ap.parse_args()
    if a.worker:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        try:
            result = worker(json.loads(a.worker))
        except Exception as e:
            result = {"error": f"{type(e).__name__}: {str(e)[:300]}"}
        print(json.dumps(result))
        return 0

    if not a.base:
        ap.error("--base DIR is required")
    builds = {"base": os.path.abspath(a.base), "this": os.path.abspath(a.build)}
    gui_tool = os.path.abspath(a.gui_tool)
    for path in [os.path.join(b, "velmora") for b in builds.values()] + [os.path.join(gui_tool, "gui.py")]:
        if not os.path.exists(path):
            print(f"bench/debugger_window.py: {path} not found", file=sys.stderr)
            return 2
    tmp = tempfile.mkdtemp(prefix="velmora-debugger-window-")
    try:
        programs = {k: snapshot(b, os.path.join(tmp, k)) for k, b in builds.items()}
        print(f"F9 in the window: base at {sources_of(builds['base'])}, this build at "
              f"{sources_of(builds['this'])}; {a.rounds} rounds, {a.runs} runs a window")
        print(f"start: {window.load()}")
        t0 = time.monotonic()
        times = {(k, n): [] for k in builds for n in window.BENCHMARKS}
        cpus = {(k, n): [] for k in builds for n in window.BENCHMARKS}
        errors = []
        ends = set()
        for rnd in range(a.rounds):
            order = ["base", "this"] if rnd % 2 == 0 else ["this", "base"]
            for name in window.BENCHMARKS:
                for k in order:
                    window.log(f"round {rnd + 1}: {name}, {k}")
                    task = {"gui_tool": gui_tool, "velmora": programs[k], "tmp": tmp, "runs": a.runs,
                            "program": os.path.join(HERE, name + ".vlm")}
                    r = run_worker(task)
                    if "error" in r:
                        errors.append(f"{name} {k}: {r['error']}")
                        continue
                    for x in r["runs"]:
                        if "ms" in x:
                            times[(k, name)].append(x["ms"] / 1000)
                            cpus[(k, name)].append(x["cpu_s"])
                            ends.add(x.get("end"))
                        else:
                            errors.append(f"{name} {k}: {x}")
            print(f"after round {rnd + 1}: {window.load()}")
        table("wall time from the run's start to its end (the window's run probe)", times)
        table("CPU time of the window's threads from F9 to the panels shown (less disturbed by "
              "the load)", cpus)
        print(f"the runs ended: {', '.join(sorted(str(e) for e in ends))}")
        for e in errors:
            print(f"error: {e}")
        print(f"\nend:   {window.load()}   ({(time.monotonic() - t0) / 60:.1f} min)")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
