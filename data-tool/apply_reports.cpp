// crvnta-data apply-reports: what the crews reported from the floor (the crews' journal of the
// current session) carried into the next car status file. Each reported car is moved by the
// physical inventory correction's own steps, as option 5 moves a car entered at a customer, put
// on the RIP track, or not found at its customer; crvnta's loaders read the railroad and its
// store writes the file, all with the railroad's lock held.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "crew/journal/journal.h"
#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/railroad_lock.h"
#include "crvnta/data/tables.h"
#include "crvnta/inventory/relocate.h"
#include "crvnta/reports/reports.h"
#include "data-tool/commands.h"
#include "data-tool/data_format.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

const char in_use_notice[] =
    "this railroad is in use%s: a crvnta runs on it. End it, then apply the reports again.\n"
    "Nothing was changed.\n";

// crvnta's loaders ask which car status file to load and wait for a key after a data error:
// here every key is Enter, so they take LASTRUN.FIL's file and end after the error.
class enter_keys : public key_source {
 public:
  int next_key(int) override { return '\r'; }
  bool key_waiting() override { return true; }
  void discard() override {}
};

// A car's floor reports, and what they ask.
struct car_change {
  std::string car;                      ///< the journal's car key
  std::vector<journal_report> reports;  ///< its reports not yet applied, in order
  std::vector<journal_report> latest;   ///< each phone's latest, when it still holds
  bool conflict = false;                ///< the phones disagree
  const journal_report* chosen = nullptr;
  int table_car = 0;  ///< its index in the car table; 0 when no car has its number
  std::string from, to, why_not;
  bool changes = false;
};

std::string local_clock(const std::string& utc) {
  std::tm t{};
  if (!strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &t)) return utc;
  std::time_t at = timegm(&t);
  std::tm local{};
  localtime_r(&at, &local);
  char text[32];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

// The customer code where the car table places a car, as the customer status report finds it
// there (mark_cars_at_location), or empty for a car in the yard.
std::string customer_of(int car) {
  const car_record& c = car_status_table[car];
  if (c.consignee == "RIP") return "RIP";
  if (c.status == "DS" || c.status == "XS") return c.shipper.str();
  if (c.status == "DR" || c.status == "XR") return c.consignee.str();
  return {};
}

// Where the car table places a car, in words: "HCB HOLLIS CANNING CO.", "the RIP track", "the
// yard (YE)".
std::string place_of(int car) {
  std::string code = customer_of(car);
  if (code == "RIP") return "the RIP track";
  if (code.empty()) return "the yard (" + car_status_table[car].status.str() + ")";
  location_lookup(code);
  return cp437_to_utf8(code) +
         (current_location.index > location_count
              ? ""
              : " " + cp437_to_utf8(data_text_trimmed(current_location.customer_name)));
}

std::string finding_words(const journal_report& r) {
  switch (r.finding) {
    case floor_finding::not_found:
      return "not found";
    case floor_finding::bad_order:
      return "bad order";
    case floor_finding::found_at:
      return "found at " + r.at;
    case floor_finding::none:
      break;
  }
  return "no report";
}

// Moves the car as option 5 would for the chosen report; says why not when it cannot.
void move_car(car_change& change) {
  const journal_report& r = *change.chosen;
  int car = change.table_car;
  change.from = place_of(car);
  std::string before = car_line(car);
  switch (r.finding) {
    case floor_finding::found_at: {
      location_lookup(r.at);
      if (r.at == "RIP" || current_location.index > location_count) {
        change.why_not = "no customer " + r.at + " in LCTNCODE.DAT";
        return;
      }
      mark_cars_at_location(r.at);
      relocate_entered_car(car, r.at, mode_all_cars);
      break;
    }
    case floor_finding::bad_order:
      mark_cars_at_location("RIP");
      relocate_entered_car(car, "RIP", mode_out_of_service);
      break;
    case floor_finding::not_found: {
      std::string code = customer_of(car);
      if (code.empty() || code == "RIP") {
        change.why_not = code.empty() ? "not at a customer in the car status file"
                                      : "on the RIP track, where option 5 takes only cars in";
        return;
      }
      mark_cars_at_location(code);
      if (car_mark[car] == 1) relocate_not_found(car);
      break;
    }
    case floor_finding::none:
      return;
  }
  for (int c = 1; c <= car_count; ++c) car_mark[c] = 0;
  change.to = place_of(car);
  change.changes = car_line(car) != before;
  if (!change.changes) change.why_not = "already there";
}

