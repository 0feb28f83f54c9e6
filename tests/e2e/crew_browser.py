"""What the browser tests of crvnta-crew share: finding Chromium and chromedriver (exit 77 when
either is missing), a crvnta-crew started on a free loopback port in a railroad folder,
chromedriver's WebDriver protocol on loopback, a browser session of a given size, and the
failures gathered as they are found.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def wait_for(predicate, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


def find(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def browser_or_skip():
    """Chromium and chromedriver; exits 77 (skipped) when either is missing."""
    chromium = find("chromium", "chromium-browser")
    driver = find("chromedriver")
    if not chromium or not driver:
        print("SKIPPED: the browser test needs Chromium and chromedriver "
              "(apt-get install chromium chromium-driver)")
        sys.exit(77)
    return chromium, driver


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_crew(build, railroad, processes):
    """crvnta-crew in `railroad` on a free port: the process and its address."""
    crew = subprocess.Popen([os.path.join(build, "crvnta-crew"), "--listen", "127.0.0.1:0"],
                            cwd=railroad, stdout=subprocess.PIPE, text=True)
    processes.append(crew)
    for line in crew.stdout:
        if line.startswith("Open on this computer: "):
            return crew, line.split(": ", 1)[1].strip().rstrip("/")
    print("FAIL: crvnta-crew printed no address")
    sys.exit(1)


class webdriver:
    """chromedriver on a free port; call() speaks its protocol."""

    def __init__(self, chromium, driver, work, processes):
        self.chromium = chromium
        self.work = work
        port = free_port()
        processes.append(subprocess.Popen([driver, "--port=%d" % port],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.address = "http://127.0.0.1:%d" % port
        if not wait_for(self.up):
            print("FAIL: chromedriver did not start")
            sys.exit(1)

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.address + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.load(reply)["value"]

    def up(self):
        try:
            return self.call("GET", "/status").get("ready")
        except OSError:
            return False

    def new_session(self, width, height, profile, phone=True):
        """A headless browser of `width` x `height`, a phone's screen unless `phone` is false:
        the session's path."""
        options = {
            "binary": self.chromium,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--user-data-dir=" + os.path.join(self.work, profile), "--no-first-run",
                     "--hide-scrollbars", "--window-size=%d,%d" % (width, height)],
        }
        if phone:
            options["mobileEmulation"] = {"deviceMetrics": {"width": width, "height": height,
                                                            "pixelRatio": 1}}
        return "/session/" + self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})["sessionId"]

    def script(self, session, code):
        return self.call("POST", session + "/execute/sync", {"script": code, "args": []})


def stop(processes):
    for process in processes:
        if process.poll() is None:
            process.kill()
            process.wait()
