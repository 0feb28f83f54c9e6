// Several files of the current folder replaced together, so that a crash at any moment leaves
// them all old or all new, never some of each: the new files are written whole into the folder
// .REPLACING, then the list of their names, .REPLACING/READY; writing the list is the moment the
// files are replaced. Then each is renamed into its place and the folder removed. A crash after
// the list is written is finished by file_set_recover(), which every program that takes the
// railroad's folder runs before reading it; a crash before leaves the old files, and the folder
// is dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/device_fault.h"

struct file_set_entry {
  std::string name;   ///< the file's DOS name (an existing file of any case is the one replaced)
  std::string bytes;  ///< its whole new contents
};

/// Replaces every file of `files` at once. False with `fault` filled: before the moment of
/// replacing, every file is as it was; after it, file_set_recover() finishes the work.
bool file_set_replace(const std::vector<file_set_entry>& files, device_fault& fault);

/// Finishes a replacement a killed process left after its moment, or drops one it left before.
void file_set_recover();
