#!/usr/bin/python3
"""The run in the window, measured as a student meets it.

Starts the real window (build/velmora) under Xvfb with openbox and the accessibility bridge
on, through the GUI tool (gui.py, default ../shared/tools/gui from the repository root; set
it with --gui-tool or the environment variable GUI_TOOL), opens an algorithm, presses F9 and
reads the window's run probe (VELMORA_RUN_PROBE): the time from the run's start to its end,
the worst lateness of a 10 ms timer on the main thread, the time from Ctrl+F2 to the end,
and the panels' contents at the end. Everything is measured in one invocation, so the ratios
are fair on a noisy shared machine:

  1. the six bench/*.vlm: the window's run time against the wall time of
     `velmora-cli run --trace=/dev/null` (a run that produces every event), median of 3,
     the two alternating; OK when the window takes at most 2x. The panels at the end must
     hold the last value of every variable and element the trace gives; the variables grid
     read over AT-SPI (what a screen reader gets) must equal the panels' dump.
  2. sum_loop: the main thread's lateness during the run, OK when at most 50 ms.
  3. Ctrl+F2 during a long sum_loop: OK when the run ends at most 100 ms after the key.
  4. big outputs (1,000,000 lines; 100,000 elements of a one- and of a two-coordinate array;
     an algorithm of 200,000 lines, 5 MB): the window's memory growth against the bytes it
     was given to show, the run time against the traced CLI run, the lateness, the lines
     the output panel holds.
  5. a screenshot of the window at the end of bubble_sort.

Every benchmark's run also gives the processor time of the window (every thread, from F9 to
the probe's line, read from /proc in steps of 10 ms) and of the plain CLI run: on a loaded
machine the wall times hold the waits for a processor as well.

Every run also records its wall time from sending F9 to seeing the probe's line
("key->end"): the key's way through the X server and anything the window does before its
probe starts the clock are in it, the probe's own figure is not trusted alone.

It is a benchmark, not a test: it prints figures and OK/FAIL per check, and exits 0 unless
it broke itself. The figures of one invocation are of one build: the two programs are
copied before the first run. Repeat it with

    bench/window.sh [--build DIR] [--quick] [--gui-tool DIR] [--screenshot FILE.png]

--quick does one run of each instead of 3 and skips the 5 MB algorithm. Each F9 waits at most
--run-limit seconds (default 60) for the run's end: a key the window never saw ("F9 lost": its
processor time hardly moved) or a run that would not end is reported, stopped with Ctrl+F2,
and the script goes on with the next measurement; a worker that hangs anyway is stopped.
"""

import argparse
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
BENCHMARKS = ["bubble_sort", "matrix2d", "nested_loops", "sieve", "sum_loop", "text_concat",
              "insertion_sort", "binary_search", "palindrome", "gcd"]
RUN_TIMEOUT_S = 600.0           # a CLI run
RUN_LIMIT_S = 60.0              # the wait for one F9's end in the window (--run-limit)
LOST_CPU_SHARE = 0.02           # less of a processor than this while waiting: the key was lost
MAX_VALUE_LENGTH = 255          # the panels cut longer values
MAX_ATSPI_ROWS = 200            # reading a grid over AT-SPI costs about 1 ms a cell


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", file=sys.stderr, flush=True)


# ---------------------------------------------------------------- programs to run

def write_generated(tmp, quick):
    """The long-running and big-output algorithms, written to tmp. Returns {key: (path, what)}."""
    progs = {}

    def put(name, text, what):
        path = os.path.join(tmp, name + ".vlm")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        progs[name] = (path, what)

    with open(os.path.join(HERE, "sum_loop.vlm"), encoding="utf-8") as f:
        sum_loop = f.read()
    long_sum = sum_loop.replace("do 1000000 opakuj", "do 1000000000 opakuj")
    if long_sum == sum_loop:
        raise SystemExit("bench/window.py: sum_loop.vlm no longer has the bound 'do 1000000 opakuj'")
    put("sum_loop_long", long_sum, "sum_loop up to 1,000,000,000")
    put("lines_1m", "začátek\n  pro i od 1 do 1000000 opakuj\n    napiš(i);\nkonec\n",
        "a. writes 1,000,000 lines")
    put("array_1d", "začátek\n  pro i od 1 do 100000 opakuj\n    a[i] := i;\nkonec\n",
        "b. 100,000 elements a[i]")
    put("array_2d", "začátek\n  pro i od 1 do 316 opakuj\n    pro j od 1 do 317 opakuj\n"
        "      m[i, j] := i * j;\nkonec\n", "c. 100,172 elements m[i, j] (316 x 317)")
    if not quick:
        # 200,000 assignments of 25 bytes each ("  v3 := 100021 + 999960;\n"), cycling through
        # ten names: about 5 MB of text whose every line runs once.
        lines = ["začátek"]
        for k in range(200000):
            lines.append(f"  v{k % 10} := {100000 + k * 7 % 900000} + {999999 - k * 13 % 900000};")
        lines.append("konec")
        put("assign_200k", "\n".join(lines) + "\n", "d. 200,000 lines, 5 MB, 10 names")
    return progs


