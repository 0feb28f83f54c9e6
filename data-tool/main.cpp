// crvnta-data: the railroad's files for other tools, run in a railroad's folder without a
// terminal. The first argument names the subcommand; the rest are its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "data-tool/stats_command.h"
#include "platform/command_line.h"

namespace {

const std::string usage = std::string(
                              "Usage: crvnta-data COMMAND [OPTIONS]\n"
                              "Works on the railroad in the current folder, without a terminal.\n"
                              "\n") +
                          data_tool_stats_usage +
                          "\n"
                          "  --help     show this text\n"
                          "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "stats") == 0) return data_tool_stats(argc - 2, argv + 2);
  if (argc >= 2 && argv[1][0] != '-') {
    std::fprintf(stderr, "crvnta-data: \"%s\" is no command; \"crvnta-data --help\" shows them\n",
                 argv[1]);
    return exit_usage;
  }
  platform_command_line(argc, argv, "crvnta-data", usage.c_str());
  std::fputs(usage.c_str(), stderr);
  return exit_usage;
}
