#!/usr/bin/env python3
"""Times `velmora-cli grade` on a made-up class as a teacher meets it, copied many times.

The class: 38 submissions of one task ("read n, then n numbers; write their sum and their
largest"), in both vocabularies, some in Windows-1250 with CR LF, with the usual mistakes
(off by one, a debug line, a label, a trailing empty line), two that do not compile, one
with an unclosed bracket that the check lets through, one that loops forever when n is 0,
one that eats memory on the longest input, one that reads a line too many, and copies of one
another. The case file has 9 cases, the longest input 2,000 lines.

    bench/grade_class.py [BUILD_DIR] [--copies N] [--jobs N] [--keep DIR]
                         (defaults: build, 200 copies, 2 jobs)

Grades all copies in one folder (38 * N files) with the CSV, HTML and JUnit reports, and
prints the wall time, the grader's own peak memory (VmHWM of its process, read every 10 ms;
its children are not counted) and the size of each report. A measurement, not a test:
nothing fails on a slow time.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

CORRECT_PSEUDO = """// {who}: součet a největší
začátek
  čti(n);
  součet := 0;
  největší := 0;
  pro i od 1 do n opakuj
  začátek
    čti(x);
    součet := součet + x;
    jestliže (i = 1) or (x > největší) pak
      největší := x;
  konec;
  napiš(součet);
  napiš(největší);
konec
"""

CORRECT_CODE = """{{ {who}: the sum and the largest }}
begin
  read(n);
  sum := 0;
  largest := 0;
  for i := 1 to n do
  begin
    read(x);
    sum := sum + x;
    if (i = 1) or (x > largest) then
      largest := x;
  end;
  write(sum);
  write(largest);
end
"""

# The same as CORRECT_PSEUDO with other names: a copy a teacher would want to notice.
COPY_PSEUDO = """začátek
  čti(pocet);
  s := 0;
  m := 0;
  pro k od 1 do pocet opakuj
  začátek
    čti(cislo);
    s := s + cislo;
    jestliže (k = 1) or (cislo > m) pak
      m := cislo;
  konec;
  napiš(s);
  napiš(m);