# ---------------------------------------------------------------- the trace and the panels

_ESCAPES = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: _ESCAPES.get(m.group(1), m.group(0)), text)


def panel_cut(text):
    """The panels keep the first 255 UTF-16 units of a value."""
    units = text.encode("utf-16-le")
    if len(units) <= 2 * MAX_VALUE_LENGTH:
        return text
    return units[:2 * MAX_VALUE_LENGTH].decode("utf-16-le", errors="ignore")


def read_trace(path):
    """The last value of every variable and of every element of one or two coordinates, keyed
    by the upper-case name (with the first spelling), and the bytes of the value texts."""
    variables, arrays = {}, {}
    facts = {"var_events": 0, "elem_events": 0, "var_bytes": 0, "elem_bytes": 0, "deep_elems": 0}
    with open(path, encoding="utf-8", errors="surrogateescape", newline="\n") as f:
        for line in f:
            if line.startswith("before\t"):
                continue
            line = line.rstrip("\n")
            if line.startswith("var\t"):
                # var, name, kind, value (its tabs escaped), then the line it was set on
                _, name, _kind, text = line.split("\t")[:4]
                value = unescape(text)
                facts["var_events"] += 1
                facts["var_bytes"] += len(value.encode("utf-8", errors="surrogateescape"))
                key = name.upper()
                spelling = variables[key][0] if key in variables else name
                variables[key] = (spelling, value)
            elif line.startswith("elem\t"):
                _, name, coords, _kind, text = line.split("\t")[:5]
                value = unescape(text)
                facts["elem_events"] += 1
                facts["elem_bytes"] += len(value.encode("utf-8", errors="surrogateescape"))
                c = [int(x) for x in coords.split(",")]
                if len(c) > 2:
                    facts["deep_elems"] += 1
                    continue
                key = name.upper()
                spelling, cells = arrays.setdefault(key, (name, {}))
                cells[(c[0], c[1] if len(c) == 2 else 1)] = value
    return variables, arrays, facts


def read_panels(path):
    """The probe's dump: variables in grid order, elements, the output panel's line count.
    Values are written raw, so a line that starts no record continues the previous value."""
    variables, arrays, output_lines = [], {}, None
    last = None
    with open(path, encoding="utf-8", errors="surrogateescape", newline="\n") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines:
        if line.startswith("var\t"):
            name, value = line[4:].split("\t", 1)
            variables.append([name, value])
            last = variables[-1]
        elif line.startswith("elem\t"):
            name, coords, value = line[5:].split("\t", 2)
            r, c = (int(x) for x in coords.split(","))
            spelling, cells = arrays.setdefault(name.upper(), (name, {}))
            cells[(r, c)] = value
            last = (cells, (r, c))
        elif line.startswith("output-lines\t"):
            output_lines = int(line.split("\t", 1)[1])
            last = None
        elif isinstance(last, list):
            last[1] += "\n" + line
        elif isinstance(last, tuple):
            last[0][last[1]] += "\n" + line
        else:
            raise ValueError(f"{path}: unexpected line {line[:80]!r}")
    return variables, arrays, output_lines


