// The steps the platform's file writers share: the crash-test seam before every change, the
// temporary names files are written under, a temporary file written whole, and flushing a
// folder's entries. Used by the open-file table (files.cpp) and by new files (new_file.cpp); not
// by the programs.
#pragma once

#include <functional>
#include <string>

/// Calls the test seam `files_before_change`, if one is set: just before each system call that
/// changes a file or a folder.
void file_step();

/// The folder part of `path`: "." for a bare name.
std::string folder_of(const std::string& path);

/// The temporary name `path` is written under until its rename: hidden, beside it, and holding
/// the process number, so writers in two processes never share one.
std::string temporary_path(const std::string& path);

/// Creates `temp`, lets `fill` write into its descriptor, flushes it to disk and closes it. False
/// with `err` set (`fill` leaves its reason in errno) and no temporary file left behind.
bool write_temporary(const std::string& temp, const std::function<bool(int fd)>& fill, int& err);

/// Flushes the entries of `folder` (a new or renamed name in it) to disk.
void sync_folder(const std::string& folder);
