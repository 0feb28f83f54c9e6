#!/usr/bin/env python3
"""The phone of crew_apply_reports_test.sh: in headless Chromium, given the crew's key, it
reports three cars of the session's wheeler lists from the floor: one bad order, one found at
another customer, one not found at the customer where the car status file has it. It chooses
the cars from the railroad's current car status file, and prints what option 5 must be typed
to make the same corrections, one customer a line:
    RIP R NUMBER             the car to take out of service
    CODE NUMBER NUMBER ...   every car found at the customer

Usage: crew_floor_reports.py BUILD_DIR RAILROAD_FOLDER BASE_URL KEY_URL
Exits 77 (skipped) when Chromium or chromedriver is missing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_helper import Browser, wait_for  # noqa: E402

build, folder, base, key_url = sys.argv[1:5]
# Standard output carries the corrections alone; what the browser says goes to standard error.
plan, sys.stdout = sys.stdout, sys.stderr


def lines_of(name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read().decode("cp437").replace("\r\n", "\n").split("\n")


current = lines_of("LASTRUN.FIL")[0].strip()
cars = []  # (marks, number, shipper, consignee, status)
for line in lines_of(current):
    if not line or line[0] in " ;":
        continue
    line = line.ljust(41)
    cars.append((line[8:13].strip(), line[14:20].strip(), line[25:28], line[29:32], line[36:38]))
capacity = {}
for line in lines_of("LCTNCODE.DAT"):
    if len(line) > 40 and line[:3].strip().isdigit():
        capacity[line[4:7]] = int(line[39:41].strip() or 0)


def at(car):
    """The customer where the customer status report puts a car, or None (the yard)."""
    marks, number, shipper, consignee, status = car
    if consignee == "RIP":
        return "RIP"
    if status in ("DS", "XS"):
        return shipper
    if status in ("DR", "XR"):
        return consignee
    return None


def numbers_at(code):
    return [c[1] for c in cars if at(c) == code]


numbers = [c[1] for c in cars]

browser = Browser(build, None, "crew-phone", base=base)
try:
    session = browser.open(390, 844)

    def script(code, *args):
        return browser.script(session, code, *args)

    def go(path):
        browser.go(session, path)

    go(key_url)
    # The cars on the trains' pages, page by page.
    pages = {}
    for train in range(1, 11):
        go("/session/2/train/%d" % train)
        if "No such page" in script("return document.title;"):
            break
        wait_for(lambda: script("return !!document.querySelector('.floor');"))
        for car in script("return Array.from(document.querySelectorAll('input.tick'))"
                          ".map(function (b) { return b.getAttribute('data-car'); });"):
            pages.setdefault(car, train)
    reportable = [c for c in cars if c[0] + " " + c[1] in pages and numbers.count(c[1]) == 1]
    # The customers the pages offer for "found at".
    go("/session/2/train/1")
    wait_for(lambda: script("return !!document.querySelector('details.report select');"))
    offered = script("return Array.from(document.querySelector('details.report select').options)"
                     ".map(function (o) { return o.value; }).slice(1);")

    def fits(code, count):
        return code in capacity and count <= capacity[code]

    # Not found: a car at a customer whose other cars can all be entered.
    gone = next(c for c in reportable if at(c) not in (None, "RIP") and
                fits(at(c), len(numbers_at(at(c))) - 1))
    lost_at = at(gone)
    # Found at: a car from elsewhere, at a customer with room to enter it beside the others.
    found = next(c for c in reportable if at(c) != lost_at and c != gone)
    found_at = next(code for code in offered if code not in ("RIP", lost_at, at(found)) and
                    fits(code, len(numbers_at(code)) + 1))
    # Bad order: a third car, from neither of the two customers.
    bad = next(c for c in reportable if c not in (gone, found) and
               at(c) not in (lost_at, found_at, "RIP"))

    def report(car, finding, where=""):
        key = car[0] + " " + car[1]
        go("/session/2/train/%d" % pages[key])
        wait_for(lambda: script("return !!document.querySelector('form.phone');"))
        script("var i = document.querySelector('form.phone input'); i.value = 'Floor';"
               "document.querySelector('form.phone button').click();")
        index = script("return Array.from(document.querySelectorAll('input.tick')).map("
                       "function (b) { return b.getAttribute('data-car'); }).indexOf(arguments[0]);",
                       key)
        script("document.querySelectorAll('details.report')[arguments[0]].open = true;", index)
        if finding == "found-at":
            script("var s = document.querySelectorAll('details.report')[arguments[0]]"
                   ".querySelector('select'); s.value = arguments[1];"
                   "s.dispatchEvent(new Event('change'));", index, where)
        else:
            label = {"bad-order": "Bad order", "not-found": "Not found"}[finding]
            script("var label = arguments[1];"
                   "Array.from(document.querySelectorAll('details.report')[arguments[0]]"
                   ".querySelectorAll('button')).filter(function (b) {"
                   " return b.textContent === label; })[0].click();", index, label)
        if not wait_for(lambda: "Kept." in script("return document.body.innerText;"), 30):
            sys.exit("the report of %s (entry %d of train %d) was not kept: %s\n%s\n%s" % (
                key, index, pages[key],
                script("return document.querySelector('.status').textContent;"),
                script("return document.body.innerText;")[:300], ""))

    report(bad, "bad-order")
    report(found, "found-at", found_at)
    report(gone, "not-found")
    go("/")
    listed = wait_for(lambda: script("return document.querySelector('.floor-reports')"
                                     ".children.length;") == 3)
    if not listed:
        sys.exit("the index does not list the three reports")
    browser.screenshot(session, "crew_floor_reports_index.png")

    # What option 5 must be typed to make the same three corrections.
    print("RIP R " + bad[1], file=plan)
    print(" ".join([found_at] + numbers_at(found_at) + [found[1]]), file=plan)
    print(" ".join([lost_at] + [n for n in numbers_at(lost_at) if n != gone[1]]), file=plan)
finally:
    browser.close()
