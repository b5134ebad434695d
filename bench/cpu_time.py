#!/usr/bin/python3
"""Runs a command under /usr/bin/time and writes "CPU_SECONDS PEAK_KB" of it to a file: the CPU
time (user + system) to the microsecond, where /usr/bin/time alone gives hundredths and the
short benchmarks take a few hundredths; the peak memory as /usr/bin/time gives it.

    bench/cpu_time.py OUT_FILE COMMAND [ARG ...]

The command is started by posix_spawn, which copies nothing of this process, so the CPU time
is the command's and /usr/bin/time's (a fraction of a millisecond). The command's own exit
status is passed on."""
import os
import sys
import tempfile


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, command = sys.argv[1], sys.argv[2:]
    with tempfile.NamedTemporaryFile("r", prefix="cpu_time.") as peak:
        try:
            pid = os.posix_spawnp("/usr/bin/time", ["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + command,
                                  os.environ)
        except OSError as error:
            print(f"cpu_time.py: /usr/bin/time: {error}", file=sys.stderr)
            return 2
        _, status, usage = os.wait4(pid, 0)
        kilobytes = peak.read().strip().splitlines()
    with open(out, "w") as f:
        f.write(f"{usage.ru_utime + usage.ru_stime:.6f} {kilobytes[-1] if kilobytes else 0}\n")
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == "__main__":
    sys.exit(main())
