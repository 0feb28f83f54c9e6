// Writing a whole document as a new file in a folder, for printed jobs kept as files: the PDF
// printer's folder, and the text copy and records of every job that crvnta keeps. An existing
// file is never overwritten, and a crash at any moment leaves either no file or the whole one
// under its name.
//
// A caller keeping the text copy of each print job and its records writes, when the job is
// complete:
//   file_write_new_set("PAPERWORK", printer_job().name,
//                      {{".TXT", print_job_text(printer_job())}, {".json", records}}, written,
//                      fault)
// and retries the same call after a fault (nothing is left behind by a failed call).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device_fault.h"

/// Whose folder the new file goes into: one of the program's own in the railroad's folder (a
/// symbolic link on its way is refused), or one the user named in a setting (taken as given).
enum class new_file_folder { own, named };

/// Writes `bytes` as a new file in `folder` (made, with its parents, if missing), named
/// `base` + `extension`, or `base`-2 + `extension`, -3 and so on when that name is taken. It is
/// written under a temporary name unique to this process, flushed to disk and then given its
/// name without replacing anything. True with `written` set to the path; false with `fault`
/// filled (device `folder`) and no file left behind. `base` must be a plain name: a "/" or a
/// leading "." is refused.
bool file_write_new(const std::string& folder, std::string_view base, std::string_view extension,
                    std::string_view bytes, std::string& written, device_fault& fault,
                    new_file_folder whose = new_file_folder::own);

/// One of the files of a set written by file_write_new_set: its extension and its bytes.
struct new_file_part {
  std::string_view extension;
  std::string_view bytes;
};

/// Writes files that belong together (a kept job's text and its records) under one name, each
/// with its extension: `base`, or `base`-2, -3 ... where none of the set's names is taken. Each
/// is written as file_write_new writes one, in the order given, so a crash between two leaves the
/// earlier ones whole and the later ones missing. True with `written` set to their paths, in the
/// same order; false with `fault` filled and none of them left behind.
bool file_write_new_set(const std::string& folder, std::string_view base,
                        const std::vector<new_file_part>& parts, std::vector<std::string>& written,
                        device_fault& fault, new_file_folder whose = new_file_folder::own);
