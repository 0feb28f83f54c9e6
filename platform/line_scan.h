// Walks over the lines of a file opened for reading, by the rules of file_read_line (a line ends
// at CR LF, LF or CR; code 26 ends the file), without making a line of any of them: counting
// lines forward, finding a text near the starts of lines, and stepping back from the file's end.
// The bytes are read in large blocks beside the line reader, which stays where it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

/// Where a walk stands and what it looks for on the way.
struct line_walk {
  int64_t offset = 0;  ///< the start of the next line
  int64_t lines = 0;   ///< lines passed: the next line is line lines + 1
  bool ended = false;  ///< no line follows (the file's end or a code 26)

  /// When above 0, (*marks)[k] is made the start of line k * mark_every + 1 as the walk passes
  /// it (a mark already there is kept).
  int64_t mark_every = 0;
  std::vector<int64_t>* marks = nullptr;

  /// When not empty: the walk stops at the first line holding this text wholly inside its first
  /// `within` bytes, each letter a to z of the line taken as A to Z. The text is in upper case
  /// and holds no line end; `rare_at` is the place in it of a byte that seldom occurs.
  std::string text;
  size_t within = 0;
  size_t rare_at = 0;
  int64_t found_at = -1;  ///< after `found`: the start of that line (line `lines`)
};

enum class walk_stop {
  found,    ///< just past the line holding the text: it is line `lines`, starting at found_at
  counted,  ///< the lines asked for were passed
  ended,    ///< at the end: lines is the number of lines of the file
  error,
};

/// Walks on from where `walk` stands until `most_lines` more lines are passed, the text is
/// found or the file ends.
walk_stop line_walk_on(const text_file& file, line_walk& walk, int64_t most_lines,
                       device_fault& fault);

/// The start of the line `count` lines before the file's end (its last line is 1 back), into
/// `start`, or of the first line when the file has fewer (`count` becomes how many it has).
/// False with `fault.reason` empty when a code 26 stands in the bytes it looked at, so that the
/// end of the file is not the end of its lines; false with a fault on a read error.
bool line_starts_back(const text_file& file, int& count, int64_t& start, device_fault& fault);

/// Test seam: how many bytes the walks compare at a time, 1, 16 or 32 where the processor has
/// it; 0, the default, the most it has.
void line_scan_force_width(int bytes);
