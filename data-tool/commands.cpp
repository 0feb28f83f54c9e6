// What the commands share: their words on standard error.
#include "data-tool/commands.h"

#include <cstdio>

#include "platform/command_line.h"

void data_tool_say(const std::string& text) {
  std::fprintf(stderr, "crvnta-data: %s\n", text.c_str());
}

int data_tool_usage_error(const std::string& text) {
  std::fprintf(stderr, "crvnta-data: %s; \"crvnta-data --help\" shows the usage\n", text.c_str());
  return exit_usage;
}
