#!/usr/bin/env python3
"""crvnta-crew's traffic page in a real browser: headless Chromium through chromedriver on
loopback, on the crews' fixture railroad with its thirteen car status files. At 360 x 740 (a
phone) and at 1280 x 800 (a desktop window) the page does not scroll sideways, both charts are
drawn at the page's width with a value for every session, the values are those of the table,
every customer has its small chart, and the page loads nothing from elsewhere. Full-page
screenshots, and one of each part as the screen shows it, are saved with the test's output.

Usage: crew_traffic_browser_test.py BUILD_DIR SOURCE_DIR
Exits 77 (skipped) when Chromium or chromedriver is missing.
"""
import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_helper import Browser  # noqa: E402

build, source = sys.argv[1], sys.argv[2]
browser = Browser(build, None, "crew-traffic",
                  railroad=os.path.join(source, "crew", "testdata", "railroad"))
check = browser.check
try:
    for width, height, phone in ((360, 740, True), (1280, 800, False)):
        at = browser.open(width, height, phone=phone)

        def script(code):
            return browser.script(at, code)

        seen = "%d x %d" % (width, height)
        browser.go(at, "/")
        check(script("return !!document.querySelector('a[href=\"/traffic\"]');"),
              "the index has no link to /traffic")
        browser.go(at, "/traffic")
        sizes = script("return [document.documentElement.scrollWidth, window.innerWidth];")
        wide = script("return Array.from(document.querySelectorAll('body *')).filter("
                      "function (e) { return e.getBoundingClientRect().right > %d; }).map("
                      "function (e) { return e.tagName + '.' + e.className + ' ' +"
                      " e.getBoundingClientRect().right; }).slice(0, 8);" % width)
        check(sizes == [width, width], "at %s the page is %d pixels wide in a %d-pixel window "
              "(scrolls sideways): %r" % (seen, sizes[0], sizes[1], wide))
        charts = script("return Array.from(document.querySelectorAll('svg.chart')).map("
                        "function (c) { var r = c.getBoundingClientRect();"
                        " return [r.width, r.height, c.querySelectorAll('text.value').length];"
                        " });")
        check(len(charts) == 2, "at %s %d charts, not 2" % (seen, len(charts)))
        for chart in charts:
            check(chart[0] >= min(0.85 * width, 600) and chart[1] > 100,
                  "at %s a chart is drawn %r pixels large" % (seen, chart[:2]))
        values = script("return Array.from(document.querySelectorAll('svg.chart')[0]"
                        ".querySelectorAll('text.value')).map(function (t) {"
                        " return t.textContent; });")
        table = script("return Array.from(document.querySelectorAll('table.traffic')[0]"
                       ".querySelectorAll('tbody tr td:first-of-type small')).map("
                       "function (s) { return s.textContent.replace(' %', ''); }).reverse();")
        check(len(values) == 13 and values == table,
              "at %s the chart's values %r are not the table's %r" % (seen, values, table))
        sparks = script("return Array.from(document.querySelectorAll('svg.spark')).filter("
                        "function (s) { return s.getBoundingClientRect().width > 50; }).length;")
        check(sparks == 27, "at %s %d customers' charts are shown, not 27" % (seen, sparks))
        text_size = script("return parseFloat(getComputedStyle(document.querySelector("
                           "'svg.chart text.value')).fontSize) * document.querySelector("
                           "'svg.chart').getBoundingClientRect().width / 340;")
        check(text_size >= 7, "at %s the chart's values are %.1f pixels high" % (seen, text_size))
        foreign = script("return performance.getEntriesByType('resource').filter(function (r)"
                         " { return r.name.indexOf(location.origin) !== 0; }).length;")
        check(foreign == 0, "the page loaded %d resources from elsewhere" % foreign)
        check("Set the return bias (option 6) to" in script("return document.body.innerText;"),
              "at %s the page shows no advice" % seen)
        browser.screenshot(at, "crew_traffic_%dx%d.png" % (width, height))
        # And the screens as they show, one by one: the charts, the tables, the advice.
        for part, selector in (("charts", "h1"), ("sessions", "table.traffic"),
                               ("advice", "p.advice"), ("customers", "table.customers")):
            script("document.querySelector('%s').scrollIntoView();" % selector)
            path = os.path.join(browser.output, "crew_traffic_%dx%d_%s.png" % (width, height, part))
            with open(path, "wb") as f:
                f.write(base64.b64decode(browser.call("GET", at + "/screenshot")))
finally:
    browser.finish()
