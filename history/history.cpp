// Reading the history: the data files and each car status file go through crvnta's own line
// steps, so a file reads here exactly as a session would load it, and the cars at each location
// are the ones crvnta's customer status report lists there. The files are opened here rather
// than through the device error screen, so a missing file ends the history instead of waiting
// for a key; a reader that meets bad data ends the program as it does in crvnta, and that ending
// is turned into the history's error with the reader's own words from the screen.
#include "history/history.h"

#include <cerrno>
#include <string_view>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"
#include "history/train_work.h"
#include "paperwork/paperwork.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

const std::string_view record_prefix = ";CAR STATUS RECORD #";

std::string in_folder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder == "." ? name : folder + "/" + name;
}

enum class file_read { done, missing, fault };

// Feeds every line of the file to `step` until it stops. `missing` when there is no such file;
// `fault`, with `why` saying so, when there is one that does not open (a folder, a FIFO, no
// right to read it). `second_line` gets the file's second line (a car status file's record line).
file_read read_lines(const std::string& name, bool (*step)(const std::string&, int&),
                     std::string& why, std::string* second_line = nullptr) {
  text_file file;
  device_fault fault;
  if (!file_open(file, name, file_mode::read, fault)) {
    if (fault.error == ENOENT) return file_read::missing;
    // The platform's reason names the file already ("CRVNTA.2: a directory, not a file").
    why = fault.reason.empty() ? name + " cannot be read" : fault.reason;
    return file_read::fault;
  }
  int counter = 0;
  std::string line;
  for (int read = 0; data_file_read_line(file, line); ++read) {
    if (read == 1 && second_line) *second_line = line;
    if (!step(line, counter)) break;
  }
  file_close(file, fault);
  return file_read::done;
}

// The date of a car status file's record line: ";CAR STATUS RECORD #12  06-15-2026".
std::string record_date(std::string_view line) {
  if (line.substr(0, record_prefix.size()) != record_prefix) return std::string();
  size_t gap = line.find("  ", record_prefix.size());
  return gap == std::string_view::npos ? std::string() : paperwork_trimmed(line.substr(gap));
}

// The train a car's train# names: "1" to "9", "0" for train 10; 0 for none.
int car_train(const car_record& car) {
  char digit = car.train_number.text[0];
  if (digit < '0' || digit > '9') return 0;
  return digit == '0' ? 10 : digit - '0';
}

void take_locations(railroad_history& history) {
  history.locations.clear();
  history.customer_capacity = 0;
  for (int i = 1; i <= location_count; ++i) {
    const location_record& record = location_table[i];
    history_location location;
    location.code = record.customer_code;
    location.station = paperwork_trimmed(record.station);
    location.name = paperwork_trimmed(record.customer_name);
    location.capacity = number_value(record.track_capacity);
    if (record.customer_code == "RIP") {
      location.place = history_place::rip_track;
    } else {
      int train = number_value(record.serving_train);
      train_lookup(train);
      location.train = paperwork_trimmed(current_train.train_code);
      location.place = current_train.train_type == train_local ? history_place::customer
                                                               : history_place::off_line;
    }
    if (location.place == history_place::customer) history.customer_capacity += location.capacity;
    history.locations.push_back(location);
  }
}

// The figures of the car table as just loaded.
void count_session(const railroad_history& history, history_session& session) {
  bool local[train_count + 1] = {};
  for (int train = 1; train <= train_count; ++train) {
    train_lookup(train);
    local[train] = current_train.train_type == train_local;
  }
  for (int car = 1; car <= car_count; ++car) {
    const car_record& c = car_status_table[car];
    if (c.status == "YL") ++session.yard_loads;
    if (c.status == "YE") ++session.yard_empties;
    if (c.status == "XS" || c.status == "XR") ++session.off_line;
    int train = car_train(c);
    if (train == 0 || !local[train]) continue;
    if (c.interim_status == "SE" || c.interim_status == "SL") ++session.local_setouts;
    if (c.interim_status == "PE" || c.interim_status == "PL") ++session.local_pickups;
  }
  session.cars_at.assign(history.locations.size(), 0);
  for (size_t i = 0; i < history.locations.size(); ++i) {
    const history_location& location = history.locations[i];
    mark_cars_at_location(location.code);
    int marked = 0;
    for (int car = 1; car <= car_count; ++car) marked += car_mark[car];
    session.cars_at[i] = marked;
    if (location.place == history_place::customer) session.customer_cars += marked;
    if (location.place == history_place::rip_track) session.rip_track += marked;
  }
}

int number_before(int number) {
  return number <= 1 ? history_most_sessions : number - 1;
}

