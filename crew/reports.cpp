// The write side holds the state of the newest session in memory, built from its journal and
// kept up to date with every report it appends; the journal is opened on the first report, so a
// server no phone reports to writes nothing. Another program's lines (crvnta-data's marks of
// what it applied) are noticed by the journal's size and read again. One lock guards it all:
// a report is kept (written and flushed) before its answer, and the next one waits for that.
#include "crew/reports.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "crew/server.h"
#include "history/history.h"
#include "platform/cp437.h"

namespace {

using json = nlohmann::ordered_json;

// Tokens kept at once. When the table is full, new_token drops the oldest one, and the page that
// held it has to be reloaded before it can report.
constexpr size_t largest_token_table = 4096;
// The number of addresses at which within_rate starts sweeping out full buckets before it adds
// another.
constexpr size_t largest_rate_table = 4096;

// Who made a report and when, copied from the report's phone name and time.
struct mark {
  std::string by;
  std::string time;
};

// The latest finding about one car. `n` is the number of the report that made it, which is how a
// later applied mark finds its way back to this entry; `at` has a customer code only when the
// finding is found_at.
struct car_floor {
  floor_finding finding = floor_finding::none;
  std::string at;
  mark made;
  int n = 0;
  bool applied = false;
};

// What one session's journal says now.
struct session_state {
  // 0 until a session has been read, so the first call of newest_state sees another session and
  // reads the journal.
  int session = 0;
  int last_n = 0;
  // Keyed by car as car_entry_key writes it. A car is ticked when it has an entry here; an untick
  // removes the entry.
  std::map<std::string, mark> ticks;
  std::map<std::string, std::pair<train_state, mark>> trains;
  std::map<std::string, car_floor> floors;
  // Report numbers marked as applied. They are kept apart from `floors` so that a finding whose
  // mark is already known starts out as applied.
  std::set<int> applied;
  long long journal_bytes = -1;  ///< the journal's size this state was read at; -1 none
};

// The reports an address may still send, as of `at_ms`. The count is fractional because it refills
// by the millisecond.
struct rate_bucket {
  double tokens = 0;
  int64_t at_ms = 0;
};

// Folds one report into the state. Reports must come in journal order, since a later one replaces
// or removes what an earlier one said about the same car or train: tick, untick, tick leaves the
// car ticked with the last phone's mark.
void state_apply(session_state& state, const journal_report& report) {
  state.last_n = std::max(state.last_n, report.n);
  mark made{report.phone, report.time};
  switch (report.kind) {
    case journal_kind::tick:
      state.ticks[report.car] = made;
      break;
    case journal_kind::untick:
      state.ticks.erase(report.car);
      break;
    case journal_kind::train:
      state.trains[report.train] = {report.state, made};
      break;
    case journal_kind::floor:
      // A finding of none takes the car off the floor list instead of being stored as an entry.
      if (report.finding == floor_finding::none) {
        state.floors.erase(report.car);
      } else {
        // A new finding replaces the car's old one along with its applied flag. If report 12 was
        // applied and report 15 names the same car, the entry shows not applied until a mark lists
        // 15.
        state.floors[report.car] = {report.finding, report.at, made, report.n,
                                    state.applied.count(report.n) > 0};
      }
      break;
    case journal_kind::applied:
      // The numbers are stored first, then the present findings are checked against the whole set.
      // A number whose finding has since been replaced matches no entry and changes nothing there.
      for (int n : report.reports) state.applied.insert(n);
      for (auto& [car, floor] : state.floors)
        if (state.applied.count(floor.n)) floor.applied = true;
      break;
  }
}

// The state of `session` its journal's reports make.
session_state state_of(int session, const journal_contents& contents) {
  // journal_bytes stays -1 here; the caller sets it once the size that goes with these reports is
  // known.
  session_state state;
  state.session = session;
  for (const journal_report& report : contents.reports) state_apply(state, report);
  return state;
}

// Two lowercase digits for a byte, high half first: 0xA7 becomes "a7".
std::string hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Fills `out` with twice `bytes` hex digits. `bytes` must not exceed the 32 of the buffer; the
// callers here ask for 16 and get 32 digits. On failure `out` is left as it was and `error` says
// why.
bool random_hex(size_t bytes, std::string& out, std::string& error) {
  unsigned char buffer[32];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on from where it stopped.
  while (got < bytes) {
    ssize_t n = ::getrandom(buffer + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("no random bytes from the system: ") + std::strerror(errno);
      return false;
    }
    got += static_cast<size_t>(n);
  }
  out = hex(buffer, bytes);
  return true;
}

// Equal texts, in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b) {
  // Texts of different length start out as different, because the padding below could otherwise
  // make "a" equal to "a" followed by a zero byte.
  unsigned char differ = a.size() == b.size() ? 0 : 1;
  size_t n = std::max(a.size(), b.size());
  // The loop runs to the end of the longer text and gathers differences with OR; an early return
  // would let the time tell how many leading characters were right.
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    differ |= static_cast<unsigned char>(x ^ y);
  }
  return differ == 0;
}

