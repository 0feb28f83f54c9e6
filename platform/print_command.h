// A run of a print command: the child process (the command under /bin/sh), the pipe that feeds
// it a job's bytes on its standard input and the pipe its error output comes back on, all held
// by one print_command and served by one poll loop, pump(). The command's standard output goes
// to /dev/null, so it cannot land on the screen, and it runs in a process group of its own, so
// that stopping it stops whatever it started too. The printer only hands it the bytes to send
// and reads how the run went; nothing here knows of jobs, formats or devices.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

/// How a run of a print command went.
struct print_command_result {
  bool started = false;         ///< the child was made; false: `start_error` says why not
  int start_error = 0;          ///< errno of a failed pipe or fork
  bool all_taken = true;        ///< the command read the whole input
  int status = 0;               ///< the command's wait status, as waitpid gives it
  std::string last_error_line;  ///< the last line of its error output, as code page 437 text
};

class print_command {
 public:
  print_command() = default;
  print_command(const print_command&) = delete;
  print_command& operator=(const print_command&) = delete;
  /// A run not yet ended is stopped (see stop()).
  ~print_command();

  /// Starts `command` with `input` to write to its standard input; `input` is not copied and
  /// must outlive the run. `environment` holds NAME=value entries the command gets besides (or
  /// instead of) ours. False when the command cannot be started (result() says why).
  bool start(const std::string& command, std::string_view input,
             const std::vector<std::string>& environment = {});
  /// Serves the pipes once: waits at most `wait_ms` (negative: as long as it takes) for one of
  /// them, writes what the command takes, reads its error output, and looks for its end. True
  /// once the command has ended and result() is complete; no start, or a failed one: true.
  bool pump(int wait_ms);
  const print_command_result& result() const { return result_; }
  /// Ends a run before its time: SIGTERM to the command and everything it started, SIGKILL
  /// when they have not ended after `grace_ms`; returns once the command has been waited for.
  void stop(int grace_ms);

 private:
  void finish();
  void take_error_output(const char* bytes, size_t count);

  print_command_result result_;
  std::string_view input_;
  pid_t pid_ = -1;
  int to_command_ = -1;         // the command's standard input, until the whole input is written
  int from_command_ = -1;       // its error output, until it ends or the run is finished
  bool ended_ = false;          // the command has been waited for
  bool done_ = true;            // result_ is complete
  std::string partial_, last_;  // the error output's line in progress and its last whole line
};

/// Runs `command` with `input` on its standard input, and `environment` added to ours, until
/// the command has ended.
print_command_result print_command_run(const std::string& command, std::string_view input,
                                       const std::vector<std::string>& environment = {});