def compare_panels(trace_vars, trace_arrays, panel_vars, panel_arrays):
    """Differences between what the trace says the panels must end with and the dump.
    Returns (list of difference texts, counts)."""
    diffs = []
    seen = set()
    for name, value in panel_vars:
        key = name.upper()
        if key in seen:
            diffs.append(f"variable {name} has two rows")
            continue
        seen.add(key)
        if key not in trace_vars:
            diffs.append(f"variable {name} shown, not in the trace")
            continue
        spelling, want = trace_vars[key]
        if name != spelling:
            diffs.append(f"variable shown as {name}, first spelled {spelling}")
        if value != panel_cut(want):
            diffs.append(f"{name} = {short(value)}, the trace ends with {short(panel_cut(want))}")
    for key, (spelling, _v) in trace_vars.items():
        if key not in seen:
            diffs.append(f"variable {spelling} missing")
    cells_checked = empty = 0
    for key, (spelling, want_cells) in trace_arrays.items():
        shown_name, shown = panel_arrays.get(key, (None, {}))
        if shown_name is not None and shown_name != spelling:
            diffs.append(f"array shown as {shown_name}, first spelled {spelling}")
        for rc, want in want_cells.items():
            want = panel_cut(want)
            if want == "":
                empty += 1          # the dump lists only cells with a text
                continue
            cells_checked += 1
            got = shown.get(rc)
            if got is None:
                diffs.append(f"{spelling}[{rc[0]},{rc[1]}] missing (trace: {short(want)})")
            elif got != want:
                diffs.append(f"{spelling}[{rc[0]},{rc[1]}] = {short(got)}, the trace ends with {short(want)}")
        for rc in shown.keys() - want_cells.keys():
            diffs.append(f"{spelling}[{rc[0]},{rc[1]}] shown, not in the trace")
    for key, (name, _cells) in panel_arrays.items():
        if key not in trace_arrays:
            diffs.append(f"array {name} shown, not in the trace")
    counts = {"vars": len(trace_vars), "elems": cells_checked, "empty_elems": empty}
    return diffs, counts


def short(text, n=40):
    r = repr(text)
    return r if len(r) <= n else r[:n - 4] + "...'"


def traced_cli(cli, program, tmp):
    """One CLI run with the trace to a file: the final values, the output's lines and bytes."""
    base = os.path.join(tmp, os.path.basename(program) + ".cli")
    try:
        with open(base + ".out", "wb") as out:
            r = subprocess.run([cli, "run", f"--trace={base}.trace", program], stdout=out,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT_S * 2)
    except subprocess.TimeoutExpired:
        return None, None, None
    with open(base + ".out", "rb") as f:
        data = f.read()
    out_lines = data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0)
    variables, arrays, facts = read_trace(base + ".trace")
    os.remove(base + ".trace")
    os.remove(base + ".out")
    facts.update(exit=r.returncode, out_lines=out_lines, out_bytes=len(data))
    return variables, arrays, facts


def time_cli(cli, program, traced=True):
    """Wall seconds of one `velmora-cli run --trace=/dev/null` (every event produced), or of
    the plain `velmora-cli run` with `traced=False`."""
    return run_cli(cli, program, traced)[0]


