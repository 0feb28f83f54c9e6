// One crvnta per railroad folder: a second one started there ends before its screen starts.
#pragma once

/// The lock file in the railroad's folder.
inline constexpr const char* railroad_lock_file = "CRVNTA.LCK";

/// Takes the railroad in the current folder for the rest of the run. When another crvnta has
/// it, writes the notice on standard error and ends the process with status 1, having changed
/// no file. A folder where no lock file can be made (read-only) runs without the lock: nothing
/// can be stored there.
void railroad_lock_or_end();
