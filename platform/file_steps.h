// The steps the platform's file writers share: the crash-test seam before every change, the
// temporary names files are written under, a temporary file written whole, and flushing a
// folder's entries. Used by the open-file table (files.cpp), by new files (new_file.cpp) and by the
// folder lock; not by the programs.
#pragma once

#include <sys/types.h>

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

/// Creates `temp` anew (a link or anything else already under that name is removed first, never
/// followed), lets `fill` write into its descriptor, flushes it to disk and closes it. False
/// with `err` set (`fill` leaves its reason in errno) and no temporary file left behind.
bool write_temporary(const std::string& temp, const std::function<bool(int fd)>& fill, int& err);

/// Flushes the entries of `folder` (a new or renamed name in it) to disk.
void sync_folder(const std::string& folder);

/// What a name that is not a regular file stands for, in the words of its fault: "a FIFO",
/// "a directory", "a symbolic link", ...
const char* file_kind(mode_t mode);

/// Makes the folder `folder` and its missing parents. With `follow_links` off (the programs' own
/// folders in the railroad's folder) a symbolic link on the way is followed only when it is the
/// user's own, so a link another user planted there never sends a file elsewhere. 0 when it is
/// a folder afterwards; else the error, with `why` in words ("HISTORY: a symbolic link of
/// another user, not a folder").
int make_folder(const std::string& folder, bool follow_links, std::string& why);

/// Why a file is refused that has a second name: cutting it back would change another file.
inline constexpr const char* file_second_name = "a second name of another file, not one of its own";
