#!/usr/bin/env python3
"""The chapter viewer side by side with less, in the same 80 x 25 pseudo-terminal
(TERM=xterm-256color) on the same files, counting every byte each program writes to the terminal.

  bytes per Down, per PgDn and per PgUp on a 5,000-line chapter   aim: at most 0.9 of less's
                                                                  j, space and b
  End on a 1,000,000-line chapter, key to settled screen          aim: at most a fifth of less's G
  one PgUp after End on that chapter                              aim: a few milliseconds

The chapters are manual-like prose, so neither program gains from rows that look alike. The
book switches the viewer's sound off: its key click would add 23 ms to every key.

usage: viewer_vs_less.py BUILD_DIR       (exits 1 when an aim is missed)
"""

import fcntl
import os
import pty
import random
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
# What an xterm sends for each key (the viewer's terminal leaves the keypad in normal mode, so
# the arrows are ESC [); less gets its own letters, j, space, b and G, which it never mistakes
# for the start of a command it echoes.
KEYS = {
    "velloma": {"Down": b"\x1b[B", "PgDn": b"\x1b[6~", "PgUp": b"\x1b[5~", "End": b"\x1b[F"},
    "less": {"Down": b"j", "PgDn": b" ", "PgUp": b"b", "End": b"G"},
}
ESC = b"\x1b"


class Pty:
    """One program on its own pseudo-terminal; every byte it writes is counted."""

    def __init__(self, argv, cwd):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LESS")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", LESSHISTFILE="-",
                   LPT1=os.path.join(cwd, "LPT1.PRN"))
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        self.pid, self.fd, self.total = pid, fd, 0

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return 0
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return -1
        if not data:
            return -1
        self.total += len(data)
        return len(data)

    def settle(self, quiet, first=2.0):
        """Reads until nothing came for `quiet` seconds after the first byte (or after `first`
        seconds without any). Returns the time of the last byte read, or None if none came."""
        last = None
        deadline = time.monotonic() + first
        while True:
            wait = (last + quiet if last else deadline) - time.monotonic()
            if wait <= 0:
                return last
            n = self._read(wait)
            if n < 0:
                return last
            if n > 0:
                last = time.monotonic()

    def key(self, data, quiet=0.04):
        """Types a key and waits for its screen. Returns (bytes written, seconds to last byte)."""
        before = self.total
        sent = time.monotonic()
        os.write(self.fd, data)
        last = self.settle(quiet)
        return self.total - before, (last - sent) if last else 0.0

    def close(self, keys=b""):
        if keys:
            os.write(self.fd, keys)
            self.settle(0.2)
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


WORDS = ("the car cars train trains yard switchlist wheeler list crew session waybill customer "
         "empty load loads track siding interchange caboose locomotive mainline spur industry "
         "freight boxcar hopper tank flat gondola reefer status report print printer menu key "
         "press page chapter line lines screen and or to of in on at for with from by is are be "
         "each every first last next one two three four five when then if not all any this that").split()


def text_block(count, seed=1):
    """Lines of manual-like prose: words of a fixed vocabulary, 20 to 79 characters, with an empty
    line now and then, so neither program gains from lines that look alike."""
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        if rng.random() < 0.1:
            lines.append(b"")
            continue
        width, words = rng.randint(20, 79), []
        while len(" ".join(words)) < width:
            words.append(rng.choice(WORDS))
        lines.append(" ".join(words)[:width].encode())
    return lines


