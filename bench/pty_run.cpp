// The pseudo-terminal runner: forkpty, drain and count, wait4 for the child's CPU time.
#include "bench/pty_run.h"

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {
// Joins whole seconds and microseconds into one number: 1 s and 250000 us give 1.25.
double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}
}  // namespace

int pty_start(void (*body)(), int rows, int cols, int& master) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    platform_start_terminal();
    // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent at the fork, so text the parent had pending is not written twice.
    _exit(platform_main(body));
  }
  return pid;
}

pty_result pty_run(void (*body)(), int rows, int cols) {
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = pty_start(body, rows, cols, master);
  pty_result result;
  // BENCH_PTY_DUMP=file keeps the bytes, to see what a frame sends.
  const char* dump_path = std::getenv("BENCH_PTY_DUMP");
  // Append mode lets several runs add to one file. Without the variable, or when the file does not
  // open, dump stays null and the bytes are only counted.
  std::FILE* dump = dump_path ? std::fopen(dump_path, "ab") : nullptr;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.bytes += n;
      if (dump) std::fwrite(buffer, 1, static_cast<size_t>(n), dump);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the child has closed the terminal
    }
  }
  if (dump) std::fclose(dump);
  int status = 0;
  rusage usage{};
  // The wait comes after the drain because a child that fills the terminal's buffer blocks until
  // someone reads. wait4 reports the usage of this child, so earlier runs do not add to it.
  wait4(pid, &status, 0, &usage);
  close(master);
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  result.wall_seconds = wall.count();
  result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.clean_exit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}