// The journal whose reports go into the current car status file: its session's own, or the
// one whose reports were applied last into this very file.
bool find_journal(int number, const std::string& current, journal_contents& contents, int& session,
                  std::string& error) {
  bool exists = false;
  if (!journal_read(".", number, contents, exists, error)) return false;
  if (exists) {
    session = number;
    return true;
  }
  DIR* dir = ::opendir(journal_folder);
  if (!dir) return true;
  int best = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.rfind("JOURNAL-", 0) != 0) continue;
    int n = std::atoi(name.c_str() + 8);
    if (n < 1 || journal_file_name(n) != name) continue;
    journal_contents other;
    std::string why;
    if (!journal_read(".", n, other, exists, why)) continue;
    for (const journal_report& r : other.reports) {
      if (r.kind == journal_kind::applied && r.stored == current) {
        best = n;
        contents = other;
      }
    }
  }
  ::closedir(dir);
  session = best;
  return true;
}

bool ask_to_go_on(const std::string& question) {
  std::printf("%s [y/N] ", question.c_str());
  std::fflush(stdout);
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::printf("\n");
    return false;
  }
  return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace

int data_apply_reports(const std::vector<std::string>& args) {
  bool yes = false, latest = false;
  for (const std::string& arg : args) {
    if (arg == "--yes") {
      yes = true;
    } else if (arg == "--latest") {
      latest = true;
    } else {
      return data_tool_usage_error("apply-reports: unknown argument \"" + arg + "\"");
    }
  }

  railroad_lock_or_end("crvnta-data", in_use_notice);

  backend_set_keys(new enter_keys);
  try {
    read_railroad_name_file();
    read_train_file();
    read_location_file();
    read_waybill_file();
    prompt_and_load_car_status();
  } catch (const program_exit&) {
    // A loader's error is on the screen no one sees: its lines go to standard error instead.
    data_tool_say("the railroad's files do not load:");
    for (int row = 1; row <= 24; ++row) {
      std::string text = data_text_trimmed(screen_row_text(row));
      if (!text.empty() && text.find_first_not_of('*') != std::string::npos)
        std::fprintf(stderr, "  %s\n", cp437_to_utf8(text).c_str());
    }
    return 1;
  }
  const std::string current = car_status_file_name;
  const int number = number_value(car_status_file_number);

  journal_contents contents;
  int session = 0;
  std::string error;
  if (!find_journal(number, current, contents, session, error)) {
    data_tool_say(error);
    return 1;
  }
  if (session == 0) {
    std::printf("No crew reports for %s: %s/%s does not exist.\n", current.c_str(), journal_folder,
                journal_file_name(number).c_str());
    return 0;
  }
  for (const std::string& damage : contents.damaged)
    data_tool_say(std::string(journal_folder) + "/" + journal_file_name(session) + ", " + damage +
                  ": skipped");

  // The floor reports not applied yet, car by car, in the order of their first report.
  std::vector<int> applied;
  for (const journal_report& r : contents.reports)
    if (r.kind == journal_kind::applied)
      applied.insert(applied.end(), r.reports.begin(), r.reports.end());
  std::vector<car_change> changes;
  std::map<std::string, size_t> index;
  for (const journal_report& r : contents.reports) {
    if (r.kind != journal_kind::floor) continue;
    if (std::find(applied.begin(), applied.end(), r.n) != applied.end()) continue;
    auto [at, added] = index.try_emplace(r.car, changes.size());
    if (added) changes.push_back(car_change{r.car, {}, {}, false, nullptr, 0, "", "", "", false});
    changes[at->second].reports.push_back(r);
  }
  for (car_change& change : changes) {
    std::map<std::string, journal_report> by_phone;
    for (const journal_report& r : change.reports) by_phone[r.phone] = r;
    for (const auto& [phone, r] : by_phone)
      if (r.finding != floor_finding::none) change.latest.push_back(r);
    std::sort(change.latest.begin(), change.latest.end(),
              [](const journal_report& a, const journal_report& b) { return a.n < b.n; });
    for (const journal_report& r : change.latest) {
      if (r.finding != change.latest.front().finding || r.at != change.latest.front().at)
        change.conflict = true;
    }
    if (!change.latest.empty() && (!change.conflict || latest))
      change.chosen = &change.latest.back();
    if (!change.chosen) continue;
    change.table_car = find_car_by_number(journal_car_number(change.car));
    if (change.table_car == 0) {
      change.why_not = "no car numbered " + journal_car_number(change.car) + " in " + current;
      continue;
    }
    move_car(change);
  }

  std::printf("The crews' reports of session %d (%s/%s) for %s:\n", session, journal_folder,
              journal_file_name(session).c_str(), current.c_str());
  int moves = 0;
  for (const car_change& change : changes) {
    if (!change.changes) continue;
    ++moves;
    const journal_report& r = *change.chosen;
    // Option 5 finds a car by its number alone: the car moved is named as the table has it.
    const car_record& c = car_status_table[change.table_car];
    std::string moved = journal_car_key(c.reporting_marks.view(), c.car_number.view());
    if (moved != change.car) moved += " (reported as " + change.car + ")";
    std::printf("  %-12s from %s to %s (%s), reported by %s at %s\n", moved.c_str(),
                change.from.c_str(), change.to.c_str(), finding_words(r).c_str(), r.phone.c_str(),
                local_clock(r.time).c_str());
  }
  if (moves == 0) std::printf("  no car moves\n");
  bool conflicts = false;
  for (const car_change& change : changes) {
    if (!change.conflict) continue;
    if (!conflicts)
      std::printf(latest ? "Conflicting reports, the latest taken (--latest):\n"
                         : "Conflicting reports, left unchanged (--latest takes the latest):\n");
    conflicts = true;
    std::printf("  %-12s", change.car.c_str());
    for (size_t i = 0; i < change.latest.size(); ++i) {
      const journal_report& r = change.latest[i];
      std::printf("%s%s (%s at %s)", i ? "; " : " ", finding_words(r).c_str(), r.phone.c_str(),
                  local_clock(r.time).c_str());
    }
    std::printf("\n");
  }
  for (const car_change& change : changes) {
    if (change.chosen && !change.changes)
      std::printf("  %-12s %s: left as it is (%s)\n", change.car.c_str(),
                  finding_words(*change.chosen).c_str(), change.why_not.c_str());
  }
  if (moves == 0) return 0;

  int next = number + 1 > 999 ? 1 : number + 1;
  std::string next_name = "CRVNTA." + std::to_string(next);
  if (!yes && !ask_to_go_on("Store these moves as " + next_name + "?")) {
    std::printf("Nothing was changed.\n");
    return 0;
  }
  store_new_car_status();

  // The reports that went in are marked, so a second run finds nothing left to apply.
  journal_writer writer;
  journal_contents again;
  journal_report mark;
  mark.kind = journal_kind::applied;
  mark.stored = car_status_file_name;
  for (const car_change& change : changes) {
    bool went_in = change.chosen && (change.changes || change.why_not == "already there");
    if (went_in)
      for (const journal_report& r : change.reports) mark.reports.push_back(r.n);
  }
  std::sort(mark.reports.begin(), mark.reports.end());
  std::vector<journal_report> others;
  if (!journal_open(".", session, writer, again, error) ||
      !journal_append(writer, mark, others, error)) {
    data_tool_say("stored " + car_status_file_name +
                  ", but could not mark the reports applied: " + error);
    journal_close(writer);
    return 1;
  }
  journal_close(writer);
  std::printf("Stored %s with the moves; LASTRUN.FIL names it.\n", car_status_file_name.c_str());
  return 0;
}
