"""What the browser tests of crvnta-crew share: headless Chromium driven through chromedriver's
WebDriver protocol on loopback, crvnta-crew serving a scratch railroad folder, checks that are
counted, and screenshots kept in the build's test-output folder.

    browser = Browser(build, paperwork_folder, "crew-records")  # exits 77 without Chromium
    browser = Browser(build, None, "crew-traffic", railroad=folder)  # a whole railroad folder
    browser = Browser(build, paperwork, "crew-reports", reports=True)  # --reports, on a terminal:
    browser.key_url                                                 # the address with the key
    browser = Browser(build, None, "phone", base=url)  # a crvnta-crew already running at url
    at = browser.open(360, 740)
    at = browser.open(1280, 800, phone=False)
    at = browser.open(390, 844, profile="bert")  # a second phone of the same size
    browser.go(at, "/session/2/train/1")
    browser.check(browser.script(at, "return 1;") == 1, "...")
    browser.screenshot(at, "name.png")
    browser.finish()  # exits 1 when a check failed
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


def wait_for(predicate, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()



def read_until_ready(terminal, seconds=10):
    """What crvnta-crew writes on its terminal `terminal` until its last start-up line
    ("Ctrl-C ends it."), at most `seconds` long or until the terminal closes."""
    shown = b""
    end = time.monotonic() + seconds
    while b"Ctrl-C ends it." not in shown and time.monotonic() < end:
        try:
            shown += os.read(terminal, 4096)
        except OSError:
            break
    return shown

class Browser:
    def __init__(self, build, paperwork, name, railroad=None, reports=False, base=None):
        self.chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        driver = shutil.which("chromedriver")
        if not self.chromium or not driver:
            print("SKIPPED: the browser test needs Chromium and chromedriver "
                  "(apt-get install chromium chromium-driver)")
            sys.exit(77)
        self.output = os.path.join(build, "test-output")
        self.failures = []
        self.processes = []
        self.sessions = []
        self.work = tempfile.mkdtemp(prefix=name + ".")
        self.railroad = os.path.join(self.work, "railroad")
        self.base = base
        if railroad:
            shutil.copytree(railroad, self.railroad)
        elif paperwork:
            os.makedirs(self.railroad)
            shutil.copytree(paperwork, os.path.join(self.railroad, "PAPERWORK"))
        try:
            if not base:
                self._start_crew(build, reports)
            if not self.base:
                self.fail_now("crvnta-crew printed no address")
            with socket.socket() as s:
                s.bind(("127.0.0.1", 0))
                port = s.getsockname()[1]
            self._start([driver, "--port=%d" % port], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
            self.webdriver = "http://127.0.0.1:%d" % port
            if not wait_for(self._driver_up):
                self.fail_now("chromedriver did not start")
        except BaseException:
            self.close()
            raise

    def _start_crew(self, build, reports):
        command = [os.path.join(build, "crvnta-crew"), "--listen", "127.0.0.1:0"]
        if not reports:
            self.crew = self._start(command, cwd=self.railroad, stdout=subprocess.PIPE, text=True)
            for line in self.crew.stdout:
                if line.startswith("Open on this computer: "):
                    self.base = line.split(": ", 1)[1].strip().rstrip("/")
                    break
            return
        # With --reports the address with the key is shown on a terminal only: it gets one.
        master, slave = pty.openpty()
        self.crew = self._start(command + ["--reports"], cwd=self.railroad, stdout=slave,
                                stderr=slave)
        os.close(slave)
        shown = read_until_ready(master)
        self.terminal = master  # kept open while it runs: it writes there as it ends
        text = shown.decode(errors="replace")
        key_url = re.search(r"To report from this computer, open: (http://\S+/key/[0-9a-f]+)", text)
        if not key_url:
            self.fail_now("crvnta-crew showed no address with its key:\n" + text)
        self.key_url = key_url.group(1)
        self.base = self.key_url.split("/key/")[0]

    def _start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def _driver_up(self):
        try:
            return self.call("GET", "/status").get("ready")
        except OSError:
            return False

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.webdriver + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.load(reply)["value"]

    def open(self, width, height, phone=True, profile=None):
        """A phone of width x height pixels (a desktop window when `phone` is false), with a
        profile of its own (named `profile`, else after its size); its session path."""
        options = {
            "binary": self.chromium,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--user-data-dir=" + os.path.join(
                         self.work, profile or "profile-%dx%d" % (width, height)),
                     "--no-first-run", "--hide-scrollbars",
                     "--window-size=%d,%d" % (width, height)],
        }
        if phone:
            options["mobileEmulation"] = {"deviceMetrics": {"width": width, "height": height,
                                                            "pixelRatio": 1}}
        at = "/session/" + self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})["sessionId"]
        self.sessions.append(at)
        return at

    def script(self, at, code, *args):
        return self.call("POST", at + "/execute/sync", {"script": code, "args": list(args)})

    def go(self, at, path):
        """`path` on the server, or a whole address."""
        url = path if path.startswith("http") else self.base + path
        self.call("POST", at + "/url", {"url": url})
        wait_for(lambda: self.script(at, "return document.readyState;") == "complete")

    def click(self, at, css):
        element = self.call("POST", at + "/element", {"using": "css selector", "value": css})
        self.call("POST", at + "/element/%s/click" % list(element.values())[0], {})

    def screenshot(self, at, name):
        """The whole page as PNG in test-output/, however long it is."""
        os.makedirs(self.output, exist_ok=True)
        size = self.script(at, "return [document.documentElement.scrollWidth, "
                               "document.documentElement.scrollHeight];")
        view = self.script(at, "return [window.innerWidth, window.innerHeight];")
        path = os.path.join(self.output, name)
        try:
            # Chromium's own full-page capture, through chromedriver's DevTools pass-through.
            shot = self.call("POST", at + "/goog/cdp/execute", {
                "cmd": "Page.captureScreenshot",
                "params": {"captureBeyondViewport": True, "clip": {
                    "x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1}}})["data"]
        except OSError:
            shot = self.call("GET", at + "/screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot))
        print("screenshot: %s (%d x %d, the screen %d x %d)" % (path, size[0], size[1], view[0],
                                                                  view[1]))

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL:", message)
        return condition

    def fail_now(self, message):
        print("FAIL:", message)
        self.close()
        sys.exit(1)

    def close(self):
        for at in self.sessions:
            try:
                self.call("DELETE", at)
            except OSError:
                pass
        self.sessions = []
        crew = getattr(self, "crew", None)
        if crew and crew.poll() is None:
            crew.send_signal(signal.SIGTERM)
            try:
                self.check(crew.wait(timeout=10) == 0, "crvnta-crew did not end cleanly")
            except subprocess.TimeoutExpired:
                self.check(False, "crvnta-crew did not end on SIGTERM")
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.processes = []
        if getattr(self, "terminal", None) is not None:
            os.close(self.terminal)
            self.terminal = None
        shutil.rmtree(self.work, ignore_errors=True)

    def finish(self):
        self.close()
        if self.failures:
            sys.exit(1)
        print("PASS")
