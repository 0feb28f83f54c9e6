#!/usr/bin/env python3
"""The chapter viewer's search against its own End, on chapters of 1,000,000 and 10,000,000
lines of manual-like prose, in an 80 x 25 pseudo-terminal (TERM=xterm-256color). A search walks
the whole chapter as End does; a text found nowhere makes it walk to the end. less's search over
its G on the same file is shown beside it as the anchor.

  search time / End time                    aim: at most 1.5

The search text starts with "the", so its first letters match all the time, as they would in a
real manual. Times are from the key to the settled screen, medians of 3.

usage: search_vs_end.py BUILD_DIR       (exits 1 when an aim is missed)
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewer_vs_less import KEYS, Pty, less, velloma, write_book, write_chapter  # noqa: E402

ESC = b"\x1b"
TEXT = b"the yard zebra"  # found nowhere
AIM = 1.5
RUNS = 3


def settled(p, data):
    """Seconds from typing `data` to the last byte of the screen it brings, however long the
    program computes before it draws."""
    sent = time.monotonic()
    os.write(p.fd, data)
    last = p.settle(0.5, first=120.0)
    return last - sent if last else float("nan")


def until(p, data, marker):
    """Seconds from typing `data` until the terminal has received `marker`."""
    sent = time.monotonic()
    os.write(p.fd, data)
    seen = b""
    while marker not in seen:
        try:
            chunk = os.read(p.fd, 65536)
        except OSError:
            return float("nan")
        if not chunk:
            return float("nan")
        seen = seen[-len(marker):] + chunk
    return time.monotonic() - sent


def velloma_times(build, folder):
    p = velloma(build, folder)
    end = settled(p, KEYS["velloma"]["End"])
    p.key(b"s", quiet=0.5)  # the search reloads from the top, then asks
    for ch in TEXT:
        p.key(bytes([ch]), quiet=0.02)
    search = until(p, b"\r", b"Nothing found.")
    p.settle(0.3)
    p.close(b" " + ESC + ESC)
    return end, search


def less_times(folder):
    p = less(folder, "CHAPTER.TXT")
    end = settled(p, KEYS["less"]["End"])
    p.key(b"g", quiet=0.3)
    p.key(b"/", quiet=0.1)
    for ch in TEXT:
        p.key(bytes([ch]), quiet=0.02)
    search = until(p, b"\r", b"Pattern not found")
    p.settle(0.3)
    p.close(b"q")
    return end, search


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    have_less = shutil.which("less") is not None
    work = tempfile.mkdtemp(prefix="search-bench-")
    missed = []
    print("search_vs_end: 80 x 25 pty, key to settled screen, median of %d, ms" % RUNS)
    print("  chapter            velloma End  search   ratio  aim     less G  search   ratio")
    try:
        for lines in (1000000, 10000000):
            folder = os.path.join(work, str(lines))
            os.makedirs(folder)
            write_chapter(os.path.join(folder, "CHAPTER.TXT"), lines)
            write_book(folder, "CHAPTER.TXT")
            ours = [velloma_times(build, folder) for _ in range(RUNS)]
            end = statistics.median(t[0] for t in ours)
            search = statistics.median(t[1] for t in ours)
            ratio = search / end if end else float("inf")
            ok = ratio <= AIM
            if not ok:
                missed.append("search on %d lines" % lines)
            anchor = ""
            if have_less:
                theirs = [less_times(folder) for _ in range(RUNS)]
                l_end = statistics.median(t[0] for t in theirs)
                l_search = statistics.median(t[1] for t in theirs)
                anchor = "%9.0f %8.0f %7.2f" % (l_end * 1000, l_search * 1000,
                                                l_search / l_end if l_end else float("inf"))
            print("  %10d lines %10.0f %7.0f %7.2f  <= %.1f %s%s"
                  % (lines, end * 1000, search * 1000, ratio, AIM, anchor,
                     "" if ok else "   MISSED"))
            shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if missed:
        print("search_vs_end: missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