// A customer as the reports name it: in UTF-8, its name and station without their blanks.
report_customer customer_of(std::string_view code, std::string_view name,
                            std::string_view station) {
  // The code is converted but not trimmed, and a report's `at` must match it exactly.
  return {cp437_to_utf8(code), cp437_to_utf8(paperwork_trimmed(name)),
          cp437_to_utf8(paperwork_trimmed(station))};
}

// Columns counted from 1, both ends included: 24 to 26 takes three characters from offset 23. A
// line that ends early gives fewer characters, or none, so callers check the length.
std::string columns(std::string_view line, size_t first, size_t last) {
  if (line.size() < first) return {};
  return std::string(line.substr(first - 1, last - first + 1));
}

// A field of a report's body as text; empty when it is missing or no text (a sender chooses the
// types, so nothing here may assume one).
std::string text_of(const json& body, const char* name) {
  auto at = body.find(name);
  return at != body.end() && at->is_string() ? at->get<std::string>() : std::string();
}

// Replaces the whole reply, headers included. Cache-Control is left as the one header, so a caller
// adds its own headers or an etag afterwards.
void json_reply(crew_reply& reply, int status, const json& body) {
  reply.status = status;
  reply.content_type = "application/json";
  reply.body = body.dump() + "\n";
  reply.etag.clear();
  reply.headers.clear();
  reply.headers.push_back({"Cache-Control", "no-store"});
}

// The answer to a report that was not kept: `kept` is false and `error` is a sentence for the
// phone to show.
void refuse(crew_reply& reply, int status, const std::string& why) {
  json body;
  body["kept"] = false;
  body["error"] = why;
  json_reply(reply, status, body);
}

}  // namespace

// What lasts between requests. crew_reports_answer takes `lock` before it calls the helpers below,
// and they take no lock themselves; a new caller of them must hold it.
struct crew_reports {
  std::string railroad_folder;
  crew_reports_settings settings;
  // Made afresh at each start, so a cookie from an earlier start no longer matches.
  std::string key;

  std::mutex lock;
  // State of the newest session only; older sessions are read from their journals whenever they
  // are asked for.
  session_state newest;
  journal_writer writer;
  std::map<std::string, int> tokens;  ///< token -> the session it was given for
  // The keys of `tokens`, oldest first. Both change together in new_token, which needs this order
  // to know which one to drop.
  std::deque<std::string> token_order;
  std::unordered_map<std::string, rate_bucket> rates;
};

