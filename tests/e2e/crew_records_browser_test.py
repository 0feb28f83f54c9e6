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
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_helper import Browser, wait_for  # noqa: E402

build, source = sys.argv[1], sys.argv[2]
browser = Browser(build, os.path.join(source, "crew", "testdata", "records", "PAPERWORK"),
                  "crew-records")
check = browser.check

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


def go_ticks(at, page):
    """`page`, once its script says its boxes show the ticks (it asks the server first)."""
    browser.go(at, page)
    check(wait_for(lambda: browser.script(
        at, "return document.body.getAttribute('data-ticks');") == "shown"),
        "%s never showed its ticks" % page)


pages = ["/", "/session/2/train/1", "/session/2/train/1/printed", "/session/2/train/6",
         "/session/2/switchlist", "/session/2/switchlist/printed", "/session/2/wheelers",
         "/session/2/wheelers/printed", "/session/2/carstatus", "/session/2/customers"]

try:
    for width, height in ((360, 740), (390, 844)):
        seen = "%d x %d" % (width, height)
        at = browser.open(width, height)
        for page in pages:
            browser.go(at, page)
            size = browser.script(at, WIDTH)
            check(size == [width, width], "%s is %d pixels wide at %s" % (page, size[0], seen))
            if page in ("/session/2/train/1", "/session/2/train/6", "/session/2/switchlist",
                        "/session/2/wheelers"):
                broken = browser.script(at, BROKEN_PARTS)
                check(broken == [], "at %s card parts of %s wrap or stick out: %r" %
                      (seen, page, broken))

        browser.go(at, "/session/2/train/1")
        cards = browser.script(at, "return document.querySelectorAll('.card').length;")
        parts = browser.script(at, "return document.querySelectorAll('.card .part').length;")
        check(cards == 3 and parts == 12, "train 1 shows %d cards of %d parts" % (cards, parts))
        size = browser.script(at, "return parseFloat(getComputedStyle("
                                  "document.querySelector('.card .ident')).fontSize);")
        check(size >= 16, "the cards are set in %s px at %s" % (size, seen))
        check(browser.script(at, STATIONS) == ["HOLLIS", "BIRCHFL"],
              "the stations at %s are %r" % (seen, browser.script(at, STATIONS)))
        browser.screenshot(at, "crew_records_train_%d.png" % width)
        browser.click(at, "button.reverse")
        check(browser.script(at, STATIONS) == ["BIRCHFL", "HOLLIS"],
              "after the control the stations are %r" % browser.script(at, STATIONS))
        check(browser.script(at, BROKEN_PARTS) == [], "turned round, card parts wrap")
        browser.screenshot(at, "crew_records_train_%d_reversed.png" % width)
        go_ticks(at, "/session/2/train/1")
        check(browser.script(at, STATIONS) == ["BIRCHFL", "HOLLIS"],
              "the browser forgot the turned order: %r" % browser.script(at, STATIONS))
        browser.click(at, "button.reverse")
        check(browser.script(at, STATIONS) == ["HOLLIS", "BIRCHFL"],
              "the control does not turn the order back: %r" % browser.script(at, STATIONS))

        # A tick on the train's page belongs to the car: the wheeler lists and the switchlist
        # show it after going there, on the card and on the lines as printed.
        check(browser.script(at, TICKED) == [], "boxes ticked before any tick")
        browser.click(at, ".card input.tick")
        ticked = browser.script(at, TICKED)
        check(len(ticked) == 1 and ticked[0].endswith(" car TVN 10032"),
              "the tick on the train page took: %r" % ticked)
        for page in ("/session/2/wheelers", "/session/2/switchlist",
                     "/session/2/wheelers/printed"):
            go_ticks(at, page)
            check(browser.script(at, TICKED) == ticked,
                  "%s at %s shows the ticks %r" % (page, seen, browser.script(at, TICKED)))
            if page == "/session/2/wheelers":
                browser.screenshot(at, "crew_records_wheelers_%d.png" % width)
        browser.go(at, "/session/2/switchlist")
        browser.screenshot(at, "crew_records_switchlist_%d.png" % width)

    # On a slow network a car is ticked before the page has heard from the server where the
    # ticks live: the tick stays, and shows on the wheeler lists.
    at = browser.open(360, 740, profile="slow-network")
    browser.call("POST", at + "/goog/cdp/execute", {"cmd": "Network.enable", "params": {}})

    def latency(ms):
        browser.call("POST", at + "/goog/cdp/execute", {
            "cmd": "Network.emulateNetworkConditions", "params": {
                "offline": False, "latency": ms, "downloadThroughput": -1,
                "uploadThroughput": -1}})
    latency(800)
    browser.go(at, "/session/2/train/1")
    browser.click(at, ".card input.tick")
    go_ticks(at, "/session/2/wheelers")
    latency(0)
    ticked = browser.script(at, TICKED)
    check(len(ticked) == 1 and ticked[0].endswith(" car TVN 10032"),
          "the tick made before the page heard from the server: %r" % ticked)
finally:
    browser.finish()
