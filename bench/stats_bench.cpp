// crvnta-data stats on the largest history the tables allow: 40 locations, 10 trains, 120 cars
// in each of 999 car status files (every number from 1 to 999, LASTRUN.FIL naming 500, so the
// reading wraps). It times the reading, the advice and each output in this process, best of
// five, and the whole program run as a user runs it; the mark is 200 ms for the whole program.
// The times are printed, not held against the mark.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "crvnta/data/tables.h"
#include "history/advice.h"
#include "history/history.h"
#include "history/stats_output.h"

namespace {

constexpr double mark_ms = 200.0;

std::string column(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string numbered(int n, size_t width) {
  std::string text = std::to_string(n);
  return std::string(width - text.size(), ' ') + text;
}

void write_file(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// The railroad: trains 1-4 and 7-10 locals, 5 and 6 the interchange pair; 36 customers at
// nine stations, 3 off line and the RIP track.
void write_railroad() {
  std::string names = "  1 LARGEST RAILROAD THE TABLES ALLOW\r\n  2 12\r\n";
  for (int r = 3; r <= 10; ++r) names += numbered(r, 3) + "\r\n";
  write_file("RLRDNAME.DAT", names);
  std::string trains;
  const char* codes[] = {"L1", "L2", "L3", "L4", "XO", "XI", "L7", "L8", "L9", "L10"};
  for (int t = 1; t <= 10; ++t) {
    const char* type = t == 5 ? "2" : t == 6 ? "3" : "1";
    trains += column(numbered(t, 2), 4) + column("TRAIN " + std::to_string(t), 29) + " " +
              column(codes[t - 1], 4) + " 12 " + type + "\r\n";
  }
  write_file("TRNNAMES.DAT", trains);
  std::string locations;
  const char* locals[] = {"L1", "L2", "L3", "L4", "L7", "L8", "L9", "L10"};
  for (int l = 1; l <= 40; ++l) {
    std::string code = l == 40 ? "RIP" : std::string(l < 10 ? "C0" : "C") + std::to_string(l);
    std::string train = l == 40 ? "" : l > 36 ? "XO" : locals[l % 8];
    locations += numbered(l, 3) + " " + column(code, 3) + " " +
                 column("STN" + std::to_string(l / 5), 7) + " " +
                 column("CUSTOMER " + std::to_string(l), 22) + " " + numbered(4, 2) + " " + train +
                 "\r\n";
  }
  write_file("LCTNCODE.DAT", locations);
}

// File n: 120 cars, a share of them at customers that moves with n, the rest in the yard, off
// line and on the RIP track, with the session's moves.
void write_car_status(int n) {
  std::string text = ";LARGEST RAILROAD THE TABLES ALLOW\r\n;CAR STATUS RECORD #" +
                     std::to_string(n) + "  06-15-2026\r\n";
  for (int h = 0; h < 12; ++h) text += ";\r\n";
  for (int car = 1; car <= 120; ++car) {
    car_record c;
    c.car_type = "BOXCAR";
    c.reporting_marks = "LRG";
    c.car_number = std::to_string(100000 + car);
    int customer = 1 + (car + n) % 36;
    std::string code = "C" + std::string(customer < 10 ? "0" : "") + std::to_string(customer);
    int kind = (car * 7 + n) % 10;
    c.waybill_number = " 12";
    c.shipper = code;
    c.consignee = "C" + std::string(1 + (car % 36) < 10 ? "0" : "") + std::to_string(1 + car % 36);
    c.status = kind < 4 ? "DR" : kind < 6 ? "DS" : kind < 8 ? "YE" : kind < 9 ? "YL" : "XR";
    c.interim_status = kind % 3 == 0 ? "SL" : kind % 3 == 1 ? "PE" : "  ";
    c.train_number = std::to_string(1 + car % 4);
    if (car == 120) c.consignee = "RIP";
    text += car_line(c) + "\r\n";
  }
  write_file("CRVNTA." + std::to_string(n), text);
}

double best_ms(const std::function<void()>& step) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    step();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int, char** argv) {
  const std::string build = argv[1] ? argv[1] : "build";
  const std::string program = std::filesystem::absolute(build + "/crvnta-data").string();
  char folder_template[] = "/tmp/stats-bench.XXXXXX";
  if (!mkdtemp(folder_template)) return 1;
  const std::filesystem::path folder = folder_template;
  std::filesystem::current_path(folder);
  write_railroad();
  for (int n = 1; n <= 999; ++n) write_car_status(n);
  write_file("LASTRUN.FIL", "CRVNTA.500\r\n");

  history_start_without_keyboard();
  railroad_history history;
  std::string error;
  const double read = best_ms([&] {
    if (!history_read(".", history_most_sessions, history, error))
      std::fprintf(stderr, "%s\n", error.c_str());
  });
  bias_advice advice;
  const double advise = best_ms([&] { advice = history_advice(history, 70, 3); });
  size_t bytes = 0;
  const double text = best_ms([&] { bytes = stats_text(history, advice).size(); });
  const double csv = best_ms([&] { stats_csv(history); });
  const double json = best_ms([&] { stats_json(history, advice); });
  int status = 0;
  const double whole = best_ms([&] {
    status = std::system((program + " stats --sessions 999 --format json >/dev/null").c_str());
  });
  if (status != 0) std::fprintf(stderr, "crvnta-data stats failed: %d\n", status);
  std::printf("stats over %zu car status files of %d cars, %zu locations (%s)\n",
              history.sessions.size(), 120, history.locations.size(), history.ended_by.c_str());
  std::printf("  the newest file: %d cars on %d places of the customers, %d off line\n",
              history.sessions.back().customer_cars, history.customer_capacity,
              history.sessions.back().off_line);
  std::printf(
      "  reading %.1f ms, advice %.3f ms, text %.1f ms (%zu bytes), CSV %.1f ms, JSON %.1f ms\n",
      read, advise, text, bytes, csv, json);
  std::printf("  crvnta-data stats --sessions 999 --format json: %.1f ms (mark %.0f ms: %s)\n",
              whole, mark_ms, whole < mark_ms ? "met" : "missed");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
