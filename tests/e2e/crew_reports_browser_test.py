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
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_helper import Browser, wait_for  # noqa: E402

build, source = sys.argv[1], sys.argv[2]
fixture = os.path.join(source, "crew", "testdata", "railroad", "PAPERWORK")

browser = Browser(build, fixture, "crew-reports-browser", reports=True)
check, script = browser.check, browser.script


def body_text(phone):
    return script(phone, "return document.body.innerText;")


def ticks(phone):
    return script(phone, "return Array.from(document.querySelectorAll('input.tick'))"
                         ".map(function (b) { return b.checked; });")


def name_phone(phone, name):
    wait_for(lambda: script(phone, "return !!document.querySelector('form.phone input');"))
    script(phone, "var i = document.querySelector('form.phone input'); i.value = arguments[0];"
                  "document.querySelector('form.phone button').click();", name)


def press(phone, within, label, index=0):
    """Clicks the button `label` inside the `index`-th element `within`."""
    script(phone, "var label = arguments[2];"
                  "Array.from(document.querySelectorAll(arguments[0])[arguments[1]]"
                  ".querySelectorAll('button')).filter(function (b) {"
                  " return b.textContent === label; })[0].click();", within, index, label)


def faster_than_two_seconds(what, done):
    start = time.monotonic()
    seen = wait_for(done, seconds=5)
    delay = time.monotonic() - start
    check(seen, what + " never showed")
    check(delay <= 2.0, "%s took %.2f s to show" % (what, delay))
    print("%s showed after %.2f s" % (what, delay))


try:
    anna = browser.open(390, 844, profile="anna")
    bert = browser.open(390, 844, profile="bert")
    reader = browser.open(390, 844, profile="reader")
    for phone, name in ((anna, "Anna"), (bert, "Bert")):
        browser.go(phone, browser.key_url)
        check(script(phone, "return location.pathname;") == "/",
              "the key address did not lead %s's phone to the index" % name)
        browser.go(phone, "/session/2/train/1")
        name_phone(phone, name)
    browser.go(reader, "/session/2/train/1")
    wait_for(lambda: "Read only" in body_text(reader))
    check("Read only: to report, scan the crews' code" in body_text(reader),
          "the phone without the key is not told it reads only")
    check(script(reader, "return document.querySelector('input.tick').disabled;"),
          "the phone without the key can tick")
    check(not script(reader, "return !!document.querySelector('details.report');"),
          "the phone without the key offers floor reports")

    # A tick on Anna's phone shows on Bert's within two seconds, with her name.
    wait_for(lambda: script(anna, "return !!document.querySelector('.floor');"))
    browser.click(anna, "input.tick")
    faster_than_two_seconds("Anna's tick on Bert's phone", lambda: ticks(bert)[:1] == [True])
    check(wait_for(lambda: "ticked by Anna" in body_text(bert)),
          "Bert's phone does not say who ticked")
    check(wait_for(lambda: ticks(reader)[:1] == [True]), "the reader does not see the tick")

    # Floor reports: Bert bad-orders the second car, Anna finds the third at another customer.
    script(bert, "document.querySelectorAll('details.report')[1].open = true;")
    press(bert, "details.report", "Bad order", 1)
    check(wait_for(lambda: "bad order (to the repair track) \u00b7 Bert" in body_text(anna)),
          "Anna's phone does not show Bert's bad order on the car's card")
    script(anna, "document.querySelectorAll('details.report')[2].open = true;"
                 "var s = document.querySelectorAll('details.report')[2].querySelector('select');"
                 "s.value = 'MBS'; s.dispatchEvent(new Event('change'));")
    check(wait_for(lambda: "found at MBS MILLBROOK SCRAP METAL \u00b7 Anna" in body_text(bert)),
          "Bert's phone does not show Anna's found-at report")
    browser.screenshot(anna, "crew_reports_train_anna.png")

    # Bert looks at the dispatcher's board; Anna marks the train done.
    browser.go(bert, "/")
    wait_for(lambda: "Reports from the floor" in body_text(bert))

    def row():
        return script(bert, "return document.querySelector('tr[data-train=\"EAST\"]').innerText;")

    check("not started \u00b7 1 of 5 ticked" in row(), "EAST on the board reads %r" % row())
    wait_for(lambda: script(anna, "return !!document.querySelector('.train-state button');"))
    press(anna, ".train-state", "Done")
    faster_than_two_seconds("\"done\" on Bert's board", lambda: "done" in row())
    check(re.search(r"done \u00b7 Anna \d\d:\d\d \u00b7 1 of 5 ticked", row()),
          "EAST on the board reads %r" % row())
    reports = body_text(bert)
    check("HRTX 7080: bad order (to the repair track) \u00b7 Bert" in reports,
          "the index's list lacks the bad order:\n" + reports)
    check("TVN 15002: found at MBS MILLBROOK SCRAP METAL \u00b7 Anna" in reports,
          "the index's list lacks the found-at report")
    width = script(bert, "return [document.documentElement.scrollWidth, window.innerWidth];")
    check(width == [390, 390], "the board is %d pixels wide on a 390-pixel screen" % width[0])
    browser.screenshot(bert, "crew_reports_board_bert.png")
    browser.screenshot(reader, "crew_reports_train_reader.png")

    with open(os.path.join(browser.railroad, "CREW", "JOURNAL-2"), encoding="utf-8") as f:
        lines = [json.loads(line) for line in f]
    kinds = [(l.get("phone"), l.get("report"), l.get("car") or l.get("train")) for l in lines[1:]]
    check(kinds == [("Anna", "tick", "TVN 10032"), ("Bert", "floor", "HRTX 7080"),
                    ("Anna", "floor", "TVN 15002"), ("Anna", "train", "EAST")],
          "the journal holds %r" % kinds)
    key = browser.key_url.split("/key/")[1]
    check(all(key not in json.dumps(l) for l in lines), "the crew's key is in the journal")
finally:
    browser.finish()
