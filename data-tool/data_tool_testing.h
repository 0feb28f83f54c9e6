// What crvnta-data's tests share: railroads made up from a seed, in every size the tables allow,
// with comments, blank lines, column rulers, code page 437 letters, lines that pad their fields
// in ways of their own, CR LF or LF line ends; a folder's files as a map; a run of a command in
// a folder of the test's working directory.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crvnta/data/tables.h"
#include "platform/testing/test_backends.h"

namespace fs = std::filesystem;

/// Every file under `folder` (as "HISTORY/CRVNTA.1...") and its bytes; the lock file left out.
inline std::map<std::string, std::string> folder_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "CRVNTA.LCK") continue;
    files[fs::relative(entry.path(), folder).string()] = test_read_file(entry.path().string());
  }
  return files;
}

/// Runs `body` with `folder` (made if missing) as the working directory.
template <typename F>
auto in_folder(const std::string& folder, F body) {
  fs::create_directories(folder);
  const fs::path back = fs::current_path();
  fs::current_path(folder);
  struct restore {
    fs::path to;
    ~restore() { fs::current_path(to); }
  } at_end{back};
  return body();
}

/// The sizes of a made-up railroad.
struct railroad_size {
  int locations;  ///< 0 to 40, the RIP track among them when there is more than one
  int waybills;   ///< 0 to 200
  int cars;       ///< 0 to 120
};

/// Writes a railroad that crvnta loads into the current folder: the four data files, CRVNTA.1
/// and LASTRUN.FIL.
inline void write_made_up_railroad(unsigned seed, const railroad_size& size) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const letters[] = {"A", "B", "K", "R", "\x80", "\x82", "\x8e", "\xa5", "\x9a", " "};
  auto word = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += letters[pick(i == 0 ? 9 : 10)];
    return text;
  };
  auto padded = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  auto right = [](int value, size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  const std::string end = pick(2) ? "\r\n" : "\n";
  const char* const comments[] = {";a note", "", "; \x9b\x9c\x9d signs", "; ---- a station"};
  auto comment = [&]() { return std::string(comments[pick(4)]); };
  auto file = [&](const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    test_write_file(name, text);
  };
  auto trimmed = [](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  };

  std::vector<std::string> lines = {"; RLRDNAME.DAT " + word(8), "123456789012345678901234567"};
  const int records = 2 + pick(9);
  for (int r = 1; r <= records; ++r) {
    std::string text = r == 1   ? word(20 + pick(15))
                       : r == 2 ? std::to_string(pick(40))
                       : r <= 6 ? "27 " + right(pick(100), 2) + " 15"
                                : word(pick(30));
    lines.push_back(trimmed(right(r, 3) + " " + text) + (pick(6) == 0 ? " " : ""));
    if (pick(4) == 0) lines.push_back(comment());
  }
  if (records == 10 && pick(2)) lines.push_back("11 never read");
  file("RLRDNAME.DAT", lines);

  lines = {";TRNNAMES.DAT", "1234567890123456789012345678901234567890123"};
  std::string codes[train_count + 1];
  for (int t = 1; t <= train_count; ++t) {
    // Outbound interchanges (2) each followed by their inbound (3).
    int type = t > 1 && t % 4 == 2 ? 3 : (t % 4 == 1 && t < train_count ? 2 : 1);
    codes[t] = "T" + right(t, 2) + "X";
    const int capacity = t == train_count ? 0 : 1 + pick(99);
    lines.push_back(right(t, 2) + "  " + padded(word(5 + pick(24)), 29) + " " + codes[t] + " " +
                    (pick(8) == 0 ? "0" + std::to_string(capacity % 10) : right(capacity, 2)) +
                    " " + std::to_string(type));
    if (pick(5) == 0) lines.push_back(comment());
  }
  file("TRNNAMES.DAT", lines);

  lines = {";LCTNCODE.DAT", "1234567890123456789012345678901234567890123456"};
  std::vector<std::string> customers;
  for (int l = 1; l <= size.locations; ++l) {
    const bool rip = l == size.locations && l > 1;
    const std::string code =
        rip ? "RIP" : std::string(1, static_cast<char>('A' + l % 26)) + right(l, 2);
    if (!rip) customers.push_back(code);
    std::string line = right(l, 3) + " " + code + " " + padded(word(1 + pick(7)), 7) + " " +
                       padded(word(1 + pick(22)), 22) + " " + right(pick(100), 2);
    if (!rip) line += " " + codes[1 + pick(train_count)];
    lines.push_back(line);
    if (pick(6) == 0) lines.push_back(comment());
  }
  file("LCTNCODE.DAT", lines);

  lines = {";WAYBILL.DAT"};
  const char* const types[] = {"BOXCAR ", "HOPPER ", "TANK   ", "FLAT\x81  "};
  for (int w = 1; w <= (customers.empty() ? 0 : size.waybills); ++w) {
    std::string line = right(w, 3) + "  " +
                       customers[static_cast<size_t>(pick(static_cast<int>(customers.size())))] +
                       " " + padded(word(1 + pick(19)), 19) + " " + types[pick(4)] + " " +
                       padded(word(1 + pick(16)), 16) + " " +
                       customers[static_cast<size_t>(pick(static_cast<int>(customers.size())))] +
                       " " + word(pick(19));
    lines.push_back(trimmed(line));
    if (pick(8) == 0) lines.push_back(comment());
  }
  file("WAYBILL.DAT", lines);

  lines = {";" + word(10), ";CAR STATUS RECORD #1  01-02-2026", ";header"};
  const char* const statuses[] = {"YE", "YL", "DS", "DR", "XS", "XR", "--"};
  for (int c = 1; c <= size.cars; ++c) {
    car_record car;
    car.car_type = std::string(types[pick(4)]);
    car.reporting_marks = word(1 + pick(4));
    car.car_number = std::to_string(pick(2) ? 100000 + pick(900000) : pick(1000));
    if (pick(2) && size.waybills > 0 && !customers.empty()) {
      car.waybill_number = right(1 + pick(size.waybills), 3);
      car.shipper = customers[0];
      car.consignee = customers.back();
    }
    car.status = statuses[pick(7)];
    car.train_number = pick(2) ? std::string(1, train_digit(1 + pick(10))) : std::string(" ");
    lines.push_back(pick(5) == 0 ? trimmed(car_line(car)) : car_line(car));
  }
  file("CRVNTA.1", lines);
  test_write_file("LASTRUN.FIL", "CRVNTA.1" + end);
}
