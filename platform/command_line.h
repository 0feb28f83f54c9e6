// The command line of every program: --help and --version, and nothing else. Looked at before
// the terminal starts, so both work with output to a pipe and without a terminal.
#pragma once

#include <cstdio>

/// The exit status of a wrong command line, as the shell's own tools have it.
inline constexpr int exit_usage = 2;

/// Answers the command line. No arguments: returns -1, the program runs as usual. "--help":
/// writes `usage` to `out`, returns 0. "--version": writes "NAME VERSION" to `out`, returns 0.
/// Anything else: one line on `err`, returns exit_usage. The first argument that is not one of
/// the two is the one named; otherwise the first argument decides.
int command_line_answer(int argc, const char* const* argv, const char* name, const char* usage,
                        std::FILE* out, std::FILE* err);

/// command_line_answer() on standard output and standard error; ends the process with its
/// status unless the program is to run.
void platform_command_line(int argc, const char* const* argv, const char* name, const char* usage);