def run_cli(cli, program, traced=True):
    """Wall and CPU seconds (user + system) of one CLI run as time_cli makes it, or Nones."""
    t0 = time.monotonic()
    cpu0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    try:
        r = subprocess.run([cli, "run"] + (["--trace=/dev/null"] if traced else []) + [program],
                           stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return None, None
    seconds = time.monotonic() - t0
    cpu1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (cpu1.ru_utime - cpu0.ru_utime) + (cpu1.ru_stime - cpu0.ru_stime)
    return (seconds, cpu) if r.returncode == 0 else (None, None)


# ---------------------------------------------------------------- the window (in a worker process)

class Window:
    """One program in one GUI session, with the run probe on. Lives in a worker process:
    libatspi connects to one session per process."""

    def __init__(self, gui, velmora, program, tmp):
        self.probe = os.path.join(tmp, "probe-" + os.path.basename(program) + ".txt")
        self.panels = self.probe + ".panels"
        for p in (self.probe, self.panels):
            if os.path.exists(p):
                os.remove(p)
        self.session_dir = tempfile.mkdtemp(prefix="session-", dir=tmp)
        # A stored language, so the window comes up at once instead of with the first-run
        # dialog; the configuration lives in the session, never in the user's home.
        config = os.path.join(self.session_dir, "config")
        os.makedirs(os.path.join(config, "Velmora"))
        with open(os.path.join(config, "Velmora", "Velmora.conf"), "w") as f:
            f.write("[General]\nLanguage=English\n")
        self.s = gui.Session.start([velmora, program], session_dir=self.session_dir, wm="openbox",
                                   extra_env={"VELMORA_RUN_PROBE": self.probe, "XDG_CONFIG_HOME": config},
                                   timeout=60,
                                   lifetime=int(RUN_TIMEOUT_S * 4))
        self.pid = self.s.state["pids"]["app"]
        with open(f"/proc/{self.pid}/comm") as f:
            comm = f.read().strip()
        if not comm.startswith("velmora"):
            raise RuntimeError(f"pid {self.pid} is {comm!r}, not the window")

    def memory(self):
        """VmRSS and VmHWM of the window, in KiB."""
        m = {}
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(("VmRSS:", "VmHWM:")):
                    k, v = line.split(":")
                    m[k] = int(v.split()[0])
        return m

    def settle(self, limit_s=15.0):
        """Waits until the resident size stops moving (the file is loaded and shown)."""
        t_end = time.monotonic() + limit_s
        last = self.memory()["VmRSS"]
        while time.monotonic() < t_end:
            time.sleep(0.5)
            now = self.memory()["VmRSS"]
            if abs(now - last) < 1024:
                return
            last = now

    def cpu(self):
        """CPU seconds (user + system, every thread) the window has used so far."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def _probe_lines(self):
        try:
            with open(self.probe) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def run(self, stop_after_s=None, limit_s=RUN_LIMIT_S):
        """F9, optionally Ctrl+F2 after stop_after_s, then waits for the probe's line, at most
        limit_s seconds after the key (after the Ctrl+F2 when one is sent). Returns the probe's
        figures plus key->end seconds, or {"lost": ...} when the window did no work after the
        key, {"timeout": ...} when the run would not end."""
        before = len(self._probe_lines())
        if os.path.exists(self.panels):
            os.remove(self.panels)
        cpu0 = self.cpu()
        t0 = time.monotonic()
        self.s.key("F9")
        stop_sent = None
        while True:
            lines = self._probe_lines()
            if len(lines) > before:
                t_end = time.monotonic()
                cpu = self.cpu() - cpu0   # before the panels' dump, which follows the line
                break
            now = time.monotonic()
            if stop_after_s is not None and stop_sent is None and now - t0 >= stop_after_s:
                self.s.key("ctrl+F2")
                stop_sent = time.monotonic()
            if now - (stop_sent or t0) > limit_s:
                return self.give_up(limit_s, self.cpu() - cpu0, before)
            if not self.s.alive():
                return {"crashed": f"{self.s.app_exit()}; app.log ends: {self.log_tail()!r}"}
            time.sleep(0.01)
        r = parse_probe_line(lines[before])
        r["key_to_end_s"] = t_end - t0
        r["cpu_s"] = cpu
        if stop_sent is not None:
            r["key_stop_to_end_s"] = t_end - stop_sent
        if not self.wait_for_panels():
            r["no_panels"] = "the panels' dump was not complete within 60 s of the run's end"
        return r

    def give_up(self, limit_s, cpu, before, settle_s=5.0):
        """The wait for one F9 ran out: stops a run that may be going and waits a little for
        its end, so the next run does not take that end's probe line for its own; says what
        happened."""
        self.s.key("ctrl+F2")
        t_end = time.monotonic() + settle_s
        while len(self._probe_lines()) <= before and time.monotonic() < t_end:
            time.sleep(0.05)
        if cpu < max(0.05, LOST_CPU_SHARE * limit_s):   # an idle window uses about 1 ms a second
            return {"lost": f"F9 lost: no run's end and {cpu:.2f} s of processor time within {limit_s:g} s"}
        return {"timeout": f"the run had not ended {limit_s:g} s after the key ({cpu:.2f} s of processor time)"}

    def wait_for_panels(self, limit_s=60.0):
        """The dump is written after the probe's line; it is whole once its last line is the
        output panel's count."""
        t_end = time.monotonic() + limit_s
        while time.monotonic() < t_end:
            try:
                with open(self.panels, "rb") as f:
                    f.seek(0, os.SEEK_END)
                    f.seek(max(0, f.tell() - 200))
                    tail = f.read()
                if re.search(rb"(^|\n)output-lines\t\d+\n$", tail):
                    return True
            except FileNotFoundError:
                pass
            time.sleep(0.02)
        return False

    def log_tail(self):
        try:
            with open(os.path.join(self.session_dir, "app.log"), errors="replace") as f:
                return f.read()[-300:]
        except OSError:
            return ""

    def variables_over_atspi(self):
        return [list(row) for row in self.s.table("grdVariables")]

    def stop(self):
        try:
            self.s.stop()
        finally:
            shutil.rmtree(self.session_dir, ignore_errors=True)


def parse_probe_line(line):
    m = re.fullmatch(r"run ms=(\d+) maxlate=(\d+) stop=(-|\d+) end=(.*)", line.strip())
    if not m:
        return {"bad_probe_line": line}
    return {"ms": int(m.group(1)), "maxlate": int(m.group(2)),
            "stop": None if m.group(3) == "-" else int(m.group(3)), "end": m.group(4)}


def worker(task):
    """Runs one measurement with a window of its own; returns a JSON-able dict."""
    sys.path.insert(0, task["gui_tool"])
    import gui
    w = Window(gui, task["velmora"], task["program"], task["tmp"])
    out = {"pid": w.pid}
    try:
        # A key sent while the window still loads its file may be lost.
        w.settle()
        if task["kind"] == "compare":
            out["window"], out["cli"], out["plain"], out["plain_cpu"] = [], [], [], []
            for i in range(task["runs"]):
                log(f"  {task['name']}: window run {i + 1}")
                out["window"].append(w.run(limit_s=task["run_limit"]))
                log(f"  {task['name']}: CLI run {i + 1}")
                out["cli"].append(time_cli(task["cli"], task["program"]))
                wall, cpu = run_cli(task["cli"], task["program"], traced=False)
                out["plain"].append(wall)
                out["plain_cpu"].append(cpu)
            out["panels"] = w.panels
            if os.path.exists(w.panels):
                with open(w.panels, encoding="utf-8", errors="replace") as f:
                    rows = sum(1 for line in f if line.startswith("var\t"))
                out["atspi_rows"] = rows
                if rows <= MAX_ATSPI_ROWS:
                    try:
                        out["atspi"] = w.variables_over_atspi()
                    except Exception as e:        # a busy or hung window answers nothing
                        out["atspi"] = [["no answer over AT-SPI", str(e)[:200]]]
            if task.get("screenshot"):
                out["screenshot"] = w.s.screenshot(task["screenshot"])
        elif task["kind"] == "stop":
            out["window"] = [w.run(stop_after_s=task["stop_after_s"], limit_s=task["run_limit"])]
        elif task["kind"] == "memory":
            out["mem_before"] = w.memory()
            out["window"] = [w.run(limit_s=task["run_limit"])]
            out["mem_after"] = w.memory()
            out["panels"] = w.panels
    finally:
        w.stop()
    return out


def worker_limit(task):
    """The longest a worker may take: starting the session, then for each run the wait for
    F9's end and its panels and the CLI runs beside it (which have limits of their own)."""
    runs = task.get("runs", 1)
    return 120 + runs * (task["run_limit"] + 60 + 2 * RUN_TIMEOUT_S) + (RUN_TIMEOUT_S if task["kind"] == "compare" else 0)


def run_worker(task):
    """The worker in a process of its own; its progress goes to our stderr. A worker that
    outlives its limit is asked to stop (it then stops its session) and killed if it will not."""
    p = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--worker", json.dumps(task)],
                         stdout=subprocess.PIPE, text=True)
    try:
        stdout, _ = p.communicate(timeout=worker_limit(task))
    except subprocess.TimeoutExpired:
        p.terminate()
        try:
            p.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
        return {"error": f"worker stopped after {worker_limit(task):g} s"}
    last = stdout.strip().splitlines()[-1:] if stdout.strip() else []
    if p.returncode != 0 or not last:
        return {"error": f"worker exit {p.returncode}: {(last or ['no output'])[0][:200]}"}
    return json.loads(last[0])


