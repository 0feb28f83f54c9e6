// crvnta-data: the railroad's files for spreadsheets and other tools, run in the railroad's
// folder without a terminal. It links crvnta's data layer, so what it reads, checks and writes
// follows crvnta's own rules.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crvnta/console/device_error.h"
#include "data-tool/commands.h"
#include "platform/command_line.h"
#include "platform/platform.h"

namespace {

// One text for both ways to ask: platform_command_line gets it for an option in first place, and
// main prints it for --help after a command.
const char usage[] =
    "Usage: crvnta-data COMMAND [OPTIONS]\n"
    "       crvnta-data --help | --version\n"
    "\n"
    "The railroad's files for a spreadsheet or another tool. Run it in the folder of\n"
    "your railroad.\n"
    "\n"
    "Commands:\n"
    "  export [--format csv|json] [--cars FILE] [FOLDER]\n"
    "      writes the railroad name file, the trains, the locations, the waybills\n"
    "      and the current car status file (or FILE) into FOLDER (default EXPORT):\n"
    "      one CSV file each (railroad.csv, trains.csv, locations.csv, waybills.csv,\n"
    "      cars.csv, with format.csv), or one JSON document railroad.json\n"
    "  check [--quiet]\n"
    "      reads the files as crvnta does and lists every problem at once, then what\n"
    "      looks wrong across the files; --quiet lists only the errors\n"
    "  import [--format csv|json] [FOLDER]\n"
    "      reads the CSV files (or railroad.json) from FOLDER (default EXPORT) and\n"
    "      checks them all; only when nothing is wrong it writes the data files, and\n"
    "      the cars as the next car status file; files that would not change stay\n"
    "  stats [--sessions N] [--format text|csv|json] [--target PERCENT] [--within N]\n"
    "      the car status history, back from the current file (at most N, default\n"
    "      20): per session the customer tracks' fill, the yard, off line and the\n"
    "      RIP track; per customer its track; per train its work; and the return\n"
    "      bias (option 6) that brings the tracks to PERCENT full (default 70)\n"
    "      within N sessions (default 3)\n"
    "  apply-reports [--yes] [--latest]\n"
    "      moves the cars the crews reported from the floor (crvnta-crew --reports:\n"
    "      not found, bad order, found at a customer) as the physical inventory\n"
    "      correction (option 5) moves them, and stores the next car status file;\n"
    "      it lists every move and asks first (--yes: without asking). Cars with\n"
    "      conflicting reports stay as they are (--latest: the latest report holds)\n"
    "\n"
    "Exit status: 0 done (check: no errors), 1 a problem with the railroad or its\n"
    "files (import: nothing was written), or the railroad in use by a crvnta, 2 a\n"
    "wrong command line.\n"
    "\n"
    "The manual: \"crvnta-manual\", chapter \"Your railroad in a spreadsheet\", or\n"
    "\"man crvnta-data\".\n";

// Without a keyboard a device fault can not wait for a key: it is told and ends the program.
// The file steps leave the railroad whole at any moment, so nothing is lost by stopping.
[[noreturn]] void stop_on_device_fault(const device_fault& fault) {
  // The reason is told when the fault has one, else the device's name. The function may not
  // return, so it ends in platform_exit with 1, the status for a problem with the railroad or its
  // files.
  data_tool_say("cannot go on: " + (fault.reason.empty() ? fault.device : fault.reason) +
                "; the railroad's files are whole");
  platform_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, because without arguments argv[1] is a null pointer that strncmp
  // must not get. Should platform_command_line return, the option goes on as a command name and is
  // refused below, as no command begins with "--".
  if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0) {
    if (argc < 2) return data_tool_usage_error("a command is missing");
    platform_command_line(argc, argv, "crvnta-data", usage);
  }
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  // Looked for before the command is chosen or run, so "import --help" changes no file. It also
  // means that --help after an unknown command prints the usage and returns 0.
  for (const std::string& arg : args) {
    if (arg == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
  }
  // Must be set before the command runs, so that a fault at its first file access already finds
  // it.
  device_fault_stop = stop_on_device_fault;
  // Stays null when no name matches exactly, which is how an unknown command is noticed. A new
  // command needs its line here and its part in the usage text.
  int (*run)(const std::vector<std::string>&) = nullptr;
  if (command == "export") run = data_export;
  if (command == "apply-reports") run = data_apply_reports;
  if (command == "check") run = data_check;
  if (command == "import") run = data_import;
  if (command == "stats") run = data_stats;
  if (!run) return data_tool_usage_error("unknown command \"" + command + "\"");
  try {
    // The command's result becomes the exit status as it is. Code below it can also end the
    // program by throwing program_exit; caught here, its code becomes the status in the same way,
    // where an uncaught exception would abort the process.
    return run(args);
  } catch (const program_exit& e) {
    return e.code;
  }
}