// The rows the reader left on the screen before it ended the program, one per line.
std::string reader_words() {
  std::string words;
  for (int row = 1; row <= 25; ++row) {
    std::string text = paperwork_trimmed(screen_row_text(row));
    if (text.empty()) continue;
    if (!words.empty()) words += "\n";
    words += text;
  }
  return words;
}

bool read_everything(const std::string& folder, int most, railroad_history& history,
                     std::string& error) {
  tables_reset();
  struct data_file {
    const char* name;
    bool (*step)(const std::string&, int&);
  };
  for (const data_file& file : {data_file{"RLRDNAME.DAT", railroad_name_file_line},
                                data_file{"TRNNAMES.DAT", train_file_line},
                                data_file{"LCTNCODE.DAT", location_file_line}}) {
    const file_read read = read_lines(in_folder(folder, file.name), file.step, error);
    if (read == file_read::fault) return false;
    if (read == file_read::missing) {
      error = std::string("there is no ") + file.name + " here: run it in a railroad's folder";
      return false;
    }
    if (file.step == railroad_name_file_line) railroad_name_file_finish();
  }
  history.railroad_name = paperwork_trimmed(railroad_name_data.railroad_name);
  take_locations(history);

  std::string first_line;
  {
    text_file file;
    device_fault fault;
    if (!file_open(file, in_folder(folder, "LASTRUN.FIL"), file_mode::read, fault)) {
      error = "there is no LASTRUN.FIL here: no session has been stored yet";
      return false;
    }
    data_file_read_line(file, first_line);
    file_close(file, fault);
  }
  std::string name = last_run_name(first_line);
  int number = number_value(line_columns(name, 8, 10));
  if (number < 1 || number > history_most_sessions) {
    error = "LASTRUN.FIL names no car status file (\"" + name + "\")";
    return false;
  }

  std::vector<history_session> newest_first;
  const int start = number;
  for (;;) {
    if (static_cast<int>(newest_first.size()) >= most) {
      history.ended_by =
          std::to_string(most) + (most == 1 ? " session" : " sessions") + " asked for";
      break;
    }
    history_session session;
    session.number = number;
    session.file_name = name;
    car_status_file_name = name;
    car_status_file_number = line_columns(name, 8, 10);
    car_status_clear();
    clear_text_window();
    std::string record_line;
    const file_read read =
        read_lines(in_folder(folder, name), car_status_file_line, error, &record_line);
    if (read == file_read::fault) return false;
    if (read == file_read::missing) {
      if (newest_first.empty()) {
        error = "LASTRUN.FIL names " + name + ", and there is no such file";
        return false;
      }
      history.ended_by = name + " is missing";
      break;
    }
    session.date = record_date(record_line);
    count_session(history, session);
    newest_first.push_back(std::move(session));
    number = number_before(number);
    if (number == start) {
      history.ended_by = "every number from 1 to 999 read";
      break;
    }
    name = "CRVNTA." + number_text(number).substr(1);
  }
  history.sessions.assign(newest_first.rbegin(), newest_first.rend());
  for (history_session& session : history.sessions) history_read_train_work(folder, session);
  return true;
}

}  // namespace

bool history_read(const std::string& folder, int most, railroad_history& history,
                  std::string& error) {
  history = railroad_history{};
  error.clear();
  set_text_window(1, 24);
  clear_text_window();
  // crvnta's readers end the program on bad data or a fault given up; here that ends only the
  // reading, and the history is what the reader said.
  try {
    return read_everything(folder, most, history, error);
  } catch (const program_exit&) {
    // A device fault told elsewhere (crvnta-data tells its own) leaves no words on the screen.
    const std::string words = reader_words();
    if (car_status_file_name.empty()) {
      error = words.empty() ? std::string("a data file cannot be read") : words;
    } else {
      error = car_status_file_name + " cannot be read" +
              (words.empty() ? std::string() : " as crvnta reads it:\n" + words);
    }
    history.sessions.clear();
    return false;
  }
}

int history_percent(int part, int whole) {
  if (whole <= 0) return 0;
  return (part * 200 + whole) / (whole * 2);
}

int history_sessions_without_cars(const railroad_history& history, size_t location) {
  int run = 0;
  for (auto s = history.sessions.rbegin(); s != history.sessions.rend(); ++s) {
    if (location >= s->cars_at.size() || s->cars_at[location] != 0) break;
    ++run;
  }
  return run;
}

namespace {

class ctrl_c_keys : public key_source {
 public:
  int next_key(int) override { return key_ctrl_c; }
  bool key_waiting() override { return true; }
  void discard() override {}
};

}  // namespace

void history_start_without_keyboard() {
  backend_set_keys(new ctrl_c_keys);
}