# ---------------------------------------------------------------- sections

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def verdict(ok):
    return "OK" if ok else "FAIL"


def fmt(v, pattern=".3f"):
    return "-" if v is None else format(v, pattern)


def window_failure(runs):
    for r in runs:
        for k in ("lost", "timeout", "crashed", "bad_probe_line", "no_panels"):
            if k in r:
                return f"{k}: {r[k]}"
    return None


def section_benchmarks(cfg):
    print("\n== 1. The benchmarks: window (probe) against `velmora-cli run --trace=/dev/null` and against "
          f"the plain `velmora-cli run`, median of {cfg.runs} ==")
    print(f"{'benchmark':<14} {'window s':>9} {'key->end s':>10} {'CLI s':>8} {'ratio':>6} {'plain s':>8} "
          f"{'ratio':>6} {'maxlate ms':>10}  check")
    results = {}
    panel_notes = []
    cpu_rows = []
    for name in BENCHMARKS:
        program = os.path.join(HERE, name + ".vlm")
        log(f"{name}: window and CLI")
        task = dict(cfg.task_base, kind="compare", name=name, program=program, runs=cfg.runs,
                    screenshot=cfg.screenshot if name == "bubble_sort" else None)
        r = run_worker(task)
        results[name] = r
        if "error" in r:
            print(f"{name:<13} {'-':>9} {'-':>10} {'-':>8} {'-':>6} {'-':>10}  FAIL ({r['error']})")
            continue
        bad = window_failure(r["window"])
        win = median([x.get("ms") / 1000 if "ms" in x else None for x in r["window"]])
        k2e = median([x.get("key_to_end_s") for x in r["window"]])
        cli = median(r["cli"])
        plain = median(r["plain"])
        late = [x.get("maxlate") for x in r["window"] if "maxlate" in x]
        ratio = win / cli if win is not None and cli else None
        plain_ratio = win / plain if win is not None and plain else None
        ok = bad is None and ratio is not None and ratio <= 2.0
        plain_ok = bad is None and plain_ratio is not None and plain_ratio <= 3.0
        note = f" ({bad})" if bad else ("" if cli is not None and plain is not None else " (CLI run failed)")
        print(f"{name:<14} {fmt(win):>9} {fmt(k2e):>10} {fmt(cli):>8} {fmt(ratio, '.2f'):>6} {fmt(plain):>8} "
              f"{fmt(plain_ratio, '.2f'):>6} {'/'.join(str(x) for x in late) or '-':>10}  "
              f"{verdict(ok)} window <= 2 x traced CLI, {verdict(plain_ok)} window <= 3 x plain CLI{note}")
        panel_notes.append((name, program, r))
        wcpu = median([x.get("cpu_s") for x in r["window"]])
        pcpu = median(r.get("plain_cpu", []))
        cpu_rows.append((name, wcpu, pcpu, wcpu / pcpu if wcpu is not None and pcpu else None))

    # On a loaded machine the wall times above also hold the waits for a processor, which the
    # window with its two busy threads meets more often than the CLI with one; the processor
    # time each took tells the work apart from the waiting.
    print("\n-- CPU seconds (user + system): the window's every thread from F9 to the run's end, and the "
          "plain CLI run --")
    print(f"{'benchmark':<14} {'window':>8} {'plain':>8} {'ratio':>6}")
    for name, wcpu, pcpu, ratio in cpu_rows:
        print(f"{name:<14} {fmt(wcpu, '.2f'):>8} {fmt(pcpu, '.2f'):>8} {fmt(ratio, '.2f'):>6}")

    print("\n-- Panels at the end against the trace's last values (and the variables grid over AT-SPI) --")
    for name, program, r in panel_notes:
        log(f"{name}: traced CLI run for the final values")
        print("\n".join(panel_check(name, program, r, cfg)[0]))
    return results


