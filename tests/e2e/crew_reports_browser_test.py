#!/usr/bin/env python3
"""crvnta-crew --reports in two real browsers: two headless Chromium sessions, each with storage
of its own, both phone-sized (390 x 844), given the crew's key by the address crvnta-crew shows
on its terminal. A tick on one phone shows on the other within two seconds, with who made it;
"done" on a train's page shows on the other's dispatcher board; a floor report shows on the
car's card and in the index's list; a third phone without the key sees all of it and can report
nothing. The screenshots are saved with the test's output.

Usage: crew_reports_browser_test.py BUILD_DIR SOURCE_DIR
Exits 77 (skipped) when Chromium or chromedriver is missing.
"""
import base64
import json
import os
import pty
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

build, source = sys.argv[1], sys.argv[2]
output = os.path.join(build, "test-output")
fixture = os.path.join(source, "crew", "testdata", "railroad", "PAPERWORK")


def find(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


chromium = find("chromium", "chromium-browser")
driver = find("chromedriver")
if not chromium or not driver:
    print("SKIPPED: the browser test needs Chromium and chromedriver "
          "(apt-get install chromium chromium-driver)")
    sys.exit(77)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, seconds=15, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


work = tempfile.mkdtemp(prefix="crew-reports-browser.")
processes = []
sessions = []
try:
    railroad = os.path.join(work, "railroad")
    os.makedirs(railroad)
    shutil.copytree(fixture, os.path.join(railroad, "PAPERWORK"))

    # crvnta-crew shows the address with the key on a terminal only: it gets one.
    master, slave = pty.openpty()
    crew = subprocess.Popen([os.path.join(build, "crvnta-crew"), "--reports", "--listen",
                             "127.0.0.1:0"], cwd=railroad, stdout=slave, stderr=slave)
    os.close(slave)
    processes.append(crew)
    shown = b""
    end = time.monotonic() + 10
    while b"Ctrl-C ends it." not in shown and time.monotonic() < end:
        try:
            shown += os.read(master, 4096)
        except OSError:
            break
    text = shown.decode(errors="replace")
    key_url = re.search(r"To report from this computer, open: (http://\S+/key/[0-9a-f]{32})", text)
    base_url = re.search(r"Open on this computer: (http://\S+)/", text)
    if not key_url or not base_url:
        print("FAIL: crvnta-crew showed no address with its key:\n" + text)
        sys.exit(1)
    key_url, base = key_url.group(1), base_url.group(1)

    port = free_port()
    chromedriver = subprocess.Popen([driver, "--port=%d" % port], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
    processes.append(chromedriver)
    webdriver = "http://127.0.0.1:%d" % port

    def call(method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(webdriver + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.load(reply)["value"]

    def driver_up():
        try:
            return call("GET", "/status").get("ready")
        except OSError:
            return False

    if not wait_for(driver_up):
        print("FAIL: chromedriver did not start")
        sys.exit(1)

    def new_phone(profile):
        options = {
            "binary": chromium,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--user-data-dir=" + os.path.join(work, profile), "--no-first-run",
                     "--hide-scrollbars"],
            "mobileEmulation": {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1}},
        }
        session = "/session/" + call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})["sessionId"]
        sessions.append(session)
        return session

    def script(phone, code, *args):
        return call("POST", phone + "/execute/sync", {"script": code, "args": list(args)})

    def go(phone, path):
        call("POST", phone + "/url", {"url": path if path.startswith("http") else base + path})
        wait_for(lambda: script(phone, "return document.readyState;") == "complete")

    def click(phone, css):
        element = call("POST", phone + "/element", {"using": "css selector", "value": css})
        call("POST", phone + "/element/%s/click" % list(element.values())[0], {})

    def shot(phone, name):
        os.makedirs(output, exist_ok=True)
        path = os.path.join(output, name)
        with open(path, "wb") as f:
            f.write(base64.b64decode(call("GET", phone + "/screenshot")))
        print("screenshot:", path)

    def body_text(phone):
        return script(phone, "return document.body.innerText;")

    def ticks(phone):
        return script(phone, "return Array.from(document.querySelectorAll('input.tick'))"
                             ".map(function (b) { return b.checked; });")

    def name_phone(phone, name):
        wait_for(lambda: script(phone, "return !!document.querySelector('form.phone input');"))
        script(phone, "var i = document.querySelector('form.phone input'); i.value = arguments[0];"
                      "document.querySelector('form.phone button').click();", name)

    anna, bert, reader = new_phone("anna"), new_phone("bert"), new_phone("reader")
    for phone, name in ((anna, "Anna"), (bert, "Bert")):
        go(phone, key_url)
        check(script(phone, "return location.pathname;") == "/",
              "the key address did not lead %s's phone to the index" % name)
        go(phone, "/session/2/train/1")
        name_phone(phone, name)
    go(reader, "/session/2/train/1")
    wait_for(lambda: "Read only" in body_text(reader))
    check("Read only: to report, scan the crews' code" in body_text(reader),
          "the phone without the key is not told it reads only")
    check(script(reader, "return document.querySelector('input.tick').disabled;"),
          "the phone without the key can tick")
    check(not script(reader, "return !!document.querySelector('details.report');"),
          "the phone without the key offers floor reports")

    # A tick on Anna's phone shows on Bert's within two seconds, with her name.
    wait_for(lambda: script(anna, "return !!document.querySelector('.floor');"))
    click(anna, "input.tick")
    ticked_at = time.monotonic()
    seen = wait_for(lambda: ticks(bert)[:1] == [True], seconds=5, step=0.02)
    delay = time.monotonic() - ticked_at
    check(seen, "Bert's phone did not show Anna's tick")
    check(delay <= 2.0, "Anna's tick took %.2f s to show on Bert's phone" % delay)
    print("a tick showed on the other phone after %.2f s" % delay)
    check(wait_for(lambda: "ticked by Anna" in body_text(bert)),
          "Bert's phone does not say who ticked")
    check(wait_for(lambda: ticks(reader)[:1] == [True]), "the reader does not see the tick")

    # A floor report from Bert: the second car is bad-ordered.
    script(bert, "document.querySelectorAll('details.report')[1].open = true;")
    script(bert, "Array.from(document.querySelectorAll('details.report')[1]"
                 ".querySelectorAll('button')).filter(function (b) {"
                 " return b.textContent === 'Bad order'; })[0].click();")
    check(wait_for(lambda: "bad order (to the repair track) \u00b7 Bert" in body_text(anna)),
          "Anna's phone does not show Bert's bad order on the car's card")
    # And a car found elsewhere, chosen from the railroad's customers.
    script(anna, "document.querySelectorAll('details.report')[2].open = true;"
                 "var s = document.querySelectorAll('details.report')[2].querySelector('select');"
                 "s.value = 'MBS'; s.dispatchEvent(new Event('change'));")
    check(wait_for(lambda: "found at MBS MILLBROOK SCRAP METAL \u00b7 Anna" in body_text(bert)),
          "Bert's phone does not show Anna's found-at report")
    shot(anna, "crew_reports_train_anna.png")

    # Bert looks at the dispatcher's board; Anna marks the train done.
    go(bert, "/")
    wait_for(lambda: "Reports from the floor" in body_text(bert))
    state = script(bert, "return document.querySelector('tr[data-train=\"EAST\"]').innerText;")
    check("not started \u00b7 1 of 5 ticked" in state, "EAST on the board reads %r" % state)
    wait_for(lambda: script(anna, "return !!document.querySelector('.train-state button');"))
    script(anna, "Array.from(document.querySelectorAll('.train-state button')).filter("
                 "function (b) { return b.textContent === 'Done'; })[0].click();")
    done_at = time.monotonic()
    row = lambda: script(bert, "return document.querySelector('tr[data-train=\"EAST\"]')"
                               ".innerText;")
    seen = wait_for(lambda: "done" in row(), seconds=5, step=0.02)
    delay = time.monotonic() - done_at
    check(seen, "Bert's board does not show EAST done: %r" % row())
    check(delay <= 2.0, "\"done\" took %.2f s to show on Bert's board" % delay)
    print("\"done\" showed on the other board after %.2f s" % delay)
    check(re.search(r"done \u00b7 Anna \d\d:\d\d \u00b7 1 of 5 ticked", row()),
          "EAST on the board reads %r" % row())
    reports = body_text(bert)
    check("HRTX 7080: bad order (to the repair track) \u00b7 Bert" in reports,
          "the index's list lacks the bad order:\n" + reports)
    check("TVN 15002: found at MBS MILLBROOK SCRAP METAL \u00b7 Anna" in reports,
          "the index's list lacks the found-at report")
    width = script(bert, "return [document.documentElement.scrollWidth, window.innerWidth];")
    check(width == [390, 390], "the board is %d pixels wide on a 390-pixel screen" % width[0])
    shot(bert, "crew_reports_board_bert.png")
    shot(reader, "crew_reports_train_reader.png")

    with open(os.path.join(railroad, "CREW", "JOURNAL-2"), encoding="utf-8") as f:
        lines = [json.loads(line) for line in f]
    kinds = [(l.get("phone"), l.get("report"), l.get("car") or l.get("train")) for l in lines[1:]]
    check(kinds == [("Anna", "tick", "TVN 10032"), ("Bert", "floor", "HRTX 7080"),
                    ("Anna", "floor", "TVN 15002"), ("Anna", "train", "EAST")],
          "the journal holds %r" % kinds)
    key = key_url.split("/key/")[1]
    check(all(key not in json.dumps(l) for l in lines), "the crew's key is in the journal")

    crew.send_signal(signal.SIGTERM)
    check(crew.wait(timeout=10) == 0, "crvnta-crew did not end cleanly on SIGTERM")
finally:
    for session in sessions:
        try:
            call("DELETE", session)
        except Exception:
            pass
    for process in processes:
        if process.poll() is None:
            process.kill()
            process.wait()
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(1)
print("PASS")
