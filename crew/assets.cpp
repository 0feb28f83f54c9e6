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
main.cards { padding-left: 0.5rem; padding-right: 0.5rem; }
main.cards nav { line-height: 1.8; }
.train-name { font-size: 1.25rem; margin: 1.2rem 0 0.2rem; }
.order { margin: 0.3rem 0 0.4rem; }
.reverse { font: inherit; font-size: 1rem; padding: 0.45rem 0.8rem; color: #111;
  background: #f0ede2; border: 1px solid #888; border-radius: 0.4rem; }
.reverse[aria-pressed="true"] { background: #d8e4f5; }
.station-name { font-size: 1.15rem; margin: 0.9rem 0 0.1rem; padding: 0.25rem 0.5rem;
  background: #e4e0d0; overflow-wrap: anywhere; }
.work { font-size: 0.85rem; font-weight: bold; margin: 0.5rem 0 0; color: #555;
  text-transform: uppercase; letter-spacing: 0.05em; }
.card { display: flex; flex-wrap: wrap; align-items: baseline; column-gap: 0.6rem;
  row-gap: 0.1rem; padding: 0.45rem 0; border-bottom: 1px solid #ddd; cursor: pointer; }
.card .tick { flex: none; width: 1.5rem; height: 1.5rem; margin: 0; align-self: center; }
.card .part { flex: 0 1 auto; min-width: 0; overflow-wrap: anywhere; }
.card .ident { font-weight: bold; }
.card .waybill { font-size: 0.8rem; color: #555; }
.card .tick:checked ~ .part { color: #8a8a8a; }
.no-work { color: #555; }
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
  var etag = body.getAttribute("data-etag") || "";

  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function store(key, on) {
    try {
      if (on) window.localStorage.setItem(key, "1"); else window.localStorage.removeItem(key);
    } catch (e) { /* no storage in this browser: the tick lasts until the page goes */ }
  }

  // A tick is kept under its box's name: a car of the session, so the car's box on every page
  // of the session shows it, or a line of one page where the list has no records.
  var boxes = document.querySelectorAll("input.tick");
  function show_ticks() {
    Array.prototype.forEach.call(boxes, function (box) {
      box.checked = stored("crew-tick " + box.getAttribute("data-tick")) === "1";
    });
  }
  Array.prototype.forEach.call(boxes, function (box) {
    box.addEventListener("change", function () {
      var key = "crew-tick " + box.getAttribute("data-tick");
      store(key, box.checked);
      show_ticks();  // the same car elsewhere on this page
    });
  });
  show_ticks();
  // A tick made on another page of this browser, while this one is open.
  window.addEventListener("storage", show_ticks);
  window.addEventListener("pageshow", show_ticks);

  // The stations of a train, in the location file's order or turned round; the choice is kept
  // per train in this browser.
  Array.prototype.forEach.call(document.querySelectorAll("button.reverse"), function (button) {
    var key = "crew-reversed " + button.getAttribute("data-train");
    var stations = document.getElementById(button.getAttribute("aria-controls"));
    if (!stations) return;
    function arrange(reversed) {
      var wanted = reversed ? "reversed" : "file";
      if (stations.getAttribute("data-order") !== wanted) {
        var stops = Array.prototype.slice.call(stations.children).reverse();
        stops.forEach(function (stop) { stations.appendChild(stop); });
        stations.setAttribute("data-order", wanted);
      }
      button.setAttribute("aria-pressed", reversed ? "true" : "false");
    }
    arrange(stored(key) === "1");
    button.hidden = false;
    button.addEventListener("click", function () {
      var reversed = stations.getAttribute("data-order") !== "reversed";
      store(key, reversed);
      arrange(reversed);
    });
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
