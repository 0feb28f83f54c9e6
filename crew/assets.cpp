// The stylesheet keeps a printed line readable on a phone held at arm's length: a large
// monospace font, blanks kept, long lines wrapped (never cut, never scrolled sideways). The
// script keeps the ticks in the browser's local storage and reloads the page when the kept
// paperwork changes (its ETag), so a new session shows by itself.
#include "crew/assets.h"

const std::string_view crew_stylesheet = R"css(:root { color-scheme: light; }
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body { margin: 0; background: #fdfcf7; color: #111; font: 18px/1.4 sans-serif; }
main { max-width: 52rem; margin: 0 auto; padding: 0.5rem 0.75rem 3rem; }
a { color: #0645ad; }
h1 { font-size: 1.4rem; margin: 0.5rem 0; }
nav { margin: 0.25rem 0 0.75rem; }
.newer { margin: 0; padding: 0.6rem 0.75rem; background: #ffe28a; font-weight: bold; }
.session { font-size: 1.2rem; font-weight: bold; margin: 0.25rem 0 0.75rem; }
.lists, .earlier, .left-out { padding-left: 1.2rem; }
.lists li, .earlier li, .left-out li { margin: 0.5rem 0; }
.trains { border-collapse: collapse; width: 100%; }
.trains th, .trains td { text-align: left; padding: 0.45rem 0.4rem; border-bottom: 1px solid #ccc;
  vertical-align: top; overflow-wrap: break-word; }
.trains td:first-child { white-space: nowrap; }
.trains td:nth-child(3), .trains td:nth-child(4), .trains th:nth-child(3),
.trains th:nth-child(4) { text-align: right; }
main.list { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 19px;
  line-height: 1.35; }
main.list nav { font-family: sans-serif; font-size: 18px; }
.line { display: block; white-space: pre-wrap; overflow-wrap: anywhere; min-height: 1.35em;
  margin: 0; }
.title { font-weight: bold; }
h2.line { font-size: 1.1em; margin: 0.8rem 0 0.3rem; padding: 0.2rem 0.4rem; background: #e4e0d0; }
h2.ruled { display: flex; white-space: pre; }
h2.ruled .fill { flex: 1; min-width: 0; overflow: hidden; }
.car { display: flex; gap: 0.6rem; align-items: flex-start; padding: 0.4rem 0;
  border-bottom: 1px solid #ddd; cursor: pointer; }
.car .tick { flex: none; width: 1.6rem; height: 1.6rem; margin: 0.05rem 0 0; }
.car .entry { flex: 1; min-width: 0; }
.car .tick:checked + .entry { color: #8a8a8a; }
.detail { color: #333; }
hr { border: 0; border-top: 2px dashed #999; margin: 0.8rem 0; }
.traffic-link { font-weight: bold; }
.chart { display: block; width: 100%; height: auto; max-width: 40rem; margin: 0.25rem 0 0.75rem; }
.chart .bar { fill: #4a78b5; }
.chart .axis { stroke: #555; stroke-width: 1; }
.chart .target { stroke: #c0392b; stroke-width: 1.5; stroke-dasharray: 5 3; }
.chart text { font: 10px sans-serif; fill: #222; }
.chart .value { font-size: 10px; font-weight: bold; }
.chart .value.small { font-size: 8px; }
.chart .target-label { fill: #c0392b; }
svg .series { fill: none; stroke-width: 2; }
svg .series.loads, svg .dot.loads, svg .key.loads { stroke: #8e44ad; }
svg .series.empties, svg .dot.empties, svg .key.empties { stroke: #27ae60; }
svg .series.offline, svg .dot.offline, svg .key.offline { stroke: #d35400; }
svg .dot.loads, svg .key.loads { fill: #8e44ad; }
svg .dot.empties, svg .key.empties { fill: #27ae60; }
svg .dot.offline, svg .key.offline { fill: #d35400; }
svg text.value.loads { fill: #8e44ad; }
svg text.value.empties { fill: #27ae60; }
svg text.value.offline { fill: #d35400; }
.spark { display: block; width: 6rem; height: 1.6rem; }
.spark .capacity { stroke: #c0392b; stroke-width: 1; stroke-dasharray: 3 2; }
svg .series.track { stroke: #4a78b5; }
svg .dot.track { fill: #4a78b5; }
table.traffic { border-collapse: collapse; width: 100%; margin: 0.5rem 0 1rem; font-size: 16px; }
table.traffic caption { font-size: 13px; }
table.traffic small { font-size: 12px; }
table.traffic caption { text-align: left; padding: 0.3rem 0; }
table.traffic thead th { overflow-wrap: normal; }
table.traffic th, table.traffic td { text-align: right; padding: 0.35rem 0.2rem;
  border-bottom: 1px solid #ccc; vertical-align: top; overflow-wrap: anywhere; }
table.traffic th[scope="row"], table.traffic th:first-child { text-align: left; }
table.traffic small { display: block; color: #555; font-weight: normal; }
table.traffic small.date { white-space: nowrap; }
table.traffic small.counts { letter-spacing: -0.02em; }
table.customers td:nth-child(3) { text-align: left; }
table.traffic td.none { color: #c0392b; font-weight: bold; }
.advice { font-size: 1.1rem; }
.sum { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 14px;
  overflow-wrap: anywhere; background: #f0ede0; padding: 0.4rem; }
)css";

const std::string_view crew_script = R"js("use strict";
(function () {
  var body = document.body;
  var page = body.getAttribute("data-page") || "";
  var etag = body.getAttribute("data-etag") || "";

  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function store(key, on) {
    try {
      if (on) window.localStorage.setItem(key, "1"); else window.localStorage.removeItem(key);
    } catch (e) { /* no storage in this browser: the tick lasts until the page goes */ }
  }

  var boxes = document.querySelectorAll("input.tick");
  Array.prototype.forEach.call(boxes, function (box) {
    var key = "crew-tick " + page + " " + box.getAttribute("data-entry");
    box.checked = stored(key) === "1";
    box.addEventListener("change", function () { store(key, box.checked); });
  });

  // A changed ETag means the kept paperwork changed: show it as it is now.
  function poll() {
    var request = new XMLHttpRequest();
    request.open("HEAD", window.location.pathname, true);
    request.setRequestHeader("If-None-Match", etag);
    request.setRequestHeader("Cache-Control", "no-cache");
    request.onloadend = function () {
      if (request.status === 200 && request.getResponseHeader("ETag") !== etag) {
        window.location.reload();
        return;
      }
      if (request.status === 404) {
        window.location.assign("/");
        return;
      }
      window.setTimeout(poll, 2000);
    };
    request.send();
  }
  window.setTimeout(poll, 2000);
})();
)js";