namespace {

// -1 when the journal cannot be found. That equals the journal_bytes of a state read without a
// journal, so newest_state does not read again for a session nobody has reported on.
long long journal_size(const crew_reports& reports, int session) {
  struct stat st;
  if (::lstat(journal_path(reports.railroad_folder, session).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// Reads a session's state from its journal; a journal that cannot be read gives what was read.
session_state read_state(const crew_reports& reports, int session) {
  journal_contents contents;
  bool exists = false;
  std::string error;
  // After a failed read the reports are dropped, so the state comes out empty rather than half
  // built.
  if (!journal_read(reports.railroad_folder, session, contents, exists, error))
    contents.reports.clear();
  session_state state = state_of(session, contents);
  state.journal_bytes = journal_size(reports, session);
  return state;
}

// The newest session's state, read again when its journal changed under it. Under the lock.
session_state& newest_state(crew_reports& reports, int session) {
  // The writer belongs to the session it was opened for. When another session becomes the newest
  // it is closed here, and answer_report opens the new journal with the next report.
  const bool other_session = reports.newest.session != session;
  if (other_session) journal_close(reports.writer);
  if (other_session || journal_size(reports, session) != reports.newest.journal_bytes)
    reports.newest = read_state(reports, session);
  return reports.newest;
}

// True when the request's cookie holds this start's key. A missing cookie gives an empty text and
// is turned down before the comparison.
bool has_key(const crew_reports& reports, const crew_request& request) {
  std::string given = cookie_value(request.cookie, crew_key_cookie);
  return !given.empty() && same_secret(given, reports.key);
}

// Gives a page its right to report on `session`. The result is empty when the system gives no
// random bytes, and answer_report refuses an empty token.
std::string new_token(crew_reports& reports, int session) {
  std::string token, error;
  if (!random_hex(16, token, error)) return {};
  if (reports.token_order.size() >= largest_token_table) {
    reports.tokens.erase(reports.token_order.front());
    reports.token_order.pop_front();
  }
  reports.tokens[token] = session;
  reports.token_order.push_back(token);
  return token;
}

// A token bucket for each address: it starts with `burst` tokens, gains `per_second` a second up
// to `burst`, and a report takes one. With 2 a second, an emptied bucket holds 1 token after 500
// ms and lets one report through.
bool within_rate(crew_reports& reports, const std::string& client, int64_t now_ms) {
  // As with the connections per address: this computer is a proxy, a benchmark or a test.
  if (is_this_computer(client)) return true;
  const double burst = reports.settings.burst;
  const double per_ms = reports.settings.per_second / 1000.0;
  if (reports.rates.size() >= largest_rate_table) {
    // Forget the addresses that are full again: they are as good as new.
    for (auto at = reports.rates.begin(); at != reports.rates.end();) {
      // The refill is only worked out here, not stored; a bucket that is not yet full keeps its
      // old tokens and time and is brought up to date when its address next reports.
      double tokens = at->second.tokens + static_cast<double>(now_ms - at->second.at_ms) * per_ms;
      at = tokens >= burst ? reports.rates.erase(at) : std::next(at);
    }
  }
  // An address already known keeps its bucket, as try_emplace leaves an existing entry alone. A
  // new one starts full, and the refill below adds nothing to it because no time has passed.
  auto [at, added] = reports.rates.try_emplace(client, rate_bucket{burst, now_ms});
  rate_bucket& bucket = at->second;
  bucket.tokens =
      std::min(burst, bucket.tokens + static_cast<double>(now_ms - bucket.at_ms) * per_ms);
  bucket.at_ms = now_ms;
  // A refused request takes no token, but the refill up to now has been stored, so waiting still
  // counts.
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

json mark_json(const mark& made) {
  json out;
  out["by"] = made.by;
  out["time"] = made.time;
  return out;
}

// What a report may name in session `s`: its paperwork's cars and trains, and the railroad's
// customers where the location file gave them.
report_targets targets_of(const session& s, const std::vector<report_customer>* customers) {
  // The location file's customers replace those found in the paperwork altogether; the two lists
  // are not merged. With none given, the paperwork's stay.
  report_targets targets = report_targets_of(s);
  if (customers && !customers->empty()) targets.customers = *customers;
  return targets;
}

// Answers with the session's state as JSON, or 304 when the phone already has it. Any session can
// be read, but only the newest one gives out tokens.
void answer_state(crew_reports& reports, const catalogue& pages, const session& s,
                  const crew_request& request, crew_reply& reply,
                  const std::vector<report_customer>* customers) {
  bool newest = !pages.sessions.empty() && pages.sessions.front().number == s.number;
  session_state older;
  // Both branches name an object that outlives the expression, the shared state or the local
  // `older`, so the reference is bound without a copy.
  const session_state& state =
      newest ? newest_state(reports, s.number) : (older = read_state(reports, s.number), older);
  bool reporter = has_key(reports, request);
  // The state changes with every report, and what it shows with the key and the paperwork.
  std::string tag = "\"r" + std::to_string(s.number) + "-" + std::to_string(state.last_n) + "-" +
                    (reporter ? "k" : "r") + "-" +
                    std::to_string(std::hash<std::string>{}(pages.etag)) + "\"";
  // A request for a new token gets a full answer even when nothing changed, since a 304 has no
  // body to carry the token.
  if (request.query_token != "new" && request.if_none_match == tag) {
    reply.status = 304;
    reply.content_type.clear();
    reply.body.clear();
    reply.etag = tag;
    reply.headers = {{"Cache-Control", "no-cache"}};
    return;
  }
  // Comes after the 304 above, so an unchanged poll does not ask for the whole session. The whole
  // one is needed here because a session kept in brief lacks the lines the cars are read from.
  report_targets targets = targets_of(*pages.whole(s), customers);

  json body;
  body["session"] = s.number;
  body["version"] = state.last_n;
  body["newest"] = newest;
  body["reporter"] = reporter;
  if (reporter && newest && request.query_token == "new")
    body["token"] = new_token(reports, s.number);
  json ticks = json::object();
  for (const auto& [car, made] : state.ticks) ticks[car] = mark_json(made);
  body["ticks"] = ticks;
  json board = json::array();
  // The board follows the paperwork's trains, not the reports: a train nobody reported on is shown
  // as not started and without `set`. train_cars has the same index as trains.
  for (size_t i = 0; i < targets.trains.size(); ++i) {
    json row;
    row["train"] = targets.trains[i];
    auto at = state.trains.find(targets.trains[i]);
    row["state"] =
        train_state_name(at == state.trains.end() ? train_state::not_started : at->second.first);
    if (at != state.trains.end()) row["set"] = mark_json(at->second.second);
    const std::vector<std::string>& cars = targets.train_cars[i];
    row["cars"] = cars.size();
    // Ticks are counted against the train's own cars: with 3 cars of which 2 are in `ticks`, the
    // row says cars 3, ticked 2.
    row["ticked"] = std::count_if(cars.begin(), cars.end(),
                                  [&](const std::string& car) { return state.ticks.count(car); });
    board.push_back(row);
  }
  body["trains"] = board;
  json floors = json::array();
  for (const auto& [car, floor] : state.floors) {
    json row;
    row["car"] = car;
    row["finding"] = floor_finding_name(floor.finding);
    if (floor.finding == floor_finding::found_at) row["at"] = floor.at;
    row["by"] = floor.made.by;
    row["time"] = floor.made.time;
    row["n"] = floor.n;
    row["applied"] = floor.applied;
    floors.push_back(row);
  }
  // The map yields the findings by car; sorting on the report number puts them in the order they
  // were reported.
  std::sort(floors.begin(), floors.end(),
            [](const json& a, const json& b) { return a["n"].get<int>() < b["n"].get<int>(); });
  body["floor"] = floors;
  json customer_list = json::array();
  for (const report_customer& c : targets.customers) {
    json row;
    row["code"] = c.code;
    row["name"] = c.name;
    row["station"] = c.station;
    customer_list.push_back(row);
  }
  body["customers"] = customer_list;
  json_reply(reply, 200, body);
  // json_reply leaves Cache-Control as the last header. With no-cache in place of no-store, the
  // phone may keep the answer and ask again with its etag, which is what makes the 304 above
  // possible.
  reply.headers.back().second = "no-cache";
  reply.etag = tag;
}

// The fields of a report body; false with `why` when it is none.
bool report_from_body(const json& body, const report_targets& targets, journal_report& report,
                      std::string& why) {
  // Starts from an empty report, so nothing of an earlier one remains in the fields this kind does
  // not set.
  report = journal_report{};
  auto text = [&](const char* name) { return text_of(body, name); };
  std::string kind = text("report");
  report.phone = text("phone");
  if (report.phone.empty()) {
    why = "the phone has no name yet";
    return false;
  }
  // A car must match a key of the paperwork exactly; journal entries are thereby limited to cars
  // the pages can show.
  auto known_car = [&](const std::string& car) {
    return std::find(targets.cars.begin(), targets.cars.end(), car) != targets.cars.end();
  };
  if (kind == "tick" || kind == "untick" || kind == "floor") {
    report.kind = kind == "tick"     ? journal_kind::tick
                  : kind == "untick" ? journal_kind::untick
                                     : journal_kind::floor;
    report.car = text("car");
    if (!known_car(report.car)) {
      why = "no car \"" + report.car + "\" is in this session's paperwork";
      return false;
    }
    if (report.kind == journal_kind::floor) {
      if (!floor_finding_of_name(text("finding"), report.finding)) {
        why = "\"" + text("finding") + "\" is no finding";
        return false;
      }
      // A place is read only for found_at. With another finding, an `at` in the body is ignored
      // and not written.
      if (report.finding == floor_finding::found_at) {
        report.at = text("at");
        bool known = std::any_of(targets.customers.begin(), targets.customers.end(),
                                 [&](const report_customer& c) { return c.code == report.at; });
        if (!known) {
          why = "no customer \"" + report.at + "\" is on this railroad";
          return false;
        }
      }
    }
  } else if (kind == "train") {
    report.kind = journal_kind::train;
    report.train = text("train");
    if (std::find(targets.trains.begin(), targets.trains.end(), report.train) ==
        targets.trains.end()) {
      why = "no train \"" + report.train + "\" runs in this session";
      return false;
    }
    if (!train_state_of_name(text("state"), report.state)) {
      why = "\"" + text("state") + "\" is no train state";
      return false;
    }
  } else {
    why = "\"" + kind + "\" is no kind of report";
    return false;
  }
  // The time is the server's, whatever the body says, so marks from different phones share one
  // clock. The check that follows has the last word on whether the report can be written.
  report.time = journal_time_now();
  return journal_report_check(report, why);
}

// Checks a report, writes it to the journal and only then changes the state in memory. The checks
// run from the request itself to its body, and a refusal in any of them leaves the journal as it
// was.
void answer_report(crew_reports& reports, const catalogue& pages, const crew_request& request,
                   crew_reply& reply, const std::vector<report_customer>* customers) {
  if (request.method != "POST") {
    refuse(reply, 405, "Reports are sent with POST.");
    reply.headers.push_back({"Allow", "POST"});
    return;
  }
  if (request.body_too_long) {
    return refuse(reply, 400,
                  "A report is at most " + std::to_string(crew_report_largest_body) +
                      " bytes, sent with its length.");
  }
  // Counted before the key is looked at, so requests without the right key use up their address's
  // tokens too.
  if (!within_rate(reports, request.client, request.now_ms)) {
    refuse(reply, 429, "Too many reports from this address: wait a moment and send it again.");
    reply.headers.push_back({"Retry-After", "1"});
    return;
  }
  if (!has_key(reports, request)) {
    return refuse(reply, 403,
                  "This phone has not been given the crew's key: scan the code crvnta-crew "
                  "shows.");
  }
  // Browsers send the page's origin with a POST, so a form or script on another site is refused
  // here even if the phone has the cookie. A request without an origin is refused as well.
  if (request.origin.empty() || request.origin != "http://" + request.host) {
    return refuse(reply, 403, "A report must come from these pages.");
  }
  std::string_view type = request.content_type;
  // Parameters after a semicolon are ignored: "application/json; charset=utf-8" passes.
  if (type.substr(0, type.find(';')) != "application/json") {
    return refuse(reply, 400, "A report is JSON (application/json).");
  }
  // With exceptions turned off, text that is no JSON comes back as a discarded value, tested on
  // the next line.
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return refuse(reply, 400, "The report is not understood: it is no JSON object.");
  }
  // The type is checked first because get<int> throws on a text or an object; such a body counts
  // as session 0.
  int number = body.contains("session") && body["session"].is_number_integer()
                   ? body["session"].get<int>()
                   : 0;
  std::string token = text_of(body, "token");
  auto given = reports.tokens.find(token);
  bool current = !pages.sessions.empty() && pages.sessions.front().number == number;
  // The token must have been given for the session the body names, and that session must still be
  // the newest. This also makes sure there is a first session to take below.
  if (token.empty() || given == reports.tokens.end() || given->second != number || !current) {
    return refuse(reply, 403, "This page is out of date: reload it, then report again.");
  }
  // Held until the end of the function, because `s` refers into it.
  const std::shared_ptr<const session> newest = pages.whole(pages.sessions.front());
  const session& s = *newest;
  journal_report report;
  std::string why;
  if (!report_from_body(body, targets_of(s, customers), report, why)) {
    return refuse(reply, 400, "The report is not understood: " + why + ".");
  }

  // Brings the state up to date before the writer is looked at, since this call may close a writer
  // left from another session.
  session_state& state = newest_state(reports, number);
  if (reports.writer.fd < 0 || reports.writer.session != number) {
    journal_contents contents;
    if (!journal_open(reports.railroad_folder, number, reports.writer, contents, why)) {
      return refuse(reply, 500, "The report could not be kept: " + why + ".");
    }
    reports.writer.capacity = reports.settings.capacity;
    // Assigns through the reference, so the shared state is replaced by what the opened journal
    // holds. Its journal_bytes is -1 until an append succeeds; after a failure the next request
    // therefore reads the journal again.
    state = state_of(number, contents);
  }
  std::vector<journal_report> others;
  if (!journal_append(reports.writer, report, others, why)) {
    // Lines found in the journal from others are taken in even though this report failed.
    // journal_bytes is left alone, so the next size check still notices them.
    for (const journal_report& r : others) state_apply(state, r);
    // A journal at its capacity is told apart from a failed write: 507 instead of 500.
    bool full = reports.writer.last_n >= reports.writer.capacity;
    return refuse(reply, full ? 507 : 500, "The report could not be kept: " + why + ".");
  }
  // The others' lines go in before the new report, so where both speak of one car the new report
  // stands.
  for (const journal_report& r : others) state_apply(state, r);
  state_apply(state, report);
  // Records the size including our own line; without this the next request would take it for
  // another program's and read the whole journal again.
  state.journal_bytes = static_cast<long long>(reports.writer.known_bytes);
  json kept;
  kept["kept"] = true;
  kept["n"] = report.n;
  // The same number answer_state sends as `version`.
  kept["version"] = state.last_n;
  json_reply(reply, 200, kept);
}

// Trades the key in the scanned address for a cookie. A wrong key gets a page that still leads to
// the paperwork, which can be read without one.
void answer_key(crew_reports& reports, std::string_view given, crew_reply& reply) {
  reply.etag.clear();
  reply.headers.clear();
  reply.headers.push_back({"Cache-Control", "no-store"});
  reply.content_type = "text/html; charset=utf-8";
  if (!same_secret(given, reports.key)) {
    reply.status = 403;
    reply.body =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Not this crew's code</title>\n<link rel=\"stylesheet\" href=\"/crew.css\">\n"
        "</head>\n<body>\n<main class=\"index\">\n<h1>Not this crew's code</h1>\n"
        "<p>This code is from an earlier start of crvnta-crew. Scan the code it shows now.</p>\n"
        "<p><a href=\"/\">The paperwork, read only</a></p>\n</main>\n</body>\n</html>\n";
    return;
  }
  // 303 sends the browser on to "/" with a GET, so the crew member lands on the index and not on
  // the key's address. The cookie lasts 86400 seconds, a day, and scripts on the pages cannot read
  // it.
  reply.status = 303;
  reply.body = "<!DOCTYPE html>\n<p><a href=\"/\">The paperwork</a></p>\n";
  reply.headers.push_back({"Location", "/"});
  reply.headers.push_back({"Set-Cookie", std::string(crew_key_cookie) + "=" + reports.key +
                                             "; Path=/; Max-Age=86400; HttpOnly; "
                                             "SameSite=Strict"});
}

}  // namespace

// Collects what reports on this session may name. Cars and customers are listed once, in the order
// first met; trains and train_cars grow together, so an index fits both. The session must be
// whole, as the cars are taken from its lines.
report_targets report_targets_of(const session& s) {
  report_targets targets;
  targets.session = s.number;
  std::set<std::string> seen, codes;
  auto add_car = [&](const std::string& car) {
    if (!car.empty() && seen.insert(car).second) targets.cars.push_back(car);
  };
  // The RIP track is no customer a car can be found at: a car found there is bad order.
  auto add_customer = [&](const std::string& code, const std::string& name,
                          const std::string& station) {
    // The first mention of a code decides its name and station; later ones are ignored.
    if (code.empty() || code == "RIP" || !codes.insert(code).second) return;
    targets.customers.push_back(customer_of(code, name, station));
  };
  for (const kept_list& list : s.lists) {
    for (const list_line& line : list.lines)
      if (line.role == line_role::car_entry) add_car(car_entry_key(line.text));
    for (const train_list& train : list.trains) {
      targets.trains.push_back(cp437_to_utf8(paperwork_trimmed(train.code)));
      std::vector<std::string> cars;
      for (const list_line& line : train.lines) {
        if (line.role != line_role::car_entry) continue;
        std::string car = car_entry_key(line.text);
        add_car(car);
        if (!car.empty()) cars.push_back(car);
      }
      targets.train_cars.push_back(std::move(cars));
    }
  }
  // The customers: those the kept records name (the customer status report's, then the cars'
  // ends), with their stations; without records, the customer status report's printed rows.
  for (const kept_list& list : s.lists) {
    if (!list.records) continue;
    for (const paperwork_part& part : list.records->parts) {
      for (const paperwork_line& line : part.lines) {
        if (line.customer)
          add_customer(line.customer->code, line.customer->name, line.customer->station);
        if (!line.car) continue;
        for (const auto* end : {&line.car->to, &line.car->from})
          if (*end) add_customer((*end)->code, (*end)->name, (*end)->station);
      }
    }
  }
  // Printed rows are read only when the customer list came without records; otherwise the loop
  // above has already taken its customers.
  if (const kept_list* customers = s.find(list_kind::customers); customers && !customers->records) {
    // The name in columns 1 to 22, the code in 24 to 26; a station's heading is its name and a
    // rule.
    std::string station;
    for (const list_line& line : customers->lines) {
      const std::string& text = line.text;
      // A heading such as "HOLLIS ====" sets the station for the rows below it, up to the next
      // heading.
      size_t rule = text.find("====");
      if (rule != std::string::npos) {
        station = text.substr(0, rule);
        continue;
      }
      std::string code = columns(text, 24, 26);
      // Titles and column headings are told from customers by shape: a blank in column 23, then
      // three printable characters without a space. A row of only 25 columns gives a code of two
      // and is passed over, as is a row before the first station heading.
      bool is_code =
          code.size() == 3 && columns(text, 23, 23) == " " &&
          std::all_of(code.begin(), code.end(), [](char c) { return c > ' ' && c < 127; });
      if (is_code && !paperwork_trimmed(columns(text, 1, 22)).empty() &&
          !paperwork_trimmed(station).empty())
        add_customer(code, columns(text, 1, 22), station);
    }
  }
  return targets;
}

// The railroad's customers from its locations, in their order. The RIP track is left out whether
// its place or its code marks it, which agrees with report_targets_of.
std::vector<report_customer> report_customers_of(const std::vector<history_location>& locations) {
  std::vector<report_customer> customers;
  for (const history_location& l : locations) {
    if (l.place == history_place::rip_track || l.code == "RIP") continue;
    customers.push_back(customer_of(l.code, l.name, l.station));
  }
  return customers;
}

// Returns null with `error` set when no key can be made. Otherwise the caller owns the result and
// ends it with crew_reports_stop; no journal is touched yet.
crew_reports* crew_reports_start(const std::string& railroad_folder,
                                 const crew_reports_settings& settings, std::string& error) {
  auto reports = std::make_unique<crew_reports>();
  reports->railroad_folder = railroad_folder;
  reports->settings = settings;
  if (!random_hex(16, reports->key, error)) return nullptr;
  return reports.release();
}

// Null is allowed. No answer may still be running, since the lock itself is deleted along with the
// rest.
void crew_reports_stop(crew_reports* reports) {
  if (!reports) return;
  journal_close(reports->writer);
  delete reports;
}

std::string crew_reports_key_address(const crew_reports& reports) {
  return "/key/" + reports.key;
}

namespace {

constexpr std::string_view key_prefix = "/key/";
constexpr std::string_view session_prefix = "/session/";
constexpr std::string_view state_suffix = "/reports.json";

}  // namespace

// Looks only at the shape of the path. A session that does not exist still matches here and is
// turned down later by crew_reports_answer.
bool crew_reports_path(std::string_view path) {
  return path == crew_report_address || path.substr(0, key_prefix.size()) == key_prefix ||
         (path.substr(0, session_prefix.size()) == session_prefix &&
          path.size() >= state_suffix.size() &&
          path.substr(path.size() - state_suffix.size()) == state_suffix);
}

// Returns false, with the reply untouched, when the request is not one for the reports: another
// path, a key or state address asked with a method other than GET or HEAD, or a session that is
// not there.
bool crew_reports_answer(crew_reports& reports, const catalogue& pages, const crew_request& request,
                         crew_reply& reply, const std::vector<report_customer>* customers) {
  std::string_view path = request.path;
  if (!crew_reports_path(path)) return false;
  // Taken after the path check, so requests for other pages do not wait for a report being
  // written.
  std::lock_guard<std::mutex> hold(reports.lock);
  if (path == crew_report_address) {
    answer_report(reports, pages, request, reply, customers);
    return true;
  }
  if (path.substr(0, key_prefix.size()) == key_prefix) {
    if (request.method != "GET" && request.method != "HEAD") return false;
    answer_key(reports, path.substr(key_prefix.size()), reply);
    return true;
  }
  if (request.method != "GET" && request.method != "HEAD") return false;
  std::string_view number =
      path.substr(session_prefix.size(), path.size() - session_prefix.size() - state_suffix.size());
  int value = 0;
  auto [end, fault] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number must be digits to its end and must not start with 0: "12" is looked up, "12x" and
  // "012" are not.
  const session* s = fault == std::errc() && end == number.data() + number.size() &&
                             !number.empty() && number[0] != '0'
                         ? pages.find(value)
                         : nullptr;
  if (!s) return false;
  answer_state(reports, pages, *s, request, reply, customers);
  return true;
}

// The value of the first cookie called `name`, or empty. In "a=1; key=2", asking for "key" skips
// the blank after the semicolon and gives "2".
std::string cookie_value(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    size_t end = header.find(';');
    std::string_view part = header.substr(0, end);
    size_t first = part.find_first_not_of(' ');
    part = first == std::string_view::npos ? std::string_view() : part.substr(first);
    // The part must be longer than the name, so there is a character to compare with '='; this
    // also keeps "keys=2" from matching "key".
    if (part.size() > name.size() && part.substr(0, name.size()) == name &&
        part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
    if (end == std::string_view::npos) break;
    header = header.substr(end + 1);
  }
  return {};
}
