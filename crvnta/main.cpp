// crvnta: the railroad paperwork program.
#include "crvnta/shell/main_menu.h"
#include "crvnta/shell/railroad_lock.h"
#include "platform/command_line.h"
#include "platform/platform.h"

namespace {

const char usage[] =
    "Usage: crvnta [--help | --version]\n"
    "\n"
    "The paperwork of an operating session on your model railroad: car status,\n"
    "customer calls, ten trains, switchlists, wheeler lists and status reports.\n"
    "\n"
    "Start it in a terminal of at least 80 x 25, in the folder of your railroad:\n"
    "RLRDNAME.DAT, TRNNAMES.DAT, LCTNCODE.DAT, WAYBILL.DAT, a car status file\n"
    "CRVNTA.1 and LASTRUN.FIL. Every session stores the next car status file\n"
    "(CRVNTA.2, ...) there. \"crvnta-new-railroad FOLDER\" makes a folder from the\n"
    "sample railroad to start with.\n"
    "\n"
    "Settings (environment variables):\n"
    "  LPT1                 where printing goes: a file, appended to, or '|command'\n"
    "                       to pipe each print job to (default: LPT1.PRN here)\n"
    "  LPT1_FORMAT          raw, text or pdf (default: raw)\n"
    "  LPT1_PAPER           a4 or letter, for pdf (default: from LC_PAPER, else a4)\n"
    "  CRVNTA_ACCESS_TOTAL  the access total of the programmer's menu\n"
    "\n"
    "Exit status: 0 after option 7, 130 after Ctrl-C, 1 for a bad data file, no\n"
    "usable terminal or a railroad in use by another crvnta, 2 for a wrong\n"
    "argument.\n"
    "\n"
    "The manual: \"crvnta-manual\" (the reader) or \"man crvnta\".\n";

}  // namespace

int main(int argc, char** argv) {
  platform_command_line(argc, argv, "crvnta", usage);
  railroad_lock_or_end();
  platform_start_terminal();
  return platform_main(run_main_menu);
}
