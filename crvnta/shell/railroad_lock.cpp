/*
 * Tries to lock the railroad folder and either returns, so that the run can go on, or explains on
 * standard error and ends the process.
 */
#include "crvnta/shell/railroad_lock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/folder_lock.h"

void railroad_lock_or_end() {
  folder_lock_report report = folder_lock_take(railroad_lock_file);
  switch (report.state) {
    case folder_lock_state::taken:
      // Done only with the lock held, when no other crvnta can be in the middle of a store here.
      files_remove_stale_temporaries();  // what a crvnta killed in a store left
      return;
    case folder_lock_state::unlockable:
      return;
    case folder_lock_state::in_use: {
      std::string by = report.holder > 0 ? " (process " + std::to_string(report.holder) + ")" : "";
      std::fprintf(stderr,
                   "crvnta: this railroad is in use by another crvnta%s.\n"
                   "Only one crvnta at a time can run a railroad: end the other one, then start\n"
                   "this one again. Nothing was changed.\n",
                   by.c_str());
      break;
    }
    case folder_lock_state::failed:
      std::fprintf(stderr, "crvnta: cannot lock the railroad in this folder: %s: %s\n",
                   railroad_lock_file, report.reason.c_str());
      break;
  }
  // Reached from in_use and failed only; the other two states have returned.
  std::exit(1);
}
