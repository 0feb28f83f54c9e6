// Taking the railroad's folder, and tidying what an ended program left there.
#include "crvnta/data/railroad_lock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_set.h"
#include "platform/files.h"
#include "platform/folder_lock.h"

void railroad_lock_or_end(const char* program, const char* in_use_notice) {
  folder_lock_report report = folder_lock_take(railroad_lock_file);
  switch (report.state) {
    case folder_lock_state::taken:
      file_set_recover();                // what a crvnta-data killed in an import left
      files_remove_stale_temporaries();  // what a crvnta killed in a store left
      return;
    case folder_lock_state::unlockable:
      return;
    case folder_lock_state::in_use: {
      std::string by = report.holder > 0 ? " (process " + std::to_string(report.holder) + ")" : "";
      std::string notice = in_use_notice;
      if (size_t at = notice.find("%s"); at != std::string::npos) notice.replace(at, 2, by);
      std::fprintf(stderr, "%s: %s", program, notice.c_str());
      break;
    }
    case folder_lock_state::failed:
      std::fprintf(stderr, "%s: cannot lock the railroad in this folder: %s: %s\n", program,
                   railroad_lock_file, report.reason.c_str());
      break;
  }
  std::exit(1);
}
