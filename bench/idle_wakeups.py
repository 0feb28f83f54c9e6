#!/usr/bin/env python3
"""How often a waiting program wakes up: crvnta at its main menu and at the first pause of a
session, velloma in a chapter, and less on a file as the anchor, each alone on its own 80 x 25
pseudo-terminal (TERM=xterm-256color). The count is the rise of voluntary_ctxt_switches in
/proc/PID/status over ten seconds in which nobody types: every sleep that ends is one.

  wake-ups per second while waiting for a key        aim: under 1 for each program

usage: idle_wakeups.py BUILD_DIR       (exits 1 when an aim is missed)
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewer_vs_less import Pty, write_book, write_chapter  # noqa: E402

SECONDS = 10.0
AIM = 1.0


def voluntary_switches(pid):
    """The sum over the process's threads (a sound thread would count too)."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split()[1])
    return total


def idle_rate(p):
    """Wake-ups per second over SECONDS of waiting; the terminal is drained all the while."""
    before = voluntary_switches(p.pid)
    start = time.monotonic()
    while time.monotonic() - start < SECONDS:
        p.settle(0.5, first=SECONDS - (time.monotonic() - start))
    after = voluntary_switches(p.pid)
    return (after - before) / (time.monotonic() - start)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = tempfile.mkdtemp(prefix="idle-bench-")
    results = []
    try:
        railroad = os.path.join(work, "railroad")
        shutil.copytree(os.path.join(repo, "railroad"), railroad)
        book = os.path.join(work, "book")
        os.makedirs(book)
        write_chapter(os.path.join(book, "CHAPTER.TXT"), 5000)
        write_book(book, "CHAPTER.TXT")

        p = Pty([os.path.join(build, "crvnta")], railroad)
        p.settle(0.5)
        results.append(("crvnta, main menu", idle_rate(p)))
        p.key(b"1", quiet=0.3)
        p.key(b"\r", quiet=0.5)  # the car status file LASTRUN.FIL names; the yard scan's pause
        results.append(("crvnta, session pause", idle_rate(p)))
        p.close(b"\x03")

        p = Pty([os.path.join(build, "velloma")], book)
        p.settle(0.3)
        p.key(b"\r", quiet=0.5)
        results.append(("velloma, chapter", idle_rate(p)))
        p.close(b"\x1b\x1b")

        if shutil.which("less"):
            p = Pty(["less", "CHAPTER.TXT"], book)
            p.settle(0.3)
            results.append(("less (anchor)", idle_rate(p)))
            p.close(b"q")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("idle_wakeups: voluntary context switches per second over %.0f s of waiting"
          " (80 x 25 pty)" % SECONDS)
    missed = []
    for name, rate in results:
        ok = rate < AIM
        if not ok:
            missed.append(name)
        print("  %-24s %8.2f /s   < %.0f %s" % (name, rate, AIM, "" if ok else "MISSED"))
    if missed:
        print("idle_wakeups: missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
