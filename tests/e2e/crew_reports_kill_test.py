#!/usr/bin/env python3
"""crvnta-crew --reports killed (SIGKILL) at random moments while 50 phones report: every
report it answered as kept is in the journal afterwards, the journal reads back whole (at most
a torn last line, which the next start cuts off), and each start goes on numbering after the
last report.

Usage: crew_reports_kill_test.py BUILD_DIR SOURCE_DIR
"""
import http.client
import json
import os
import pty
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from browser_helper import read_until_ready

build, source = sys.argv[1], sys.argv[2]
fixture = os.path.join(source, "crew", "testdata", "railroad", "PAPERWORK")
clients = 50
kills = 12
cars = ["TVN 10032", "HRTX 7080", "TVN 15002", "CWR 42010", "TVN 15039"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


work = tempfile.mkdtemp(prefix="crew-kill.")
railroad = os.path.join(work, "railroad")
os.makedirs(railroad)
shutil.copytree(fixture, os.path.join(railroad, "PAPERWORK"))
port = free_port()
journal = os.path.join(railroad, "CREW", "JOURNAL-2")

# The server of the moment and its key, which each start makes anew.
current = {"process": None, "key": None}
lock = threading.Lock()


def start():
    master, slave = pty.openpty()
    process = subprocess.Popen([os.path.join(build, "crvnta-crew"), "--reports", "--listen",
                                "127.0.0.1:%d" % port], cwd=railroad, stdout=slave, stderr=slave)
    os.close(slave)
    shown = read_until_ready(master)
    match = re.search(rb"/key/([0-9a-f]{32})", shown)
    if not match:
        print("FAIL: crvnta-crew did not start:\n" + shown.decode(errors="replace"))
        process.kill()
        sys.exit(1)
    # The terminal is read on by a thread of its own, so the server never blocks writing to it.
    threading.Thread(target=lambda: drain(master), daemon=True).start()
    with lock:
        current["process"], current["key"] = process, match.group(1).decode()


def drain(fd):
    try:
        while os.read(fd, 4096):
            pass
    except OSError:
        pass


stop = threading.Event()
kept = {}  # report number -> (phone, report, car), as the answers said they were kept
kept_lock = threading.Lock()
sent = [0]


def phone(index):
    name = "phone %d" % index
    car = cars[index % len(cars)]
    token, key, k = None, None, 0
    while not stop.is_set():
        try:
            with lock:
                key_now = current["key"]
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            headers = {"Cookie": "crew-key=" + key_now}
            if token is None or key != key_now:
                connection.request("GET", "/session/2/reports.json?token=new", headers=headers)
                token = json.loads(connection.getresponse().read())["token"]
                key = key_now
            for _ in range(20):
                report = "tick" if k % 2 == 0 else "untick"
                body = json.dumps({"session": 2, "token": token, "phone": name,
                                   "report": report, "car": car})
                connection.request("POST", "/report", body=body, headers={
                    "Cookie": "crew-key=" + key, "Origin": "http://127.0.0.1:%d" % port,
                    "Content-Type": "application/json"})
                sent[0] += 1
                response = connection.getresponse()
                answer = json.loads(response.read())
                if response.status == 403:
                    token = None  # a new start: a new key and new tokens
                    break
                if response.status == 200 and answer.get("kept"):
                    with kept_lock:
                        if answer["n"] in kept:
                            failures.append("report %d answered kept twice" % answer["n"])
                        kept[answer["n"]] = (name, report, car)
                k += 1
                time.sleep(random.uniform(0, 0.02))
            connection.close()
        except (OSError, http.client.HTTPException, ValueError, KeyError):
            token = None  # killed under this phone: it asks again once the server is back
            time.sleep(0.02)


try:
    start()
    threads = [threading.Thread(target=phone, args=(i,)) for i in range(clients)]
    for thread in threads:
        thread.start()
    random.seed(os.getpid())
    for _ in range(kills):
        time.sleep(random.uniform(0.1, 0.5))
        with lock:
            process = current["process"]
        process.kill()
        process.wait()
        start()
    time.sleep(0.5)
    stop.set()
    for thread in threads:
        thread.join()
    with lock:
        current["process"].kill()
        current["process"].wait()

    with open(journal, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    torn = lines.pop()  # after the last line end: empty, or a line a kill cut short
    header = json.loads(lines[0])
    check(header == {"journal": "crvnta-crew", "version": 1, "session": 2},
          "the journal's first line is %r" % lines[0])
    reports = {}
    last = 0
    for number, line in enumerate(lines[1:], 2):
        try:
            report = json.loads(line)
        except ValueError:
            check(False, "line %d of the journal is damaged: %r" % (number, line[:80]))
            continue
        check(report["n"] > last, "line %d is numbered %d after %d" % (number, report["n"], last))
        last = report["n"]
        reports[report["n"]] = (report["phone"], report["report"], report["car"])
    lost = [n for n in kept if reports.get(n) != kept[n]]
    check(not lost, "%d reports answered kept are not in the journal as kept: %r" %
          (len(lost), lost[:10]))
    print("%d kills, %d reports sent, %d answered kept, %d in the journal%s" %
          (kills, sent[0], len(kept), len(reports), ", a torn last line" if torn else ""))
    check(len(kept) > kills * 10, "too few reports were kept to show anything: %d" % len(kept))
finally:
    stop.set()
    with lock:
        if current["process"] and current["process"].poll() is None:
            current["process"].kill()
            current["process"].wait()
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(1)
print("PASS")
