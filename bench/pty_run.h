// Running a program body on the real terminal backend inside a pseudo-terminal, for benchmarks.
// Kept apart from the programs' headers: <unistd.h> declares a pause() of its own.
#pragma once

struct pty_result {
  long bytes = 0;          ///< every byte the terminal received
  double cpu_seconds = 0;  ///< user + system time of the program
  double wall_seconds = 0;
  bool clean_exit = false;  ///< exit code 0
};

/// Starts platform_start_terminal() and platform_main(body) in a child on a rows x cols
/// pseudo-terminal (TERM=xterm-256color, a UTF-8 locale); returns the child and sets `master`
/// to the terminal's side that the caller reads (and types into).
int pty_start(void (*body)(), int rows, int cols, int& master);

/// Starts platform_start_terminal() and platform_main(body) in a child on a rows x cols
/// pseudo-terminal (TERM=xterm-256color, a UTF-8 locale) and drains it until the child ends.
pty_result pty_run(void (*body)(), int rows = 25, int cols = 80);
