// The crews' journal: what the crews report from the floor during a session, one line per
// report, appended to CREW/JOURNAL-N in the railroad's folder (N the number of the session's car
// status file). crvnta-crew writes it; crvnta-data reads it and marks what it applied. Both use
// the one definition of a line here, so what is written is what is read.
//
// The format (version 1) is published and kept, as this comment describes it. Every line is one
// JSON object ending with a line end. The first line names the format:
//   {"journal":"crvnta-crew","version":1,"session":2}
// then one line per report, numbered from 1 in the order written:
//   {"n":3,"time":"2026-12-21T19:04:11Z","phone":"Anna","report":"tick","car":"TVN 10032"}
// A line cut short by a kill (no line end) is no report: readers ignore it and the next writer
// cuts it off before it appends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char journal_format_name[] = "crvnta-crew";
inline constexpr int journal_format_version = 1;
/// The folder of the journals in the railroad's folder, and the name of one session's journal.
inline constexpr const char journal_folder[] = "CREW";
std::string journal_file_name(int session);  ///< "JOURNAL-2"
/// The path of the journal of `session` in `railroad_folder`: "FOLDER/CREW/JOURNAL-2".
std::string journal_path(const std::string& railroad_folder, int session);

/// The most reports one session's journal takes; a report past it is refused.
inline constexpr int journal_default_capacity = 10000;
/// The longest line read or written (a report is far shorter).
inline constexpr size_t journal_longest_line = 1024;
/// The longest phone name, in characters.
inline constexpr size_t journal_longest_phone = 24;

enum class journal_kind {
  tick,     ///< the car was moved as the paperwork says
  untick,   ///< the tick is taken back
  train,    ///< a train's state: not started, on its way, done
  floor,    ///< what the crew found of a car: not found, bad order, found at a customer, or none
  applied,  ///< written by crvnta-data: these reports are in a car status file now
};

enum class train_state { not_started, on_its_way, done };
enum class floor_finding { none, not_found, bad_order, found_at };

struct journal_report {
  int n = 0;          ///< its number in the journal, from 1
  std::string time;   ///< UTC, "2026-12-21T19:04:11Z"
  std::string phone;  ///< the reporting phone's name (UTF-8); empty for crvnta-data's lines
  journal_kind kind = journal_kind::tick;
  std::string car;    ///< tick, untick, floor: the car, as journal_car_key makes it
  std::string train;  ///< train: the train's code (UTF-8, trailing blanks removed)
  train_state state = train_state::not_started;  ///< train
  floor_finding finding = floor_finding::none;   ///< floor
  std::string at;                                ///< floor, found at: the customer code
  std::vector<int> reports;                      ///< applied: the numbers of the reports applied
  std::string stored;  ///< applied: the car status file they went into, "CRVNTA.3"
};

/// A car as the journal names it: reporting marks and car number, each without its blanks,
/// joined by one blank ("TVN 10032"), turned from code page 437 into UTF-8.
std::string journal_car_key(std::string_view marks_cp437, std::string_view number_cp437);
/// The car number part of a car key ("10032" of "TVN 10032").
std::string journal_car_number(std::string_view car_key);

/// The names of the kinds, states and findings in the journal and in the pages' requests.
const char* journal_kind_name(journal_kind kind);
const char* train_state_name(train_state state);        ///< "not-started", "on-its-way", "done"
const char* floor_finding_name(floor_finding finding);  ///< "none", "not-found", ...
bool train_state_of_name(std::string_view name, train_state& state);
bool floor_finding_of_name(std::string_view name, floor_finding& finding);

/// The first line of a journal, with its line end.
std::string journal_header_line(int session);
/// The line of one report, with its line end; the report must be whole (journal_report_check).
std::string journal_report_line(const journal_report& report);
/// Whether a report is one the format can hold: its fields for its kind, a phone name of at most
/// journal_longest_phone characters of UTF-8 without control characters, and a line within
/// journal_longest_line. False with `error` saying what is wrong.
bool journal_report_check(const journal_report& report, std::string& error);

/// What a journal holds.
struct journal_contents {
  int session = 0;
  std::vector<journal_report> reports;  ///< in the order written
  std::vector<std::string> damaged;     ///< a line that reads as no report: "line 7: ..."
  size_t whole_bytes = 0;               ///< the bytes up to the end of the last whole line
  bool torn = false;                    ///< the bytes end in a line cut short, which was ignored
};

/// Reads a journal's bytes. False with `error` when the first line is not a journal's header
/// of a version this reader knows; a damaged line in the middle is listed and skipped.
bool journal_parse(std::string_view bytes, journal_contents& contents, std::string& error);

/// The time now in the journal's form.
std::string journal_time_now();

/// The journal of one session, open for appending. Lines are written in one system call each
/// with the file locked (flock), so two programs appending at once never mix their lines, and
/// each append is flushed to disk before it returns.
struct journal_writer {
  int fd = -1;
  int session = 0;
  int capacity = journal_default_capacity;
  int last_n = 0;          ///< the number of the last report in the file
  size_t known_bytes = 0;  ///< how far this writer has read the file
  std::string path;
};

/// Opens (creating, with the CREW folder, when missing) the journal of `session` in
/// `railroad_folder`, never through a link. The reports already in it are given in `contents`;
/// a torn last line is cut off. False with `error` in words.
bool journal_open(const std::string& railroad_folder, int session, journal_writer& writer,
                  journal_contents& contents, std::string& error);
/// Appends `report`, giving it the next number and the time now; on return it is on disk.
/// Reports another program appended meanwhile are added to `others` first (they take their
/// numbers before this one). False with `error` (the journal full, a write that failed): then
/// nothing of the report is in the journal.
bool journal_append(journal_writer& writer, journal_report& report,
                    std::vector<journal_report>& others, std::string& error);
void journal_close(journal_writer& writer);

/// Reads the journal of `session` in `railroad_folder` without writing anything. False with
/// `error` when it cannot be read; a missing journal is an empty one (`exists` false).
bool journal_read(const std::string& railroad_folder, int session, journal_contents& contents,
                  bool& exists, std::string& error);