def panel_check(name, program, r, cfg):
    """Compares the window's panels at the end with a traced CLI run. Returns the report's
    lines (the first carries OK/FAIL) and the trace's facts."""
    tvars, tarrays, facts = traced_cli(cfg.cli, program, cfg.tmp)
    if facts is None:
        return [f"{name:<13} FAIL the traced CLI run did not finish"], None
    try:
        pvars, parrays, out_lines = read_panels(r["panels"])
    except (OSError, ValueError) as e:
        return [f"{name:<13} FAIL panels dump unreadable: {e}"], facts
    diffs, counts = compare_panels(tvars, tarrays, pvars, parrays)
    if facts["exit"] != 0:
        diffs.insert(0, f"the traced CLI run ended with exit status {facts['exit']}")
    if out_lines != facts["out_lines"]:
        diffs.insert(0, f"output panel holds {out_lines} lines, the CLI wrote {facts['out_lines']}")
    extra = f", {counts['empty_elems']} empty elements not listed" if counts["empty_elems"] else ""
    deep = f", {facts['deep_elems']} events of 3+ coordinates not shown" if facts["deep_elems"] else ""
    lines = [f"{name:<13} {verdict(not diffs)} panels: {counts['vars']} variables, {counts['elems']} elements, "
             f"{out_lines} output lines{extra}{deep}"]
    lines += [f"{'':<13}   {d}" for d in diffs[:5]]
    if len(diffs) > 5:
        lines.append(f"{'':<13}   ... {len(diffs) - 5} more differences")
    if "atspi" in r:
        same = r["atspi"] == [list(v) for v in pvars]
        lines.append(f"{'':<13} {verdict(same)} variables grid over AT-SPI equals the dump: {len(r['atspi'])} rows"
                     + ("" if same else f"; first rows {r['atspi'][:3]} vs dump {pvars[:3]}"))
    elif "atspi_rows" in r:
        lines.append(f"{'':<13} (variables grid over AT-SPI skipped: {r['atspi_rows']} rows)")
    return lines, facts


def section_lateness(results):
    print("\n== 2. Main thread during sum_loop (10 ms timer's worst lateness) ==")
    r = results.get("sum_loop", {})
    late = [x["maxlate"] for x in r.get("window", []) if "maxlate" in x]
    if not late:
        print(f"sum_loop      FAIL no probe figures ({r.get('error') or window_failure(r.get('window', []))})")
        return
    m = median(late)
    print(f"sum_loop      maxlate per run {', '.join(str(x) for x in late)} ms, median {m:g} ms  "
          f"{verdict(m <= 50)} median <= 50 ms")