def write_chapter(path, lines):
    block = b"".join(line + b"\r\n" for line in text_block(min(lines, 5000)))
    with open(path, "wb") as f:
        for _ in range(lines // 5000):
            f.write(block)
    with open(path, "rb") as f:  # into the page cache, the same for both programs
        while f.read(1 << 20):
            pass


def write_book(folder, chapter):
    names = ["Benchmark", "", "", "", "", "no sound", "", "The chapter"] + [""] * 19 + [chapter]
    with open(os.path.join(folder, "BOOK.CFG"), "wb") as f:
        f.write(("\r\n".join(names) + "\r\n").encode())


def velloma(build, folder, prefix=()):
    """velloma in `folder` at its first chapter; `prefix` runs it under a command (taskset)."""
    p = Pty([*prefix, os.path.join(build, "velloma")], folder)
    p.settle(0.3)
    p.key(b"\r", quiet=0.5)  # the first chapter of the menu
    return p


def less(folder, chapter):
    p = Pty(["less", chapter], folder)
    p.settle(0.3)
    return p


def per_key(p, key, count):
    total = 0
    for _ in range(count):
        total += p.key(key)[0]
    return total / count


def scroll_bytes(p, keys, quit_keys):
    result = {"Down": per_key(p, keys["Down"], 300), "PgDn": per_key(p, keys["PgDn"], 100),
              "PgUp": per_key(p, keys["PgUp"], 100)}
    p.close(quit_keys)
    return result


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    if not shutil.which("less"):
        print("viewer_vs_less: less is not installed; nothing measured")
        return 0
    work = tempfile.mkdtemp(prefix="viewer-bench-")
    missed = []
    try:
        small = os.path.join(work, "small")
        big = os.path.join(work, "big")
        os.makedirs(small)
        os.makedirs(big)
        write_chapter(os.path.join(small, "CHAPTER.TXT"), 5000)
        write_book(small, "CHAPTER.TXT")
        write_chapter(os.path.join(big, "CHAPTER.TXT"), 1000000)
        write_book(big, "CHAPTER.TXT")

        ours = scroll_bytes(velloma(build, small), KEYS["velloma"], ESC + ESC)
        theirs = scroll_bytes(less(small, "CHAPTER.TXT"), KEYS["less"], b"q")
        print("viewer_vs_less: 80 x 25 pty, TERM=xterm-256color, bytes written to the terminal"
              " (300 Down, 100 PgDn, 100 PgUp from the top)")
        print("  5,000-line chapter      velloma      less   ratio   aim")
        for name in ("Down", "PgDn", "PgUp"):
            ratio = ours[name] / theirs[name] if theirs[name] else float("inf")
            ok = ratio <= 0.9
            if not ok:
                missed.append("bytes per " + name)
            print("  bytes per %-10s %10.0f %9.0f   %5.2f   <= 0.90 %s"
                  % (name, ours[name], theirs[name], ratio, "" if ok else "MISSED"))

        end_ours, pgup_ours, end_theirs = [], [], []
        for _ in range(5):
            p = velloma(build, big)
            end_ours.append(p.key(KEYS["velloma"]["End"], quiet=1.0)[1])
            pgup_ours.append(p.key(KEYS["velloma"]["PgUp"], quiet=0.3)[1])
            p.close(ESC + ESC)
            p = less(big, "CHAPTER.TXT")
            end_theirs.append(p.key(KEYS["less"]["End"], quiet=1.0)[1])
            p.close(b"q")
        e_ours, e_theirs = statistics.median(end_ours), statistics.median(end_theirs)
        pgup = statistics.median(pgup_ours)
        ratio = e_ours / e_theirs if e_theirs else float("inf")
        print("  1,000,000-line chapter  velloma      less   ratio   aim   (median of 5, ms)")
        ok = ratio <= 0.2
        if not ok:
            missed.append("End")
        print("  End (less: G)        %10.1f %9.1f   %5.2f   <= 0.20 %s"
              % (e_ours * 1000, e_theirs * 1000, ratio, "" if ok else "MISSED"))
        ok = pgup <= 0.02
        if not ok:
            missed.append("PgUp after End")
        print("  PgUp after End       %10.1f %9s           <= 20 ms %s"
              % (pgup * 1000, "-", "" if ok else "MISSED"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if missed:
        print("viewer_vs_less: missed " + ", ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
