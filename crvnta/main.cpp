// crvnta: the railroad paperwork program.
//
// Its state is plain globals, each owned by one layer and set back together by main_menu_reset()
// (program start; every test): console_reset, tables_reset, session_reset,
// print_preparation_reset, programmers_menu_reset. Who writes them:
//   console/  message_line: every layer sets it, the emits empty it; message_suffix: loads to
//             trains sets it, the emits and the car status list empty it; printer_copy_flag: the
//             printed lists; run_log_flag, run_log: the programmer's menu; last_key,
//             menu_choice, key_wait_counter: the key wait alone; the random draw: seeded by the
//             main menu before each data command.
//   data/     car_status_table: the car status reader, the session's phases, the inventory;
//             location_table: the location reader, the car status reader (cars on track), the
//             phases (setouts); train_table: the train reader, the train selection and the
//             phases; waybill_table, railroad_name_data, car_status_file_name and _number:
//             their readers; car_mark: the reports, the customer calls, the pickups, the
//             inventory; current_location, current_train, current_waybill: the lookups.
//   session/  return_bias: the return bias dialogue; single_step_flag: the programmer's menu
//             and the customer calls; local_setouts, outbound_interchange_cars, pickups,
//             return_size, call_number, selection_cycle: the phases of the day.
//   reports/  send_codes_flag: the ready-to-print prompt.
//   shell/    support_files_loaded: the main menu; the programmer's menu's own switch texts
//             and access_granted_flag.
#include "crvnta/data/railroad_lock.h"
#include "crvnta/shell/main_menu.h"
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
    "  LPT1                 where printing goes: cups: (the default printer) or\n"
    "                       cups:QUEUE, straight to CUPS; '|command' to pipe each\n"
    "                       print job to (its name in LPT1_JOB); or a file,\n"
    "                       appended to (default: LPT1.PRN here)\n"
    "  LPT1_FORMAT          raw, text or pdf (default: pdf for CUPS and a command,\n"
    "                       raw for a file)\n"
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
  railroad_lock_or_end("crvnta", crvnta_in_use_notice);
  platform_start_terminal();
  return platform_main(run_main_menu);
}
