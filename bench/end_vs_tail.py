#!/usr/bin/env python3
"""The chapter viewer's End and its search against the commands that read the same file fastest,
on chapters of 1,000,000 and 10,000,000 lines of manual-like prose (from the page cache):

  End, key to settled screen / `tail -n 25` of the same file, whole process   aim: at most 3
  search for a word on the last line, Enter to the hit screen / `wc -l`        aim: at most 1.5

velloma runs in an 80 x 25 pseudo-terminal (TERM=xterm-256color); a time is from the byte of the
key written to the terminal to the last byte of the screen it brings. tail and wc are timed from
their start to their end by hyperfine (no shell), or by this script without it. Program and
anchor run pinned to the same core (BENCH_CORE, default the last one); medians.

After End the viewer counts the chapter's lines (the buffer's places depend on them) while its
screen is shown; "End, then the next key" is from End to the screen of an Up typed as soon as
End's screen has come, so that cost shows too (no aim).

usage: end_vs_tail.py BUILD_DIR       (exits 1 when an aim is missed)
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewer_vs_less import KEYS, velloma, write_book, write_chapter  # noqa: E402

ESC = b"\x1b"
WORD = b"junction"  # the last line's word, found nowhere else
RUNS = 9
END_AIM = 3.0
SEARCH_AIM = 1.5


def core():
    return os.environ.get("BENCH_CORE", str(os.cpu_count() - 1))


def pinned_velloma(build, folder):
    return velloma(build, folder, ["taskset", "-c", core()])


def settled(p, data, quiet=0.3):
    """Seconds from typing `data` to the last byte of the screen it brings."""
    sent = time.monotonic()
    os.write(p.fd, data)
    last = p.settle(quiet, first=120.0)
    return last - sent if last else float("nan")


def anchor_ms(argv, cwd):
    """The median run time of a command, in ms."""
    if shutil.which("hyperfine"):
        out = os.path.join(cwd, "hyperfine.json")
        subprocess.run(["hyperfine", "-N", "--warmup", "5", "--runs", "41", "--export-json", out,
                        "taskset -c %s %s" % (core(), " ".join(argv))],
                       cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            return json.load(f)["results"][0]["median"] * 1000
    times = []
    for _ in range(41):
        start = time.monotonic()
        subprocess.run(["taskset", "-c", core()] + argv, cwd=cwd, check=True,
                       stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return statistics.median(times) * 1000


def end_times(build, folder):
    end, then_up = [], []
    for _ in range(RUNS):
        p = pinned_velloma(build, folder)
        end.append(settled(p, KEYS["velloma"]["End"]))
        p.close(ESC + ESC)
        p = pinned_velloma(build, folder)
        sent = time.monotonic()
        os.write(p.fd, KEYS["velloma"]["End"])
        p.settle(0.01, first=120.0)  # End's screen; then Up at once
        os.write(p.fd, b"\x1b[A")
        last = p.settle(0.3, first=120.0)
        then_up.append(last - sent if last else float("nan"))
        p.close(ESC + ESC)
    return statistics.median(end) * 1000, statistics.median(then_up) * 1000


def search_time(build, folder):
    times = []
    for _ in range(RUNS):
        p = pinned_velloma(build, folder)
        p.key(b"s", quiet=0.3)  # the search loads the chapter's start, then asks
        for ch in WORD:
            p.key(bytes([ch]), quiet=0.02)
        times.append(settled(p, b"\r"))
        p.close(b"x" + ESC + ESC)
    return statistics.median(times) * 1000


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="end-bench-")
    missed = []
    print("end_vs_tail: velloma key to settled screen (80 x 25 pty) against the whole run of the"
          " anchor, core %s, medians, ms" % core())
    print("  %-36s %9s %9s %7s  %s" % ("", "velloma", "anchor", "ratio", "aim"))
    try:
        for lines in (1000000, 10000000):
            folder = os.path.join(work, str(lines))
            os.makedirs(folder)
            path = os.path.join(folder, "CHAPTER.TXT")
            write_chapter(path, lines)
            with open(path, "ab") as f:
                f.write(b"the last line of the chapter names the " + WORD + b"\r\n")
            write_book(folder, "CHAPTER.TXT")

            end, then_up = end_times(build, folder)
            tail = anchor_ms(["tail", "-n", "25", "CHAPTER.TXT"], folder)
            ratio = end / tail
            ok = ratio <= END_AIM
            if not ok:
                missed.append("End on %d lines" % lines)
            print("  %-36s %9.1f %9.1f %7.2f  <= %.1f%s"
                  % ("End, %d lines (tail -n 25)" % lines, end, tail, ratio, END_AIM,
                     "" if ok else "  MISSED"))
            print("  %-36s %9.1f %9s" % ("End, then the next key", then_up, "-"))
            if lines == 1000000:
                search = search_time(build, folder)
                wc = anchor_ms(["wc", "-l", "CHAPTER.TXT"], folder)
                ratio = search / wc
                ok = ratio <= SEARCH_AIM
                if not ok:
                    missed.append("search on %d lines" % lines)
                print("  %-36s %9.1f %9.1f %7.2f  <= %.1f%s"
                      % ("search, last line, %d lines (wc -l)" % lines, search, wc, ratio,
                         SEARCH_AIM, "" if ok else "  MISSED"))
            shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if missed:
        print("end_vs_tail: missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