def section_stop(cfg):
    print("\n== 3. Ctrl+F2 during a long run (sum_loop to 1,000,000,000, key after 1.5 s) ==")
    program = cfg.programs["sum_loop_long"][0]
    log("sum_loop_long: F9, Ctrl+F2 after 1.5 s")
    r = run_worker(dict(cfg.task_base, kind="stop", name="sum_loop_long", program=program, stop_after_s=1.5))
    if "error" in r:
        print(f"FAIL {r['error']}")
        return
    x = r["window"][0]
    bad = window_failure(r["window"])
    if bad:
        print(f"FAIL {bad}")
        return
    stop = x.get("stop")
    ok = stop is not None and stop <= 100
    print(f"run {x['ms']} ms, ended '{x['end']}', probe stop->end {fmt(stop, 'd')} ms, "
          f"key sent->end seen {x.get('key_stop_to_end_s', 0) * 1000:.0f} ms, maxlate {x['maxlate']} ms  "
          f"{verdict(ok)} stop <= 100 ms")


def section_memory(cfg):
    print("\n== 4. Big outputs: memory growth, run time against the traced CLI run, lateness ==")
    print("   (MiB; 'shown' is what the window was handed: written lines with their line ends, else")
    print("    the value texts of the elements, else of the variables, as the trace gives them)")
    keys = ["lines_1m", "array_1d", "array_2d"] + ([] if cfg.quick else ["assign_200k"])
    print(f"{'case':<40} {'RSS at F9':>9} {'growth':>7} {'HWM gr.':>7} {'shown':>6} {'limit':>6} "
          f"{'window s':>9} {'key->end s':>10} {'CLI s':>7} {'ratio':>6} {'maxlate':>8} {'lines':>8}")
    checks = []
    for key in keys:
        program, what = cfg.programs[key]
        log(f"{key}: window (memory)")
        r = run_worker(dict(cfg.task_base, kind="memory", name=key, program=program))
        if "error" in r:
            print(f"{what:<40} FAIL {r['error']}")
            continue
        log(f"{key}: CLI")
        cli = median([time_cli(cfg.cli, program) for _ in range(cfg.runs)])
        log(f"{key}: traced CLI run for the final values")
        panel_lines, facts = panel_check(key, program, r, cfg)
        x = r["window"][0]
        bad = window_failure(r["window"])
        growth = (r["mem_after"]["VmRSS"] - r["mem_before"]["VmRSS"]) / 1024
        hwm = (r["mem_after"]["VmHWM"] - r["mem_before"]["VmHWM"]) / 1024
        shown, kind = shown_bytes(facts)
        shown_mib = shown / 2 ** 20
        limit = 3 * shown_mib + 50
        win = x["ms"] / 1000 if "ms" in x else None
        ratio = win / cli if win is not None and cli else None
        try:
            out_lines = read_panels(r["panels"])[2]
        except (OSError, ValueError):
            out_lines = None
        print(f"{what:<40} {r['mem_before']['VmRSS'] / 1024:>9.0f} {growth:>7.0f} {hwm:>7.0f} "
              f"{shown_mib:>6.1f} {limit:>6.0f} {fmt(win):>9} {fmt(x.get('key_to_end_s')):>10} "
              f"{fmt(cli):>7} {fmt(ratio, '.2f'):>6} {fmt(x.get('maxlate'), 'd'):>6}ms {fmt(out_lines, 'd'):>8}")
        checks.append(f"{what}: {verdict(bad is None and growth <= limit)} RSS growth {growth:.0f} MiB "
                      f"<= 3 x {shown_mib:.1f} MiB ({kind}) + 50 MiB" + (f" ({bad})" if bad else ""))
        if key == "lines_1m":
            written = facts["out_lines"] if facts else None
            checks.append(f"{what}: {verdict(out_lines is not None and out_lines == written)} output panel "
                          f"holds {fmt(out_lines, 'd')} lines, {fmt(written, 'd')} written")
        if key == "assign_200k":
            checks.append(f"{what}: {verdict(ratio is not None and ratio <= 2.0)} window "
                          f"{fmt(win)} s <= 2 x CLI {fmt(cli)} s")
            k2e = x.get("key_to_end_s")
            checks.append(f"{what}: {verdict(k2e is not None and cli is not None and k2e <= 2 * cli)} "
                          f"key->end {fmt(k2e)} s <= 2 x CLI {fmt(cli)} s")
        checks.append(f"{what}: " + panel_lines[0].split(None, 1)[1])
        checks.extend("    " + line.strip() for line in panel_lines[1:])
    print()
    for c in checks:
        print(c)


