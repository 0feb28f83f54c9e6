// Customer calls on full tables: 120 cars, 40 locations, 200 waybills and 10,000 calls, run on
// the real terminal backend inside an 80 x 25 pseudo-terminal. The program times itself from
// the first key of the calls phase to its closing summary and hands CPU and wall time back
// through a pipe; every byte the terminal receives is counted. The phase must be bound by
// computing: well under a second.
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/pty_run.h"
#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/console/random.h"
#include "crvnta/data/tables.h"
#include "crvnta/session/session_internal.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

constexpr int calls = 10000;
constexpr double wall_mark_seconds = 1.0;

int ready_pipe[2];   // child to parent: the terminal is up, send the key
int result_pipe[2];  // child to parent: the two times

struct phase_times {
  double cpu = 0, wall = 0;
};

double clock_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

const char* const car_types[] = {"BOXCAR", "HOPPER", "TANK", "COVHOP", "FLAT", "GONDOLA"};

void fill_full_tables() {
  tables_reset();
  railroad_name_data.customer_calls_per_session = calls;
  for (int t = 1; t <= train_count; ++t) {
    train_record& train = train_table[t];
    const int type = t == 5   ? train_outbound_interchange
                     : t == 6 ? train_inbound_interchange
                              : train_local;
    train.train_name = "TRAIN " + std::to_string(t);
    train.train_code = "T" + std::to_string(t) + (t < 10 ? "  " : " ");
    train.train_capacity = "40";
    train.train_type = std::to_string(type);
    train.run_state = run_will_run;
  }
  for (int l = 1; l <= max_locations; ++l) {
    location_record& loc = location_table[l];
    loc.customer_code = "C" + std::string(l < 10 ? "0" : "") + std::to_string(l);
    loc.station = "TOWN" + std::to_string(l % 7);
    loc.customer_name = "CUSTOMER " + std::to_string(l);
    loc.track_capacity = std::to_string(2 + l % 8);
    const int serving = (l % 9) + 1 == 6 ? 7 : (l % 9) + 1;  // never the inbound
    loc.serving_train = number_text(serving);
  }
  location_count = max_locations;
  for (int w = 1; w <= max_waybills; ++w) {
    std::string record = std::to_string(w);
    record.insert(0, 3 - record.size(), ' ');
    record += "  " + location_table[1 + w % 40].customer_code + " " + padded("SHIPPER", 19) + " " +
              padded(car_types[w % 6], 7) + " " + padded("LADING", 16) + " " +
              location_table[1 + (w * 7) % 40].customer_code + " " + padded("CONSIGNEE", 19);
    waybill_table[w] = padded(record, 80);
  }
  waybill_count = max_waybills;
  const char* statuses[] = {"YE", "YE", "YE", "YL", "DS", "DR"};
  for (int c = 1; c <= max_cars; ++c) {
    car_record& car = car_status_table[c];
    car.car_type = car_types[c % 6];
    car.reporting_marks = "HVN";
    car.car_number = std::to_string(10000 + c);
    car.status = statuses[c % 6];
  }
  car_count = max_cars;
}

// The program side, on the pseudo-terminal. The phase's opening key is typed every 2 ms from
// the moment the tables are filled: keys that come while the opening lines are written are
// discarded, as the console does with keys typed during output, so the clock also runs while
// the phase waits for its key, which is at most those 2 ms.
void calls_phase() {
  screen_reset();
  colour_normal();
  set_text_window(1, 25);
  clear_text_window();
  set_text_window(1, 24);
  fill_full_tables();
  random_seed(1);
  (void)!write(ready_pipe[1], "r", 1);
  phase_times times;
  const double cpu0 = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
  const double wall0 = clock_seconds(CLOCK_MONOTONIC);
  accept_customer_calls();  // it ends with the closing summary
  times.cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  times.wall = clock_seconds(CLOCK_MONOTONIC) - wall0;
  (void)!write(result_pipe[1], &times, sizeof times);
  end_program();
}

struct run_result {
  phase_times times;
  long bytes = 0;
  bool clean_exit = false;
};

run_result run_on_pty() {
  if (pipe(ready_pipe) != 0 || pipe(result_pipe) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  int master = -1;
  const pid_t pid = pty_start(calls_phase, 25, 80, master);
  close(ready_pipe[1]);
  close(result_pipe[1]);
  run_result result;
  char buffer[65536];
  pollfd fds[2] = {{master, POLLIN, 0}, {ready_pipe[0], POLLIN, 0}};
  bool typing = false;
  int typed = 0;
  for (;;) {
    const int ready = poll(fds, 2, typing ? 2 : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0 && typing) {
      (void)!write(master, "x", 1);  // any key but the space bar: no single stepping
      if (++typed > 500) typing = false;
      continue;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char byte;
      typing = read(ready_pipe[0], &byte, 1) == 1;
      fds[1].fd = -1;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        result.bytes += n;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // the child has closed the terminal
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  result.clean_exit = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                      read(result_pipe[0], &result.times, sizeof result.times) ==
                          static_cast<ssize_t>(sizeof result.times);
  close(ready_pipe[0]);
  close(result_pipe[0]);
  return result;
}

}  // namespace

int main() {
  const run_result r = run_on_pty();
  if (!r.clean_exit) {
    std::fprintf(stderr, "session_calls_bench: the calls phase did not end cleanly\n");
    return 1;
  }
  std::printf("customer calls, %d calls on 120 cars, 40 locations, 200 waybills at 80 x 25\n",
              calls);
  std::printf("  first key to closing summary: CPU %.3f s, wall %.3f s (%.1f us per call)\n",
              r.times.cpu, r.times.wall, r.times.wall / calls * 1e6);
  std::printf("  terminal output:              %ld bytes\n", r.bytes);
  if (r.times.wall > wall_mark_seconds) {
    std::printf("  FAIL: the phase took more than %.1f s\n", wall_mark_seconds);
    return 1;
  }
  // Bound by computing: the wall time is not spent waiting on the terminal.
  if (r.times.wall > 2 * r.times.cpu + 0.05) {
    std::printf("  FAIL: wall time is more than twice the CPU time: the terminal holds it up\n");
    return 1;
  }
  return 0;
}
