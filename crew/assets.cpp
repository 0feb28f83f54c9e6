// The stylesheet keeps a printed line readable on a phone held at arm's length: a large
// monospace font, blanks kept, long lines wrapped (never cut, never scrolled sideways). The
// script keeps the ticks in the browser's local storage and reloads the page when the kept
// paperwork changes (its ETag), so a new session shows by itself.
#include "crew/assets.h"

// Class names here are a contract with crew_script, which builds elements with them at run time: a
// train state becomes a row class by prefixing "train-", so the state done is coloured by
// tr.train-done, and a rename on one side drops the colour without an error. Element order matters
// too: a ticked box greys a .car through +, which needs .entry directly after the box, while a
// .card uses ~ to reach each .part that follows. The :empty rules hide the status bar and a car's
// finding until the script gives them text. The raw string ends at the first )css followed by a
// quote.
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
.status { font-family: sans-serif; font-size: 16px; margin: 0.25rem 0; padding: 0.4rem 0.6rem;
  background: #e8f0e0; }
.status:empty { display: none; }
.status.bad { background: #ffd6d0; }
form.phone { font-family: sans-serif; font-size: 16px; margin: 0.25rem 0 0.5rem; }
form.phone input { font-size: 16px; width: 10rem; }
button, select { font-size: 16px; margin: 0.2rem 0.4rem 0.2rem 0; padding: 0.3rem 0.6rem; }
.by { display: block; font-family: sans-serif; font-size: 14px; color: #2a6a2a; }
.floor { font-family: sans-serif; font-size: 15px; padding: 0 0 0.4rem 2.2rem;
  border-bottom: 1px solid #ddd; }
.floor .finding { display: block; font-weight: bold; color: #a02000; }
.floor .finding:empty { display: none; }
.floor summary { color: #0645ad; cursor: pointer; padding: 0.2rem 0; }
.car.reported { background: #fff0e8; }
.train-state { font-family: sans-serif; font-size: 17px; margin: 0.25rem 0 0.75rem;
  padding: 0.4rem 0.6rem; background: #e4e0d0; }
.train-state .state-text { display: block; font-weight: bold; margin-bottom: 0.3rem; }
.board-state { display: block; font-size: 15px; color: #333; }
tr.train-on-its-way td { background: #fff6c8; }
tr.train-done td { background: #dff0d8; }
.floor-reports li { margin: 0.4rem 0; }
.floor-reports li.applied { color: #666; }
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

// The first answer to poll() settles where ticks live: a readable 200 runs start(), which adds the
// controls and lets show() set the boxes from the server's state; a 404 runs localTicks() and ends
// that polling; anything else is retried after 2 s. Once shared, poll() repeats each second, and a
// 304 carries no state, so the page stays as it is. Boxes changed before that answer wait in
// early, and start() copies their values before show() overwrites them, then replays them as
// change events. A report that is not kept turns its box back. pollPage() runs separately and
// watches the page's own ETag.
const std::string_view crew_script = R"js("use strict";
(function () {
  var body = document.body;
  var etag = body.getAttribute("data-etag") || "";
  var session = body.getAttribute("data-session") || "";
  var train = body.getAttribute("data-train") || "";
  var boxes = document.querySelectorAll("input.tick");
  var nameKey = "crew-phone-name";
  var shared = false;   // the server shares the ticks and takes reports
  var reporter = false; // and this phone holds the crew's key
  var token = "";
  var stateTag = "";
  var customers = [];
  var statusBar = null;
  var pollTimer = 0;
  // Where the ticks live (the server's shared ones, or this browser's) is known only once the
  // session's reports answer; a box changed before that is remembered so the tick is not lost.
  var ticksKnown = false;
  var early = [];
  Array.prototype.forEach.call(boxes, function (box) {
    box.addEventListener("change", function () {
      if (!ticksKnown && early.indexOf(box) < 0) early.push(box);
    });
  });
  // The page's own mark that its boxes show the ticks where they live.
  function ticksShown() {
    ticksKnown = true;
    body.setAttribute("data-ticks", "shown");
  }

  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  function store(key, value) {
    try {
      if (value) window.localStorage.setItem(key, value); else window.localStorage.removeItem(key);
    } catch (e) { /* no storage in this browser: it lasts until the page goes */ }
  }
  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function clock(time) {
    var d = new Date(time);
    if (isNaN(d.getTime())) return "";
    function two(n) { return (n < 10 ? "0" : "") + n; }
    return two(d.getHours()) + ":" + two(d.getMinutes());
  }
  function madeBy(made) { return made ? made.by + " " + clock(made.time) : ""; }
  function say(text, bad) {
    if (!statusBar) return;
    statusBar.textContent = text;
    statusBar.className = "status" + (bad ? " bad" : "");
  }

  // Without the write side a tick lives in this browser, as the pages always kept it, under
  // its box's name: a car of the session where the list has its records, so the car's box on
  // every page of the session shows it, or a line of one page where the list is text alone.
  function showLocalTicks() {
    Array.prototype.forEach.call(boxes, function (box) {
      box.checked = stored("crew-tick " + box.getAttribute("data-tick")) === "1";
    });
  }
  function keepLocalTick(box) {
    store("crew-tick " + box.getAttribute("data-tick"), box.checked ? "1" : "");
  }
  function localTicks() {
    early.forEach(keepLocalTick);
    Array.prototype.forEach.call(boxes, function (box) {
      box.addEventListener("change", function () {
        keepLocalTick(box);
        showLocalTicks();  // the same car elsewhere on this page
      });
    });
    showLocalTicks();
    ticksShown();
    // A tick made on another page of this browser while this one is open, or before going back.
    window.addEventListener("storage", showLocalTicks);
    window.addEventListener("pageshow", showLocalTicks);
  }

  function phoneName() { return stored(nameKey) || ""; }

  function send(report, done) {
    if (!phoneName()) {
      say("Give this phone a name first (at the top of the page).", true);
      done(false);
      return;
    }
    report.session = Number(session);
    report.token = token;
    report.phone = phoneName();
    var request = new XMLHttpRequest();
    request.open("POST", "/report", true);
    request.setRequestHeader("Content-Type", "application/json");
    request.onloadend = function () {
      var answer = null;
      try { answer = JSON.parse(request.responseText); } catch (e) { answer = null; }
      if (request.status === 200 && answer && answer.kept) {
        say("Kept.", false);
        done(true);
        poll();
      } else {
        say(answer && answer.error ? answer.error : "Not kept: the server did not answer.", true);
        done(false);
      }
    };
    request.send(JSON.stringify(report));
  }

  // The phone's name, asked once and kept in this browser.
  function nameForm() {
    var form = element("form", "phone");
    var label = element("label", "", "This phone's name: ");
    var input = element("input");
    input.maxLength = 24;
    input.value = phoneName();
    input.setAttribute("autocomplete", "nickname");
    var button = element("button", "", "Save");
    button.type = "submit";
    label.appendChild(input);
    form.appendChild(label);
    form.appendChild(button);
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var name = input.value.replace(/[\u0000-\u001f\u007f]/g, "").trim();
      store(nameKey, name);
      say(name ? "This phone reports as " + name + "." : "This phone has no name.", !name);
    });
    return form;
  }

  var findings = {
    "not-found": "not found",
    "bad-order": "bad order (to the repair track)",
    "found-at": "found at"
  };
  function findingText(floor) {
    var text = findings[floor.finding] || floor.finding;
    if (floor.finding === "found-at") {
      var name = floor.at;
      customers.forEach(function (c) { if (c.code === floor.at) name = c.code + " " + c.name; });
      text += " " + name;
    }
    return text;
  }

  // The floor report controls under a car's entry.
  function floorControls(box) {
    var car = box.getAttribute("data-car");
    var holder = element("div", "floor");
    var shown = element("span", "finding");
    holder.appendChild(shown);
    if (reporter) {
      var menu = element("details", "report");
      menu.appendChild(element("summary", "", "Report this car"));
      var button = function (text, report) {
        var b = element("button", "", text);
        b.type = "button";
        b.addEventListener("click", function () {
          report.report = "floor";
          report.car = car;
          send(report, function () { menu.open = false; });
        });
        return b;
      };
      menu.appendChild(button("Not found", { finding: "not-found" }));
      menu.appendChild(button("Bad order", { finding: "bad-order" }));
      var where = element("select");
      where.appendChild(element("option", "", "Found at ..."));
      customers.forEach(function (c) {
        var option = element("option", "", c.code + " " + c.name + " (" + c.station + ")");
        option.value = c.code;
        where.appendChild(option);
      });
      where.addEventListener("change", function () {
        if (!where.value || where.selectedIndex === 0) return;
        send({ report: "floor", car: car, finding: "found-at", at: where.value }, function () {
          where.selectedIndex = 0;
          menu.open = false;
        });
      });
      menu.appendChild(where);
      menu.appendChild(button("Clear the report", { finding: "none" }));
      holder.appendChild(menu);
    }
    var label = box.parentNode;
    label.parentNode.insertBefore(holder, label.nextSibling);
    box.floorShown = shown;
    box.byShown = element("span", "by");
    (label.querySelector(".entry") || label).appendChild(box.byShown);
  }

  // The state bar of a train's page.
  var trainShown = null;
  function trainControls() {
    var bar = element("div", "train-state");
    trainShown = element("span", "state-text");
    bar.appendChild(trainShown);
    if (reporter) {
      [["on-its-way", "On its way"], ["done", "Done"], ["not-started", "Not started"]].forEach(
        function (choice) {
          var b = element("button", "", choice[1]);
          b.type = "button";
          b.addEventListener("click", function () {
            send({ report: "train", train: train, state: choice[0] }, function () {});
          });
          bar.appendChild(b);
        });
    }
    var nav = document.querySelector("main nav");
    nav.parentNode.insertBefore(bar, nav.nextSibling);
  }

  var stateNames = { "not-started": "not started", "on-its-way": "on its way", "done": "done" };
  var boardCells = {};
  var floorList = null;
  function boardControls() {
    // The state goes under the train's name, so the board stays four columns wide on a phone.
    Array.prototype.forEach.call(document.querySelectorAll("tr[data-train]"), function (row) {
      var cell = row.cells[1];
      var state = element("span", "board-state");
      cell.appendChild(state);
      boardCells[row.getAttribute("data-train")] = { row: row, state: state };
    });
    var main = document.querySelector("main");
    main.appendChild(element("h2", "", "Reports from the floor"));
    floorList = element("ul", "floor-reports");
    main.appendChild(floorList);
  }

  function show(state) {
    customers = state.customers || [];
    var floors = {};
    (state.floor || []).forEach(function (f) { floors[f.car] = f; });
    Array.prototype.forEach.call(boxes, function (box) {
      var car = box.getAttribute("data-car");
      var tick = state.ticks[car];
      box.checked = !!tick;
      box.disabled = !reporter;
      if (box.byShown) box.byShown.textContent = tick ? "ticked by " + madeBy(tick) : "";
      var f = floors[car];
      if (box.floorShown) {
        box.floorShown.textContent = f ? findingText(f) + " \u00b7 " + madeBy(f) +
          (f.applied ? " \u00b7 in the car status file" : "") : "";
        box.parentNode.classList.toggle("reported", !!f);
      }
    });
    (state.trains || []).forEach(function (t) {
      var text = stateNames[t.state] || t.state;
      if (t.set) text += " \u00b7 " + madeBy(t.set);
      if (t.train === train && trainShown) trainShown.textContent = "Train " + train + ": " + text;
      var cells = boardCells[t.train];
      if (cells) {
        cells.state.textContent = text + " \u00b7 " + t.ticked + " of " + t.cars + " ticked";
        cells.row.className = "train-" + t.state;
      }
    });
    if (floorList) {
      while (floorList.firstChild) floorList.removeChild(floorList.firstChild);
      (state.floor || []).forEach(function (f) {
        floorList.appendChild(element("li", f.applied ? "applied" : "",
          f.car + ": " + findingText(f) + " \u00b7 " + madeBy(f) +
          (f.applied ? " \u00b7 in the car status file" : "")));
      });
      if (!(state.floor || []).length) floorList.appendChild(element("li", "none", "None yet."));
    }
  }

  function start(state) {
    shared = true;
    reporter = !!state.reporter;
    token = state.token || "";
    customers = state.customers || [];
    var main = document.querySelector("main");
    var wanted = early.map(function (box) { return [box, box.checked]; });
    statusBar = element("p", "status");
    if (reporter && !state.newest) {
      reporter = false;
      statusBar.textContent = "An earlier session: reports go to the newest one.";
    } else if (!reporter) {
      statusBar.textContent = "Read only: to report, scan the crews' code on the crvnta-crew screen.";
    }
    main.insertBefore(statusBar, main.firstChild);
    if (reporter) main.insertBefore(nameForm(), statusBar.nextSibling);
    Array.prototype.forEach.call(boxes, function (box) {
      if (!box.getAttribute("data-car")) return;
      floorControls(box);
      box.addEventListener("change", function () {
        var on = box.checked;
        send({ report: on ? "tick" : "untick", car: box.getAttribute("data-car") },
          function (kept) { if (!kept) box.checked = !on; });
      });
    });
    if (train) trainControls();
    if (document.querySelector("tr[data-train]")) boardControls();
    show(state);
    // A tick made before the page knew the server shares them is reported as if made now.
    if (reporter) {
      wanted.forEach(function (w) {
        if (w[0].checked === w[1] || w[0].disabled) return;
        w[0].checked = w[1];
        w[0].dispatchEvent(new Event("change"));
      });
    }
    ticksShown();
  }

  // The session's reports: asked for at once (with a token for this page), then every second,
  // so what another phone reports shows here within two seconds.
  function poll() {
    if (!session) return;
    var request = new XMLHttpRequest();
    request.open("GET", "/session/" + session + "/reports.json" + (shared ? "" : "?token=new"), true);
    if (stateTag) request.setRequestHeader("If-None-Match", stateTag);
    request.onloadend = function () {
      var state = null;
      if (request.status === 200) {
        try { state = JSON.parse(request.responseText); } catch (e) { state = null; }
      }
      if (state) {
        stateTag = request.getResponseHeader("ETag") || "";
        if (shared) show(state); else start(state);
      } else if (!shared && request.status === 404) {
        localTicks();
        return;
      }
      if (shared || request.status !== 404) {
        window.clearTimeout(pollTimer);
        pollTimer = window.setTimeout(poll, shared ? 1000 : 2000);
      }
    };
    request.send();
  }
  if (session) poll(); else localTicks();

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
      store(key, reversed ? "1" : "");
      arrange(reversed);
    });
  });

  // A changed ETag means the kept paperwork changed: show it as it is now.
  function pollPage() {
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
      window.setTimeout(pollPage, 2000);
    };
    request.send();
  }
  window.setTimeout(pollPage, 2000);
})();
)js";
