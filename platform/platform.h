// Start and end of a program on the platform layer. Every way a program ends goes through
// platform_exit(), which closes all files and restores the terminal before the process ends.
#pragma once

/// Thrown by platform_exit() after files are closed and the terminal restored; main() and the
/// test harness catch it. Nothing else may catch it.
struct program_exit {
  int code;
};

/// The exit status after Ctrl-C: what a shell reports for a command it interrupted (128 + SIGINT).
inline constexpr int exit_ctrl_c = 130;

/// Starts the real backends: the terminal through ncurses, the LPT1 printer, the speaker,
/// the system clock. Installs the signal handlers that restore the terminal.
void platform_start_terminal();

/// Plays the speaker through the system's sound server where the build and the machine have
/// one; otherwise the speaker stays silent and keeps its timing. Only a program that makes
/// sounds asks for it.
void platform_start_sound();

/// Closes every open file, restores the terminal, then throws program_exit{code}.
[[noreturn]] void platform_exit(int code);

/// Runs a program body on the real backends and returns its exit code; the body ends by
/// calling platform_exit() (or by returning, which counts as exit code 0).
int platform_main(void (*body)());
