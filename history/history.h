// The railroad's history as figures: the car status files read back from the current one by
// number, each read and counted by crvnta's own readers, and what each session left where. The
// figures are plain data; the advice on the return bias and the outputs are worked out from them
// alone, so a made-up history tests them as well as one read from disk.
#pragma once

#include <string>
#include <vector>

/// What a location of the location file is to the history.
enum class history_place {
  customer,  ///< a customer on the layout, served by a local train
  off_line,  ///< a customer beyond an outbound interchange
  rip_track,
};

struct history_location {
  std::string code;     ///< the customer code, 3 characters
  std::string station;  ///< as the location file has it, trailing blanks removed
  std::string name;     ///< the same
  std::string train;    ///< the code of the serving train; empty for the RIP track
  int capacity = 0;     ///< the track capacity, in cars
  history_place place = history_place::customer;
};

/// One train's work of a session, from the session's kept paperwork.
struct history_train_work {
  int number = 0;  ///< 1 to 10
  std::string code;
  std::string name;
  int setouts = 0;
  int pickups = 0;
};

/// What one car status file holds.
struct history_session {
  int number = 0;            ///< the file's number, 1 to 999
  std::string file_name;     ///< "CRVNTA.12"
  std::string date;          ///< mm-dd-yyyy from its second line; empty when it has none
  int customer_cars = 0;     ///< cars standing at the customers on the layout
  int yard_loads = 0;        ///< status "YL"
  int yard_empties = 0;      ///< status "YE"
  int off_line = 0;          ///< status "XS" or "XR"
  int rip_track = 0;         ///< cars at the RIP track
  int local_setouts = 0;     ///< the session's moves "SE" and "SL" on local trains
  int local_pickups = 0;     ///< its moves "PE" and "PL" on local trains
  std::vector<int> cars_at;  ///< per location, in the order of railroad_history::locations
  bool paperwork = false;    ///< the session's wheeler lists are kept as records
  std::vector<history_train_work> trains;  ///< per train of the wheeler lists, when kept
};

struct railroad_history {
  std::string railroad_name;
  std::vector<history_location> locations;  ///< in the location file's order
  int customer_capacity = 0;                ///< the customers' tracks on the layout, in cars
  std::vector<history_session> sessions;    ///< oldest first; the last is LASTRUN.FIL's file
  std::string ended_by;  ///< why no older file was read: "CRVNTA.4 is missing", ...
};

inline constexpr int history_default_sessions = 20;
inline constexpr int history_most_sessions = 999;

/// Reads the history of the railroad in `folder` ("." for the current one): the railroad's
/// name, trains and locations, then LASTRUN.FIL's car status file and the ones before it by
/// number (999 before 1) while they exist, at most `most` of them, and the wheeler lists kept
/// in PAPERWORK for each. False with `error` when a data file is missing or unreadable, or a
/// car status file cannot be read as crvnta reads it (the reader's own words). Uses crvnta's
/// tables, so one history at a time is read in a process.
bool history_read(const std::string& folder, int most, railroad_history& history,
                  std::string& error);

/// Per cent of `part` in `whole`, rounded; 0 when `whole` is 0.
int history_percent(int part, int whole);
/// Sessions in a row, back from the newest, in which location `location` had no car.
int history_sessions_without_cars(const railroad_history& history, size_t location);

/// For a program without a terminal: every key the readers wait for is Ctrl-C, so a device
/// fault ends the reading (and history_read() reports it) instead of waiting for a key.
void history_start_without_keyboard();
