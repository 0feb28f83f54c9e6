// One program at a time in a folder: an advisory lock on a lock file there, held for the rest of
// the process. The kernel drops it at any end of the process, a crash or a kill included, so a
// lock is never left behind; the file itself stays and is taken again by the next run.
#pragma once

#include <string>

enum class folder_lock_state {
  taken,       ///< this process holds the folder now
  in_use,      ///< another process holds it
  unlockable,  ///< no lock file can be made (a read-only folder): nothing here can be written
  failed,      ///< the lock file is there but can not be used
};

struct folder_lock_report {
  folder_lock_state state = folder_lock_state::failed;
  long holder = 0;     ///< in_use: the process holding the lock, 0 when it cannot be told
  std::string reason;  ///< failed: the system's words
};

/// Takes the lock of the current folder through the lock file `name`, without waiting. Taking it
/// writes this process's number into the file; a folder in use is left as it is. The lock file
/// must be a regular file of its own: a link, a FIFO, a folder or a second name of another file
/// under `name` fails, with nothing written.
folder_lock_report folder_lock_take(const char* name);
