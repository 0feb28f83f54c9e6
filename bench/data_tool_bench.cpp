// crvnta-data on the largest railroad the tables allow (40 locations, 200 waybills, 120 cars,
// with comments): the built program's export, check and import, each run as a user runs it, the
// process start included. An import that changes nothing checks everything and writes nothing;
// one that changes a train writes two files and keeps the old in HISTORY. Each should stay under
// 50 ms; the times are printed, not asserted.
// Usage: data_tool_bench BUILD_DIR
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data-tool/data_tool_testing.h"

extern char** environ;

namespace {

constexpr int rounds = 30;
constexpr double mark_ms = 50;

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs the program with its output to /dev/null; its time in milliseconds, -1 when it failed.
double run_ms(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = now_ms();
  pid_t pid = 0;
  int status = 0;
  const bool ok =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
      waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double ms = now_ms() - start;
  posix_spawn_file_actions_destroy(&actions);
  return ok ? ms : -1;
}

void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  if (times.empty() || times.front() < 0) {
    std::printf("  %-34s FAILED\n", what);
    return;
  }
  const double median = times[times.size() / 2];
  std::printf("  %-34s median %6.2f ms   slowest %6.2f ms   %s\n", what, median, times.back(),
              median < mark_ms ? "under 50 ms" : "OVER 50 ms");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: data_tool_bench BUILD_DIR\n");
    return 2;
  }
  const std::string program = fs::absolute(std::string(argv[1]) + "/crvnta-data").string();
  const fs::path folder =
      fs::temp_directory_path() / ("data_tool_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  write_made_up_railroad(7, {40, 200, 120});
  const auto railroad = folder_files(".");

  std::vector<double> exports, checks, same, changed;
  for (int i = 0; i < rounds; ++i) exports.push_back(run_ms(program, {"export"}));
  for (int i = 0; i < rounds; ++i) checks.push_back(run_ms(program, {"check"}));
  for (int i = 0; i < rounds; ++i) same.push_back(run_ms(program, {"import"}));
  // A train's car count changed in the export: each round starts from the railroad as it was.
  std::string trains = test_read_file("EXPORT/trains.csv");
  const std::string idle = ",\"T10X\",0,";
  trains.replace(trains.find(idle), idle.size(), ",\"T10X\",5,");
  for (int i = 0; i < rounds; ++i) {
    fs::remove_all("HISTORY");
    for (const auto& [name, bytes] : railroad) test_write_file(name, bytes);
    test_write_file("EXPORT/trains.csv", trains);
    changed.push_back(run_ms(program, {"import"}));
  }
  std::printf("crvnta-data on 40 locations, 200 waybills, 120 cars (%d runs each):\n", rounds);
  report("export (CSV)", exports);
  report("check", checks);
  report("import, nothing changed", same);
  report("import of a changed train", changed);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(folder);
  return 0;
}
