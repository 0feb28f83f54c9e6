#!/usr/bin/env python3
"""crvnta-crew ends within a second of SIGTERM, SIGHUP or Ctrl-C (SIGINT) whatever its
connections are doing: with 200 kept-alive connections idle after an answer and 200 that have
sent half a request head open, it is gone within one second of the signal, with status 0 (130
after Ctrl-C), and says it stopped.

Usage: crew_shutdown_test.py BUILD_DIR"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

IDLE, HALF_SENT, BOUND = 200, 200, 1.0


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def main():
    build = os.path.abspath(sys.argv[1])
    for ending, wanted in ((signal.SIGTERM, 0), (signal.SIGHUP, 0), (signal.SIGINT, 130)):
        end_with(build, ending, wanted)
    print("PASS")


def end_with(build, ending, wanted):
    with tempfile.TemporaryDirectory() as work:
        out_path = os.path.join(work, "out")
        with open(out_path, "w") as out:
            crew = subprocess.Popen([os.path.join(build, "crvnta-crew"), "--listen", "127.0.0.1:0"],
                                    cwd=work, stdout=out, stderr=subprocess.STDOUT)
        port = None
        for _ in range(100):
            with open(out_path) as out:
                for line in out:
                    if line.startswith("Open on this computer: http://127.0.0.1:"):
                        port = int(line.rsplit(":", 1)[1].strip("/\n"))
            if port:
                break
            time.sleep(0.05)
        if not port:
            crew.kill()
            fail("no address printed")
        held = []
        # From addresses of their own, five to an address, under the cap per address.
        for i in range(IDLE):
            s = socket.socket()
            s.bind(("127.0.0.%d" % (2 + i // 5), 0))
            s.connect(("127.0.0.1", port))
            s.sendall(b"GET / HTTP/1.1\r\nHost: crew\r\n\r\n")
            s.settimeout(5)
            answer = b""
            while b"</html>" not in answer:
                got = s.recv(65536)
                if not got:
                    fail("idle connection %d closed before its answer" % i)
                answer += got
            held.append(s)
        for i in range(HALF_SENT):
            s = socket.socket()
            s.bind(("127.0.0.%d" % (100 + i // 5), 0))
            s.connect(("127.0.0.1", port))
            s.sendall(b"GET /session/2 HTTP/1.1\r\nHost: cr")
            held.append(s)
        time.sleep(0.3)
        if crew.poll() is not None:
            fail("crvnta-crew ended early")
        signalled = time.monotonic()
        crew.send_signal(ending)
        try:
            status = crew.wait(timeout=10)
        except subprocess.TimeoutExpired:
            crew.kill()
            fail("still running 10 s after %s" % ending.name)
        took = time.monotonic() - signalled
        for s in held:
            s.close()
        print("%s with %d idle and %d half-sent connections: gone in %.3f s, status %d"
              % (ending.name, IDLE, HALF_SENT, took, status))
        if took > BOUND:
            fail("it took %.3f s to end, more than %.1f s" % (took, BOUND))
        if status != wanted:
            fail("exit status %d after %s, not %d" % (status, ending.name, wanted))
        with open(out_path) as out:
            last = out.read().splitlines()[-1]
        if last != "crvnta-crew: stopped":
            fail("its last line is %r" % last)


main()
