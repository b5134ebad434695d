#!/usr/bin/env python3
"""Times `velmora-cli similar` on a made-up class of many submissions of one task.

The class is grown from the small test class of tests/similarity (one solution, its copies,
and four solutions written independently, in both vocabularies): each submission takes one
of them, renames its variables, and puts a few extra commands of its own (a debug line, a
counter) at random places, so every submission differs from every other and most pairs
share long runs: the comparison has to tile many pairs, which is its worst case, not a class
of unrelated programs.

    bench/similar.py [BUILD_DIR] [--students N] [--jobs N] [--runs N] [--seed N]
                     (defaults: build, 500 students, 2 jobs, 3 runs, seed 1)

Prints the wall and CPU time of each run with its CSV and HTML written, their medians, the
number of pairs listed and the load of the machine. A measurement, not a test: nothing fails on a slow time.
"""

import argparse
import os
import pathlib
import random
import resource
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
BASES = HERE.parent / "tests" / "similarity" / "class"

KEYWORDS = {
    "začátek", "konec", "čti", "napiš", "pro", "od", "do", "opakuj", "jestliže", "pak", "jinak",
    "dokud", "begin", "end", "read", "write", "for", "to", "if", "then", "else", "while", "and",
    "or", "not", "div", "mod", "true", "false",
}
EXTRA_PSEUDO = ["pom{n} := pom{n} + {k};", "napiš('ladění {k}');", "jestliže {k} > 0 pak x{n} := {k};"]
EXTRA_CODE = ["tmp{n} := tmp{n} + {k};", "write('debug {k}');", "if {k} > 0 then y{n} := {k};"]


def student(base: str, rng: random.Random, who: int) -> str:
    names = {}

    def rename(m):
        word = m.group(0)
        if word.lower() in KEYWORDS or word[0].isdigit():
            return word
        return names.setdefault(word, f"v{who}_{len(names)}")

    lines = base.splitlines()
    body = [re.sub(r"[^\W\d]\w*", rename, line) if not line.lstrip().startswith(("//", "{")) else line
            for line in lines]
    extras = EXTRA_CODE if any(line.strip() == "begin" for line in lines) else EXTRA_PSEUDO
    for _ in range(rng.randint(2, 6)):
        at = rng.randint(2, len(body) - 1)
        # Only before a line that starts a command of its own, so the program stays whole.
        if body[at - 1].rstrip().endswith(";"):
            body.insert(at, "  " + rng.choice(extras).format(n=rng.randint(1, 9), k=rng.randint(1, 99)))
    return f"// student {who}\n" + "\n".join(body) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--students", type=int, default=500)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    cli = pathlib.Path(args.build) / "velmora-cli"
    if not cli.exists():
        print(f"bench/similar.py: {cli} not found; build the target velmora-cli first", file=sys.stderr)
        return 2
    bases = [p.read_text(encoding="utf-8") for p in sorted(BASES.glob("*.vlm"))]
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work) / "class"
        folder.mkdir()
        for who in range(args.students):
            (folder / f"student{who:04d}.vlm").write_text(student(rng.choice(bases), rng, who), encoding="utf-8")
        times, cpus = [], []
        for run in range(args.runs):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            done = subprocess.run([str(cli), "similar", "--jobs", str(args.jobs), "--csv", f"{work}/s.csv",
                                   "--html", f"{work}/s.html", str(folder)], capture_output=True, text=True)
            elapsed = time.monotonic() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            if done.returncode != 0:
                print(f"bench/similar.py: similar failed: {done.stderr}", file=sys.stderr)
                return 1
            times.append(elapsed)
            cpus.append(cpu)
            print(f"run {run + 1}: {elapsed:.2f} s wall, {cpu:.2f} s CPU")
        print(done.stdout.splitlines()[-1])
        html = pathlib.Path(work, "s.html").stat().st_size
        print(f"median of {args.runs}: {statistics.median(times):.2f} s wall, {statistics.median(cpus):.2f} s CPU "
              f"for {args.students} submissions ({args.students * (args.students - 1) // 2} pairs) at "
              f"--jobs {args.jobs}; HTML {html / 1e6:.1f} MB")
        # On a busy machine the wall time measures the others; the CPU time, spread over the
        # jobs, is what an idle machine of that many cores would take at best.
        print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    return 0


if __name__ == "__main__":
    sys.exit(main())
