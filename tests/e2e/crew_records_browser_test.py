#!/usr/bin/env python3
"""crvnta-crew's pages made from the records in a real browser (headless Chromium), on a session
crvnta kept on the sample railroad, at 360 x 740 and 390 x 844. On a train's page every part of
every car card stands on one line (its text's line boxes measured in the DOM) inside the screen,
no page scrolls sideways, the stations come in the location file's order and turned round after
the control (which the browser remembers), and a car ticked on the train's page shows ticked on
the wheeler lists' page and the switchlist's page after going there. Screenshots of the pages
are kept with the test's output.

Usage: crew_records_browser_test.py BUILD_DIR SOURCE_DIR
Exits 77 (skipped) when Chromium or chromedriver is missing.
"""
import base64
import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from crew_browser import browser_or_skip, check, failures, start_crew, stop, wait_for, webdriver  # noqa: E402

build, source = sys.argv[1], sys.argv[2]
output = os.path.join(build, "test-output")
fixture = os.path.join(source, "crew", "testdata", "records", "PAPERWORK")

# The parts of the cards whose text takes more than one line, or reaches past the screen.
BROKEN_PARTS = """
return Array.from(document.querySelectorAll('.card .part')).filter(function (part) {
  var range = document.createRange();
  range.selectNodeContents(part);
  var tops = {};
  Array.from(range.getClientRects()).forEach(function (r) {
    if (r.width > 0) tops[Math.round(r.top)] = true;
  });
  var box = part.getBoundingClientRect();
  return Object.keys(tops).length !== 1 || box.left < 0 || box.right > window.innerWidth;
}).map(function (part) { return part.textContent; });
"""
# The station headings from the top of the page down.
STATIONS = """
return Array.from(document.querySelectorAll('.station-name')).map(function (h) {
  return [h.getBoundingClientRect().top + window.scrollY, h.textContent];
}).sort(function (a, b) { return a[0] - b[0]; }).map(function (s) { return s[1]; });
"""
WIDTH = "return [document.documentElement.scrollWidth, window.innerWidth];"
TICKED = """
return Array.from(document.querySelectorAll('input.tick')).filter(function (b) {
  return b.checked; }).map(function (b) { return b.getAttribute('data-tick'); });
"""

pages = ["/", "/session/2/train/1", "/session/2/train/1/printed", "/session/2/train/6",
         "/session/2/switchlist", "/session/2/switchlist/printed", "/session/2/wheelers",
         "/session/2/wheelers/printed", "/session/2/carstatus", "/session/2/customers"]

chromium, driver = browser_or_skip()
work = tempfile.mkdtemp(prefix="crew-records.")
processes = []
try:
    railroad = os.path.join(work, "railroad")
    os.makedirs(railroad)
    shutil.copytree(fixture, os.path.join(railroad, "PAPERWORK"))
    crew, base = start_crew(build, railroad, processes)
    browser = webdriver(chromium, driver, work, processes)
    os.makedirs(output, exist_ok=True)

    for width, height in ((360, 740), (390, 844)):
        seen = "%d x %d" % (width, height)
        at = browser.new_session(width, height, "profile-%d" % width)

        def script(code):
            return browser.script(at, code)

        def go(page):
            browser.call("POST", at + "/url", {"url": base + page})
            wait_for(lambda: script("return document.readyState;") == "complete")

        def click(css):
            element = browser.call("POST", at + "/element", {"using": "css selector", "value": css})
            browser.call("POST", at + "/element/%s/click" % list(element.values())[0], {})

        def screenshot(name):
            # The whole page, however long, through chromedriver's pass-through to Chromium.
            size = script("return [document.documentElement.scrollWidth, "
                          "document.documentElement.scrollHeight];")
            shot = browser.call("POST", at + "/goog/cdp/execute", {
                "cmd": "Page.captureScreenshot", "params": {"captureBeyondViewport": True, "clip": {
                    "x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1}}})["data"]
            path = os.path.join(output, name)
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot))
            print("screenshot: %s (%d x %d)" % (path, size[0], size[1]))

        try:
            for page in pages:
                go(page)
                size = script(WIDTH)
                check(size == [width, width], "%s is %d pixels wide at %s" % (page, size[0], seen))
                if page in ("/session/2/train/1", "/session/2/train/6", "/session/2/switchlist",
                            "/session/2/wheelers"):
                    broken = script(BROKEN_PARTS)
                    check(broken == [], "at %s card parts of %s wrap or stick out: %r" %
                          (seen, page, broken))

            go("/session/2/train/1")
            cards = script("return document.querySelectorAll('.card').length;")
            parts = script("return document.querySelectorAll('.card .part').length;")
            check(cards == 3 and parts == 12, "train 1 shows %d cards of %d parts" % (cards, parts))
            size = script("return parseFloat(getComputedStyle("
                          "document.querySelector('.card .ident')).fontSize);")
            check(size >= 16, "the cards are set in %s px at %s" % (size, seen))
            check(script(STATIONS) == ["HOLLIS", "BIRCHFL"],
                  "the stations at %s are %r" % (seen, script(STATIONS)))
            screenshot("crew_records_train_%d.png" % width)
            click("button.reverse")
            check(script(STATIONS) == ["BIRCHFL", "HOLLIS"],
                  "after the control the stations are %r" % script(STATIONS))
            check(script(BROKEN_PARTS) == [], "turned round, card parts wrap")
            screenshot("crew_records_train_%d_reversed.png" % width)
            go("/session/2/train/1")
            check(script(STATIONS) == ["BIRCHFL", "HOLLIS"],
                  "the browser forgot the turned order: %r" % script(STATIONS))
            click("button.reverse")
            check(script(STATIONS) == ["HOLLIS", "BIRCHFL"],
                  "the control does not turn the order back: %r" % script(STATIONS))

            # A tick on the train's page belongs to the car: the wheeler lists and the switchlist
            # show it after going there, on the card and on the lines as printed.
            check(script(TICKED) == [], "boxes ticked before any tick")
            click(".card input.tick")
            ticked = script(TICKED)
            check(len(ticked) == 1 and ticked[0].endswith(" car TVN 10032"),
                  "the tick on the train page took: %r" % ticked)
            for page in ("/session/2/wheelers", "/session/2/switchlist",
                         "/session/2/wheelers/printed"):
                go(page)
                check(script(TICKED) == ticked,
                      "%s at %s shows the ticks %r" % (page, seen, script(TICKED)))
                if page == "/session/2/wheelers":
                    screenshot("crew_records_wheelers_%d.png" % width)
            go("/session/2/switchlist")
            screenshot("crew_records_switchlist_%d.png" % width)
        finally:
            browser.call("DELETE", at)

    crew.send_signal(signal.SIGTERM)
    check(crew.wait(timeout=10) == 0, "crvnta-crew did not end cleanly on SIGTERM")
finally:
    stop(processes)
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(1)
print("PASS")
