// One program at a time on a railroad: a crvnta, or a crvnta-data that writes the railroad's
// files. A second one started there ends before it changes anything.
#pragma once

/// The lock file in the railroad's folder.
inline constexpr const char* railroad_lock_file = "CRVNTA.LCK";

/// Takes the railroad in the current folder for the rest of the run, then finishes what a
/// program killed while it wrote there left: a set of files half replaced, temporary files.
/// When another program has it, writes `in_use_notice` on standard error (its "%s" is " (process
/// N)", or nothing) after "PROGRAM: ", and ends the process with status 1, having changed no
/// file. A folder where no lock file can be made (read-only) runs without the lock: nothing can
/// be written there.
void railroad_lock_or_end(const char* program, const char* in_use_notice);

/// crvnta's words when the railroad is taken.
inline constexpr const char* crvnta_in_use_notice =
    "this railroad is in use by another crvnta%s.\n"
    "Only one crvnta at a time can run a railroad: end the other one, then start\n"
    "this one again. Nothing was changed.\n";