def shown_bytes(facts):
    """What the window was handed to show, by the kind of the case's output."""
    if not facts:
        return 0, "unknown"
    if facts["out_lines"]:
        return facts["out_bytes"], "written lines"
    if facts["elem_events"]:
        return facts["elem_bytes"], "element texts"
    return facts["var_bytes"], "variable texts"


# ---------------------------------------------------------------- main

def snapshot_build(build, into):
    """Copies the two programs (and the language files they look for beside them), so a
    rebuild in the folder during the measurement cannot mix two builds."""
    os.makedirs(into)
    for name in ("velmora", "velmora-cli"):
        shutil.copy2(os.path.join(build, name), os.path.join(into, name))
    if os.path.isdir(os.path.join(build, "Languages")):
        shutil.copytree(os.path.join(build, "Languages"), os.path.join(into, "Languages"))
    return os.path.join(into, "velmora"), os.path.join(into, "velmora-cli")


def source_state():
    r = subprocess.run(["git", "-C", REPO, "log", "-1", "--format=%h"], capture_output=True, text=True)
    d = subprocess.run(["git", "-C", REPO, "status", "--short", "--untracked-files=no"],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return "not a git checkout"
    changed = len(d.stdout.splitlines())
    return f"sources at {r.stdout.strip()}" + (f" + {changed} changed files" if changed else "")


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(REPO, "build"), help="build folder (default: build)")
    ap.add_argument("--quick", action="store_true", help="one run each instead of 3; skip the 5 MB algorithm")
    ap.add_argument("--gui-tool", default=os.environ.get("GUI_TOOL") or os.path.join(REPO, "..", "shared", "tools", "gui"),
                    help="folder of gui.py (default: $GUI_TOOL or ../shared/tools/gui from the repository)")
    ap.add_argument("--screenshot", default=os.path.join(tempfile.gettempdir(), "velmora-window-bubble_sort.png"),
                    help="where the screenshot at the end of bubble_sort goes")
    ap.add_argument("--run-limit", type=float, default=RUN_LIMIT_S,
                    help=f"seconds to wait for one F9's end (default {RUN_LIMIT_S:g})")
    ap.add_argument("--worker", help=argparse.SUPPRESS)
    a = ap.parse_args()
    if a.worker:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))   # so the session is stopped
        try:
            result = worker(json.loads(a.worker))
        except Exception as e:
            result = {"error": f"{type(e).__name__}: {str(e)[:300]}"}
        print(json.dumps(result))
        return 0

    build = os.path.abspath(a.build)
    velmora, cli = os.path.join(build, "velmora"), os.path.join(build, "velmora-cli")
    gui_tool = os.path.abspath(a.gui_tool)
    for path in (velmora, cli, os.path.join(gui_tool, "gui.py")):
        if not os.path.exists(path):
            print(f"bench/window.py: {path} not found", file=sys.stderr)
            return 2
    tmp = tempfile.mkdtemp(prefix="velmora-window-")
    built = time.strftime("%H:%M:%S", time.localtime(os.stat(velmora).st_mtime))
    velmora, cli = snapshot_build(build, os.path.join(tmp, "bin"))
    cfg = argparse.Namespace(cli=cli, tmp=tmp, quick=a.quick, runs=1 if a.quick else 3,
                             screenshot=os.path.abspath(a.screenshot))
    cfg.task_base = {"gui_tool": gui_tool, "velmora": velmora, "cli": cli, "tmp": tmp, "run_limit": a.run_limit}
    t0 = time.monotonic()
    try:
        cfg.programs = write_generated(tmp, a.quick)
        # The build folder as given relative to the repository, so the printout names no machine.
        shown = os.path.relpath(build, REPO) if os.path.abspath(build).startswith(REPO + os.sep) else build
        print(f"Velmora in the window: {shown}/velmora, built {built}, {source_state()}"
              + ("  (--quick)" if a.quick else ""))
        print(f"start: {load()}")
        results = section_benchmarks(cfg)
        section_lateness(results)
        section_stop(cfg)
        section_memory(cfg)
        shot = results.get("bubble_sort", {}).get("screenshot")
        print(f"\n== 5. Screenshot at the end of bubble_sort: {shot or 'not taken'} ==")
        print(f"\nend:   {load()}   ({(time.monotonic() - t0) / 60:.1f} min)")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
