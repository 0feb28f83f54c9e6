// Each output walks the same figures; the CSV's fields go through libcsv's quoting when they
// need it, the JSON through nlohmann-json. Texts of the railroad's files are code page 437 and
// leave here as UTF-8.
#include "history/stats_output.h"

#include <csv.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/cp437.h"

namespace {

using json = nlohmann::ordered_json;

// Turns a history that has already been read, and the advice drawn from it, into one string each
// for the terminal, a spreadsheet and other programs. The three entry points share no state: each
// builds its text from const arguments and returns it. What ties the data together is position: a
// location's index in history.locations is also the index into every session's cars_at and the
// value held in the advice's customer lists. Trains have no such index, so the CSV and the text
// first collect their codes over all sessions and then look each code up session by session, while
// the JSON nests each session's own trains.
const char* place_name(history_place place) {
  switch (place) {
    case history_place::customer:
      return "customer";
    case history_place::off_line:
      return "off-line";
    case history_place::rip_track:
      return "rip-track";
  }
  // Reached only by a value outside the enumerators; without it control would run off the end of
  // the function.
  return "customer";
}

// The trains any session's paperwork names, in the order they first appear.
std::vector<std::string> train_codes(const railroad_history& history) {
  // A linear search keeps the order of first appearance, which a sorted set would lose: sessions
  // with trains B, A and then A, C give B, A, C.
  std::vector<std::string> codes;
  for (const history_session& session : history.sessions)
    for (const history_train_work& train : session.trains)
      if (std::find(codes.begin(), codes.end(), train.code) == codes.end())
        codes.push_back(train.code);
  return codes;
}

// The pointer leads into the session, so it lasts only as long as the history is left unchanged.
// Null means the session has no record of the train, which callers show differently from a train
// with zero cars.
const history_train_work* train_of(const history_session& session, const std::string& code) {
  for (const history_train_work& train : session.trains)
    if (train.code == code) return &train;
  return nullptr;
}

// Text already as wide as the column is returned whole, never cut, so a long name pushes the rest
// of its line to the right. The early return also keeps width - text.size() from wrapping below
// zero.
std::string padded(std::string text, size_t width, bool right = false) {
  if (text.size() >= width) return text;
  return right ? std::string(width - text.size(), ' ') + text
               : text + std::string(width - text.size(), ' ');
}

std::string number(int value, size_t width) {
  return padded(std::to_string(value), width, true);
}

// One CSV field: as it stands, or quoted by libcsv when a separator, quote, line end or outer
// blank would change it.
std::string csv_field(const std::string& text) {
  bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
               (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return text;
  // The worst case is a text of nothing but quotes: each is doubled and two more enclose the
  // field, hence size * 2 + 2. For a"b that reserves 8 bytes, csv_write fills 6 with "a""b", and
  // the resize to its result drops the unused zeros.
  std::string quoted(text.size() * 2 + 2, '\0');
  quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
  return quoted;
}

void csv_row(const std::vector<std::string>& fields, std::string& out) {
  for (size_t i = 0; i < fields.size(); ++i) {
    // The separator goes before each field but the first, so an empty last field still shows as a
    // trailing comma.
    if (i > 0) out += ',';
    out += csv_field(fields[i]);
  }
  out += "\r\n";
}

}  // namespace

// The columns are twelve fixed ones, then one per location, then a set-out and pick-up pair per
// train. Header and rows are built apart, so a column added to one must go into the other at the
// same place.
std::string stats_csv(const railroad_history& history) {
  std::string out;
  std::vector<std::string> header = {
      "session",          "file",         "date",         "customer_cars", "customer_capacity",
      "customer_percent", "yard_loads",   "yard_empties", "off_line",      "rip_track",
      "local_setouts",    "local_pickups"};
  for (const history_location& location : history.locations)
    header.push_back(cp437_to_utf8(location.code));
  // Collected once over the whole history, so each row gets the same train columns even when its
  // session ran other trains.
  const std::vector<std::string> trains = train_codes(history);
  for (const std::string& code : trains) {
    header.push_back(cp437_to_utf8(code) + " setouts");
    header.push_back(cp437_to_utf8(code) + " pickups");
  }
  csv_row(header, out);
  for (const history_session& s : history.sessions) {
    std::vector<std::string> row = {
        std::to_string(s.number),
        cp437_to_utf8(s.file_name),
        cp437_to_utf8(s.date),
        std::to_string(s.customer_cars),
        std::to_string(history.customer_capacity),
        std::to_string(history_percent(s.customer_cars, history.customer_capacity)),
        std::to_string(s.yard_loads),
        std::to_string(s.yard_empties),
        std::to_string(s.off_line),
        std::to_string(s.rip_track),
        std::to_string(s.local_setouts),
        std::to_string(s.local_pickups)};
    // Matched to the header by position alone: cars_at needs one entry per location, in the order
    // of history.locations, or the train columns after it shift.
    for (int cars : s.cars_at) row.push_back(std::to_string(cars));
    for (const std::string& code : trains) {
      const history_train_work* train = train_of(s, code);
      // An empty field says there is no record of the train in that session; a 0 says it ran and
      // set out nothing.
      row.push_back(train ? std::to_string(train->setouts) : std::string());
      row.push_back(train ? std::to_string(train->pickups) : std::string());
    }
    csv_row(row, out);
  }
  return out;
}

std::string stats_text(const railroad_history& history, const bias_advice& advice) {
  std::string out = cp437_to_utf8(history.railroad_name) + "\n";
  const size_t count = history.sessions.size();
  // Has to come before front() and back() below, which need at least one session. The advice is
  // left out too.
  if (count == 0) return out + "No car status file: " + cp437_to_utf8(history.ended_by) + ".\n";
  out += std::to_string(count) + (count == 1 ? " session: " : " sessions: ") +
         cp437_to_utf8(history.sessions.front().file_name) +
         (count == 1 ? "" : " to " + cp437_to_utf8(history.sessions.back().file_name)) + " (" +
         cp437_to_utf8(history.ended_by) + ")\n\n";

  out +=
      "file        date        customer tracks   yard loads  empties  off line  RIP"
      "  set-outs  pick-ups\n";
  for (const history_session& s : history.sessions) {
    // The widths repeat those of the heading above. The customer column, for instance, is 3 + 4 +
    // 3 + 1 + 3 + 4 = 18 characters, just like "customer tracks" with its three blanks, so change
    // both together.
    out += padded(cp437_to_utf8(s.file_name), 11) + " " + padded(s.date, 10) + "  " +
           number(s.customer_cars, 3) + " of " + number(history.customer_capacity, 3) + " " +
           number(history_percent(s.customer_cars, history.customer_capacity), 3) + " %  " +
           number(s.yard_loads, 10) + "  " + number(s.yard_empties, 7) + "  " +
           number(s.off_line, 8) + "  " + number(s.rip_track, 3) + "  " +
           number(s.local_setouts, 8) + "  " + number(s.local_pickups, 8) + "\n";
  }

  out +=
      "\nCustomers: cars on the track in each session, oldest first; the sessions in a row "
      "with none\n";
  // Counts by index because i also selects the location's figure in each session's cars_at.
  for (size_t i = 0; i < history.locations.size(); ++i) {
    const history_location& location = history.locations[i];
    // The RIP track has its own column in the session table and is no customer. The skip must not
    // renumber the others, so i still advances.
    if (location.place == history_place::rip_track) continue;
    std::string line = cp437_to_utf8(location.code) + " " +
                       padded(cp437_to_utf8(location.name), 22) + " " +
                       number(location.capacity, 2) +
                       (location.place == history_place::off_line ? " off line:" : " track:   ");
    // Three places per session without a separator: counts up to 99 keep a blank before them. Both
    // labels above are ten characters long, which lets the figures line up.
    for (const history_session& s : history.sessions) line += number(s.cars_at[i], 3);
    line += "   none for " + std::to_string(history_sessions_without_cars(history, i));
    out += line + "\n";
  }

  const std::vector<std::string> trains = train_codes(history);
  // Without any kept paperwork the whole section is dropped, heading included.
  if (!trains.empty()) {
    out += "\nTrains, from the kept paperwork: set-outs/pick-ups in each session, oldest first\n";
    for (const std::string& code : trains) {
      std::string line = padded(cp437_to_utf8(code), 5);
      for (const history_session& s : history.sessions) {
        const history_train_work* train = train_of(s, code);
        // A train with 2 set-outs and 1 pick-up shows as "   2/1"; a session without it shows a
        // dash, so the columns stay in step with the sessions.
        line += padded(
            train ? std::to_string(train->setouts) + "/" + std::to_string(train->pickups) : "-", 6,
            true);
      }
      out += line + "\n";
    }
  }

  out += "\nAdvice on the return bias (option 6), for " + std::to_string(advice.target_percent) +
         " % full:\n";
  // With zero sessions to run the advice is only a bias, so the words about running are left out.
  if (advice.sessions > 0) {
    out += "  set the bias to " + std::to_string(advice.bias) + " and run " +
           std::to_string(advice.sessions) + (advice.sessions == 1 ? " session" : " sessions") +
           ": " + advice.reason + "\n";
  } else {
    out += "  set the bias to " + std::to_string(advice.bias) + ": " + advice.reason + "\n";
  }
  out += "  " + advice.arithmetic + "\n";
  // The advice holds indexes, not customers, so it must have been made from this same history;
  // another one would give wrong names or an index past the end.
  auto names = [&](const std::vector<size_t>& which) {
    std::string list;
    for (size_t i : which)
      list += (list.empty() ? "" : ", ") + cp437_to_utf8(history.locations[i].code) + " " +
              cp437_to_utf8(history.locations[i].name);
    return list.empty() ? std::string("none") : list;
  };
  // With fewer sessions than the advice looks back on, the lists are left out altogether, since
  // "none" would read as a finding.
  if (count >= static_cast<size_t>(advice_recent_sessions)) {
    out += "  empty for the last three sessions: " + names(advice.empty_customers) + "\n";
    out += "  full for the last three sessions: " + names(advice.full_customers) + "\n";
  }
  return out;
}

std::string stats_json(const railroad_history& history, const bias_advice& advice) {
  json document;
  // An ordered_json keeps the order of insertion, so the format and version open the document and
  // the fields below appear as they are assigned.
  document["format"] = stats_format_name;
  document["version"] = stats_format_version;
  document["railroad"] = cp437_to_utf8(history.railroad_name);
  document["customer_capacity"] = history.customer_capacity;
  document["ended_by"] = cp437_to_utf8(history.ended_by);
  json locations = json::array();
  for (size_t i = 0; i < history.locations.size(); ++i) {
    const history_location& l = history.locations[i];
    // A braced list of name and value pairs becomes a JSON object, so each push adds one object to
    // the array.
    locations.push_back({{"code", cp437_to_utf8(l.code)},
                         {"station", cp437_to_utf8(l.station)},
                         {"name", cp437_to_utf8(l.name)},
                         {"train", cp437_to_utf8(l.train)},
                         {"capacity", l.capacity},
                         {"place", place_name(l.place)},
                         {"sessions_without_cars", history_sessions_without_cars(history, i)}});
  }
  document["locations"] = locations;
  json sessions = json::array();
  for (const history_session& s : history.sessions) {
    json session = {
        {"number", s.number},
        {"file", cp437_to_utf8(s.file_name)},
        {"date", cp437_to_utf8(s.date)},
        {"customer_cars", s.customer_cars},
        {"customer_percent", history_percent(s.customer_cars, history.customer_capacity)},
        {"yard_loads", s.yard_loads},
        {"yard_empties", s.yard_empties},
        {"off_line", s.off_line},
        {"rip_track", s.rip_track},
        {"local_setouts", s.local_setouts},
        {"local_pickups", s.local_pickups},
        {"cars_at", s.cars_at}};
    // A session without paperwork has no "trains" member at all, while an empty array means its
    // paperwork named no train.
    if (s.paperwork) {
      json trains = json::array();
      for (const history_train_work& t : s.trains)
        trains.push_back({{"number", t.number},
                          {"code", cp437_to_utf8(t.code)},
                          {"name", cp437_to_utf8(t.name)},
                          {"setouts", t.setouts},
                          {"pickups", t.pickups}});
      session["trains"] = trains;
    }
    sessions.push_back(session);
  }
  document["sessions"] = sessions;
  // Gives codes rather than indexes, so a reader can match them with "locations" without counting.
  auto codes = [&](const std::vector<size_t>& which) {
    json list = json::array();
    for (size_t i : which) list.push_back(cp437_to_utf8(history.locations[i].code));
    return list;
  };
  // The reason and arithmetic go in unconverted and must be UTF-8 already: dump throws on a string
  // that is not.
  document["advice"] = {{"given", advice.given},
                        {"bias", advice.bias},
                        {"sessions", advice.sessions},
                        {"target_percent", advice.target_percent},
                        {"target_cars", advice.target_cars},
                        {"now_cars", advice.now_cars},
                        {"now_percent", advice.now_percent},
                        {"trend", advice.trend},
                        {"setouts", advice.setouts},
                        {"shift", advice.shift},
                        {"drift", advice.drift},
                        {"reason", advice.reason},
                        {"arithmetic", advice.arithmetic},
                        {"empty_customers", codes(advice.empty_customers)},
                        {"full_customers", codes(advice.full_customers)}};
  return document.dump(2) + "\n";
}