konec
"""

OFF_BY_ONE = CORRECT_PSEUDO.replace("pro i od 1 do n opakuj", "pro i od 1 do n - 1 opakuj")
DEBUG_LINE = CORRECT_PSEUDO.replace("    čti(x);\n", "    čti(x);\n    jestliže i = 2 pak napiš('ladím: ', x);\n")
LABEL = CORRECT_PSEUDO.replace("napiš(součet);", "napiš('Součet: ', součet);")
TRAILING_EMPTY = CORRECT_PSEUDO.replace("napiš(největší);", "napiš(největší);\n  napiš('');")
TRAILING_BLANKS = CORRECT_CODE.replace("write(largest);", "write(largest, '  ');")
LARGEST_FROM_ZERO = CORRECT_CODE.replace("(i = 1) or (x > largest)", "x > largest")
BROKEN_1 = "začátek\n  čti(n);\n  napiš(n;\nkonec\n"
BROKEN_2 = "begin\n  read(n);\n  for i := 1 to n do\n    sum := (sum + 1;\nend\n"
BROKEN_3 = "začátek\n  čti(n)\n  napiš(n)\n"
# Waits for n to change in a loop that never changes it: for n = 0 it never stops.
ENDLESS = CORRECT_PSEUDO.replace("  součet := 0;\n", "  součet := 0;\n  dokud n = 0 opakuj\n    součet := součet + 0;\n")
# Keeps a text that doubles with every number: long inputs run out of memory.
HOG = CORRECT_PSEUDO.replace("  součet := 0;\n", "  součet := 0;\n  t := 'x';\n").replace("    čti(x);\n", "    čti(x);\n    jestliže n > 1500 pak dokud true opakuj t := t + t + 'xxxxxxxxxxxxxxxxxxxxxxxx';\n")
GREEDY = CORRECT_PSEUDO.replace("napiš(součet);", "čti(konec_vstupu);\n  napiš(součet);")


def cp1250_crlf(text):
    return text.replace("\n", "\r\n").encode("cp1250")


def class_files():
    """The 38 submissions as (file name, bytes)."""
    files = []
    for k in range(1, 13):
        files.append((f"student{k:02}.vlm", CORRECT_PSEUDO.format(who=f"žák {k}").encode()))
    for k in range(13, 21):
        files.append((f"student{k:02}.vlm", CORRECT_CODE.format(who=f"pupil {k}").encode()))
    for k in range(21, 25):
        files.append((f"student{k:02}.vlm", cp1250_crlf(CORRECT_PSEUDO.format(who=f"žák {k}"))))
    files += [
        ("student25.vlm", COPY_PSEUDO.encode()),
        ("student26.vlm", COPY_PSEUDO.encode()),
        ("student27.vlm", CORRECT_PSEUDO.format(who="žák 1").encode()),
        ("student28.vlm", OFF_BY_ONE.format(who="žák 28").encode()),
        ("student29.vlm", DEBUG_LINE.format(who="žák 29").encode()),
        ("student30.vlm", LABEL.format(who="žák 30").encode()),
        ("student31.vlm", TRAILING_EMPTY.format(who="žák 31").encode()),
        ("student32.vlm", TRAILING_BLANKS.format(who="pupil 32").encode()),
        ("student33.vlm", LARGEST_FROM_ZERO.format(who="pupil 33").encode()),
        ("student34.vlm", BROKEN_1.encode()),
        ("student35.vlm", BROKEN_2.encode()),
        ("student36.vlm", cp1250_crlf(BROKEN_3)),
        ("student37.vlm", ENDLESS.format(who="žák 37").encode()),
        ("student38.vlm", HOG.format(who="žák 38").encode()),
    ]
    files.append(("student39.vlm", GREEDY.format(who="žák 39").encode()))
    # 38 in all: the greedy one replaces the third copy.
    del files[26]
    assert len(files) == 38
    return files


def cases_file():
    """9 cases; the numbers are made the same way every time."""
    sizes = [("no numbers", 0), ("one", 1), ("two", 2), ("three", 3), ("ten", 10),
             ("a hundred", 100), ("five hundred", 500), ("a thousand", 1000), ("two thousand", 2000)]
    out = ["# the sum and the largest of n numbers", "time limit: 1", ""]
    seed = 12345
    for name, n in sizes:
        numbers = []
        for _ in range(n):
            seed = (seed * 1103515245 + 12345) % (1 << 31)
            numbers.append(seed % 2001 - 1000)
        out += [f"=== {name}", "--- input", str(n)] + [str(x) for x in numbers]
        out += ["--- expected", str(sum(numbers)), str(max(numbers) if numbers else 0), ""]
    return "\n".join(out) + "\n"


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--copies", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep", help="leave the class and the reports in this folder")
    args = parser.parse_args()

    cli = pathlib.Path(args.build) / "velmora-cli"
    if not os.access(cli, os.X_OK):
        sys.exit(f"bench/grade_class.py: {cli} not found; build the target velmora-cli first")

    work = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp())
    try:
        folder = work / "class"
        folder.mkdir(parents=True, exist_ok=True)
        files = class_files()
        for copy in range(1, args.copies + 1):
            for name, data in files:
                (folder / f"c{copy:03}_{name}").write_bytes(data)
        (work / "task.tests").write_text(cases_file(), encoding="utf-8")

        reports = {"csv": work / "grades.csv", "html": work / "grades.html", "junit": work / "grades.xml"}
        command = [str(cli), "grade", "--jobs", str(args.jobs)]
        for option, path in reports.items():
            command += [f"--{option}", str(path)]
        command += [str(work / "task.tests"), str(folder)]

        start = time.monotonic()
        with open(work / "summary.txt", "wb") as summary:
            process = subprocess.Popen(command, stdout=summary, stderr=subprocess.PIPE)
            peak = 0
            while process.poll() is None:
                peak = max(peak, peak_kb(process.pid) or 0)
                time.sleep(0.01)
        seconds = time.monotonic() - start
        errors = process.stderr.read().decode(errors="replace")
        if process.returncode != 0:
            sys.exit(f"bench/grade_class.py: grade ended with {process.returncode}\n{errors}")

        last = (work / "summary.txt").read_bytes().decode(errors="replace").strip().splitlines()[-1]
        print(f"{len(files) * args.copies} submissions x 9 cases, --jobs {args.jobs}, {os.cpu_count()} cores")
        print(f"summary: {last}")
        print(f"wall time: {seconds:.1f} s")
        print(f"grader peak memory (own, children not counted): {peak / 1024:.1f} MB")
        for option, path in reports.items():
            print(f"{option} report: {path.stat().st_size / 1024 / 1024:.2f} MB")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
