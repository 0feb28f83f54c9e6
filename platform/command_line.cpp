/*
 * Answers --help and --version for a program that takes no other arguments: command_line_answer
 * prints and returns an exit status, or -1 when there is nothing to answer, and
 * platform_command_line exits unless it gets -1.
 */
#include "platform/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/version.h"

int command_line_answer(int argc, const char* const* argv, const char* name, const char* usage,
                        std::FILE* out, std::FILE* err) {
  if (argc <= 1) return -1;
  // Every argument is checked before any answer is printed, so "--help x" is a usage error; with
  // "--version --help" the first decides.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "--version") != 0) {
      std::fprintf(err, "%s: unknown argument \"%s\"; \"%s --help\" shows the usage\n", name,
                   argv[i], name);
      return exit_usage;
    }
  }
  if (std::strcmp(argv[1], "--help") == 0)
    std::fputs(usage, out);
  else
    std::fprintf(out, "%s %s\n", name, platform_version);
  // A full disk or a closed pipe must not pass for a printed answer.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "%s: cannot write to standard output: %s\n", name, std::strerror(errno));
    return 1;
  }
  return 0;
}

void platform_command_line(int argc, const char* const* argv, const char* name, const char* usage) {
  const int status = command_line_answer(argc, argv, name, usage, stdout, stderr);
  if (status >= 0) std::exit(status);
}
