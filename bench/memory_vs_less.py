#!/usr/bin/env python3
"""Peak resident memory of the chapter viewer against less on chapters of very long lines, in an
80 x 25 pseudo-terminal (TERM=xterm-256color): 400 lines of 1 MB each, and one line of 200 MB.
Each program opens the chapter, goes to its end and back to its start (End and Home; less: G and
g), and its VmHWM is read from /proc/PID/status before it ends.

  peak resident memory                      aim: no more than less's

usage: memory_vs_less.py BUILD_DIR       (exits 1 when an aim is missed)
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewer_vs_less import KEYS, WORDS, Pty, less, velloma, write_book  # noqa: E402

MB = 1 << 20


def write_long_lines(path, count, width):
    """`count` lines of `width` bytes of words, CR LF after each."""
    words = (" ".join(WORDS) + " ").encode()
    line = (words * (width // len(words) + 1))[:width] + b"\r\n"
    with open(path, "wb") as f:
        for _ in range(count):
            f.write(line)


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def walk(p, end, home):
    for key in (end, home):
        os.write(p.fd, key)
        p.settle(0.5, first=120.0)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    have_less = shutil.which("less") is not None
    work = tempfile.mkdtemp(prefix="memory-bench-")
    missed = []
    print("memory_vs_less: peak resident memory (VmHWM) after End and Home, MB")
    print("  chapter                       velloma      less   ratio   aim")
    try:
        for name, count, width in (("400 lines of 1 MB", 400, MB), ("one line of 200 MB", 1, 200 * MB)):
            write_long_lines(os.path.join(work, "CHAPTER.TXT"), count, width)
            write_book(work, "CHAPTER.TXT")
            p = velloma(build, work)
            walk(p, KEYS["velloma"]["End"], b"\x1b[H")
            ours = peak_kb(p.pid) / 1024
            p.close(b"\x1b\x1b")
            theirs = float("nan")
            if have_less:
                p = less(work, "CHAPTER.TXT")
                walk(p, KEYS["less"]["End"], b"g")
                theirs = peak_kb(p.pid) / 1024
                p.close(b"q")
            ratio = ours / theirs if theirs == theirs and theirs else float("nan")
            ok = not (ratio > 1.0)
            if not ok:
                missed.append(name)
            print("  %-26s %10.1f %9.1f   %5.2f   <= 1.00 %s"
                  % (name, ours, theirs, ratio, "" if ok else "MISSED"))
            os.remove(os.path.join(work, "CHAPTER.TXT"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if missed:
        print("memory_vs_less: missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
