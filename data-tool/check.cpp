// crvnta-data check: every problem of the railroad's files at once, each with its place, then
// what looks wrong across the files. Errors make the status 1, warnings alone 0.
#include <cstdio>
#include <string>
#include <vector>

#include "data-tool/commands.h"
#include "data-tool/railroad_check.h"

int data_check(const std::vector<std::string>& args) {
  bool quiet = false;
  for (const std::string& arg : args) {
    if (arg == "--quiet" || arg == "-q")
      quiet = true;
    else
      return data_tool_usage_error("check: unknown argument \"" + arg + "\"");
  }
  std::vector<data_problem> problems;
  const railroad_lines lines = railroad_lines_read("", problems);
  railroad_check(lines, problems);
  int errors = 0, warnings = 0;
  for (const data_problem& problem : problems) {
    (problem.warning ? warnings : errors) += 1;
    if (!quiet || !problem.warning) std::printf("%s\n", data_problem_text(problem).c_str());
  }
  if (!quiet) {
    if (errors + warnings == 0)
      std::printf("no problems: crvnta loads this railroad (%s)\n", lines.cars_name.c_str());
    else
      std::printf("%d %s, %d %s%s\n", errors, errors == 1 ? "error" : "errors", warnings,
                  warnings == 1 ? "warning" : "warnings",
                  errors > 0 ? ": crvnta stops at the first error" : "; crvnta loads it");
  }
  return errors > 0 ? 1 : 0;
}
