#!/usr/bin/env python3
"""crvnta-crew in a real browser: headless Chromium, driven through chromedriver's WebDriver
protocol on loopback. No kind of page scrolls sideways on a 360-pixel phone; on a 390 x 844 one
a train's wheeler list shows every printed line, keeps a tick through a reload, and the index
shows a new session without a reload. The screenshots are saved with the test's output.

Usage: crew_browser_test.py BUILD_DIR SOURCE_DIR
Exits 77 (skipped) when Chromium or chromedriver is missing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_helper import Browser, wait_for  # noqa: E402

build, source = sys.argv[1], sys.argv[2]
fixture = os.path.join(source, "crew", "testdata", "railroad", "PAPERWORK")
browser = Browser(build, fixture, "crew-browser")
check = browser.check
call = browser.call


def script(code, session=None):
    return browser.script(session or at, code)


try:
    # The narrowest phones, 360 pixels: no page of any kind scrolls sideways.
    narrow = browser.open(360, 740)
    for page in ("/", "/session/2/train/1", "/session/2/switchlist", "/session/2/wheelers",
                 "/session/2/carstatus", "/session/2/customers"):
        browser.go(narrow, page)
        width = script("return [document.documentElement.scrollWidth, window.innerWidth];",
                       narrow)
        check(width == [360, 360], "%s is %d pixels wide on a 360-pixel screen" % (page, width[0]))

    at = browser.open(390, 844)

    def boxes_checked():
        return script("return Array.from(document.querySelectorAll('input.tick'))"
                      ".map(function (b) { return b.checked; });")

    browser.go(at, "/session/2/train/1")
    text = script("return document.body.innerText;")
    # Every printed line of the train's wheeler list, in order.
    with open(os.path.join(fixture, "WHEELERS-2.TXT"), "rb") as f:
        printed = f.read().decode("cp437").replace("\f", "").split("\r\n")
    start = printed.index("EAST WHEELER LIST #2") - 1
    end = next(i for i in range(start, len(printed)) if printed[i].startswith("-----"))
    position = 0
    for line in printed[start:end]:
        line = line.rstrip()
        if not line:
            continue
        found = text.find(line, position)
        check(found >= 0, "the page lacks the printed line %r (in order)" % line)
        position = max(position, found)
    width = script("return [document.documentElement.scrollWidth, window.innerWidth];")
    check(width[0] == 390 and width[1] == 390,
          "the page is %d pixels wide on a 390-pixel screen (scrolls sideways)" % width[0])
    size = script("return parseFloat(getComputedStyle(document.querySelector('.car .line'))"
                  ".fontSize);")
    check(size >= 16, "the car lines are set in %s px, too small at arm's length" % size)

    boxes = boxes_checked()
    check(len(boxes) == 5 and not any(boxes), "five clear boxes, found %r" % boxes)
    browser.click(at, "input.tick")
    check(boxes_checked()[:2] == [True, False], "the tick did not take")
    call("POST", at + "/refresh", {})
    wait_for(lambda: script("return document.readyState;") == "complete")
    check(boxes_checked() == [True, False, False, False, False],
          "after a reload the boxes are %r" % boxes_checked())

    browser.screenshot(at, "crew_train_page.png")

    # A new session: the open index shows it by itself, without a reload by hand.
    browser.go(at, "/")
    check("Session 2" in script("return document.body.innerText;"), "the index lacks session 2")
    with open(os.path.join(fixture, "SWITCHLIST-2.TXT"), "rb") as f:
        switchlist = f.read().replace(b"SWITCHLIST #2", b"SWITCHLIST #3")
    with open(os.path.join(browser.railroad, "PAPERWORK", "SWITCHLIST-3.TXT"), "wb") as f:
        f.write(switchlist)
    shown = wait_for(lambda: "Session 3" in script("return document.body.innerText;"))
    check(shown, "the open index did not show session 3 by itself")
    browser.screenshot(at, "crew_index_page.png")
finally:
    # The end also checks that crvnta-crew ends cleanly on SIGTERM.
    browser.finish()
