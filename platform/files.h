// Text files by DOS name. A name is found by its exact spelling first, then by a case-insensitive
// match in the current directory. Lines end at CR LF, LF or CR; code 26 ends a file. Lines are
// written with CR LF. A file opened for replacing is written under a temporary name of its own
// process and renamed over the old one only when it is closed, so a crash never leaves half a
// file under its name and two writers never share a temporary file.
//
// Only regular files are read: a FIFO, a device, a directory or a socket under a file's name is
// a fault of that name, found without waiting on it. A reader keeps no more of a line than its
// caller asks for, so no file content can make it hold more memory than that.
//
// Every open file sits in one fixed table, so the end path can close them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device_fault.h"

enum class file_mode {
  read,     ///< an existing file
  create,   ///< created empty (replacing an older one) and written as it goes
  replace,  ///< written under a temporary name, renamed over the old one by file_close
};

/// A handle to a slot of the open-file table; -1 when closed.
struct text_file {
  int slot = -1;
  uint32_t generation = 0;  ///< tells a reused slot from the one this handle opened
};

enum class read_result { line, end, error };

/// Finds the file a DOS name means: the exact name if it exists, else the first entry of the
/// current directory that matches it without regard to case, else the name itself.
std::string file_resolve_name(std::string_view dos_name);

bool file_open(text_file& file, std::string_view dos_name, file_mode mode, device_fault& fault);
bool file_is_open(const text_file& file);

/// Reads the next line without its line end into `line`, keeping at most `keep` bytes of it: the
/// rest of a longer line is read past without being held, and `*longer`, when given, tells
/// whether there was more than `keep`. `end` at the end of the file or at code 26.
read_result file_read_line(text_file& file, std::string& line, size_t keep, device_fault& fault,
                           bool* longer = nullptr);
/// Byte offset of the next line to be read, for returning to it with file_seek.
int64_t file_tell(const text_file& file);
bool file_seek(text_file& file, int64_t offset, device_fault& fault);
/// The file's length in bytes now, or -1 with `fault` set.
int64_t file_size(const text_file& file, device_fault& fault);
/// Reads up to `count` bytes from `offset` into `into`, without moving the line reader: the
/// bytes read (fewer only at the file's end, 0 past it), or -1 with `fault` set.
int64_t file_read_at(const text_file& file, int64_t offset, char* into, size_t count,
                     device_fault& fault);

bool file_write(text_file& file, std::string_view bytes, device_fault& fault);
bool file_write_line(text_file& file, std::string_view line, device_fault& fault);

/// Closes the file. A file being replaced is flushed to disk and renamed over the old one
/// here; if that fails the old file stays and the file stays open so the caller may retry.
bool file_close(text_file& file, device_fault& fault);
/// Closes without committing: a file being replaced is dropped and the old one stays.
void file_abandon(text_file& file);

/// Keeps the file a DOS name means, when there is one, in the folder `folder` beside it (made
/// when missing) under `kept_name`, or under `kept_name` with ".2", ".3", ... when that name is
/// taken. The file itself stays as it is. Crash-safe: a second hard link where the file system
/// has them, else a copy written under a temporary name, flushed and renamed; either way the
/// kept file is on the disk when this returns. True, with `kept_as` empty, when there is no
/// regular file of that name to keep.
bool file_keep_copy(std::string_view dos_name, const std::string& folder,
                    const std::string& kept_name, std::string& kept_as, device_fault& fault);

/// Makes the folder `folder` and its parents where missing, its new entries flushed to disk. A
/// link standing for it is followed only when the user made it. False with `fault` filled when a
/// part can not be made or is not a folder.
bool file_make_folder(const std::string& folder, device_fault& fault);

/// Removes from the current folder the temporary files that writers which no longer run left
/// behind (a process killed in the middle of a replacement): the hidden names ending in
/// ".<process number>.partial" whose process has ended.
void files_remove_stale_temporaries();

/// The end path: closes every open file; files being replaced are abandoned.
void files_close_all();
/// Closes every open file except `keep` (the main menu keeps the run log open).
void files_close_all_except(const text_file& keep);

/// Test seam: when set, called just before every system call that changes a file or a directory
/// (creating, writing, cutting back, flushing, closing a written file, renaming, removing), so
/// a test can stop the process dead at each of those moments. Never set by the programs.
extern void (*files_before_change)();
