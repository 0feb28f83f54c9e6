// Test backends for both programs: scripted keys, a recording printer and speaker, a fixed date
// on a virtual clock, and a fresh temporary working directory per test. Free of GoogleTest, so
// the fuzz targets use the same backends; tests include test_platform.h for the fixture.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/screen.h"

/// Thrown when a program waits for a key and the script has none left: the test fails there.
struct test_keys_exhausted : std::runtime_error {
  test_keys_exhausted()
      : std::runtime_error("the scripted keys ran out: the program wanted one more key") {}
};

/// Installs the test backends, resets the screen and enters a new temporary directory.
void test_platform_install();
/// Closes all files, leaves and deletes the temporary directory.
void test_platform_remove();
/// A check of what a test left in its folder, run by test_platform_remove() there before the
/// folder goes (crvnta's tests check the paperwork records kept); none by default.
using test_folder_check = void (*)(const std::string& folder);
void test_set_folder_check(test_folder_check check);

// ---- keys -------------------------------------------------------------------------------------
/// Keys typed when the program asks for them; discarding waiting keys never drops them.
void test_keys_type(std::string_view text);
void test_keys_push(int code);
/// A function or cursor key: 0, then the scan code.
void test_keys_function(int scan);
/// The next `polls` non-blocking polls (and key-waiting checks) find nothing; a blocking read
/// that meets them waits one virtual millisecond for each.
void test_keys_idle(int polls);
/// Keys already waiting in the buffer: the next discard drops them.
void test_keys_type_ahead(std::string_view text);
/// Keys still in the script.
size_t test_keys_left();
/// Runs `action` each time the program takes a scripted key, with the number of keys taken so
/// far (1 for the first), before the program sees the key: a test changes the world between
/// two keys, e.g. puts a missing file in place. Cleared by test_platform_install().
void test_keys_on_take(std::function<void(size_t taken)> action);

// ---- printer ----------------------------------------------------------------------------------
/// Every byte the printer received, in order.
const std::string& test_printer_bytes();
/// The jobs ended so far, each its bytes.
const std::vector<std::string>& test_printer_jobs();
/// The same jobs as the program made them: name, title and pieces.
const std::vector<print_job>& test_printer_job_records();
/// The next `writes` printer writes fail with the system error `err`.
void test_printer_fail(int writes, int err);
/// As test_printer_fail, after `good_writes` more writes have succeeded.
void test_printer_fail_after(int good_writes, int writes, int err);

// ---- speaker and clock ------------------------------------------------------------------------
struct speaker_event {
  enum kind_t { tone, stop, delay } kind;
  int value;  ///< Hz for a tone, ms for a delay
  bool operator==(const speaker_event&) const = default;
};
const std::vector<speaker_event>& test_speaker_events();
void test_speaker_clear();
/// The sum of all delays recorded since the last clear.
int test_speaker_total_ms();
/// The fixed date the clock gives.
inline constexpr const char* test_date = "06-15-2026";
inline constexpr const char* test_stamp = "2026-06-15T20-30-00";  ///< the same day, 8.30 pm
/// Milliseconds of virtual time slept so far.
int64_t test_clock_now();

// ---- screen -----------------------------------------------------------------------------------
/// Row r (1-25) as 80 bytes.
std::string test_screen_row(int row);
/// Row r without its trailing blanks.
std::string test_screen_row_trimmed(int row);
/// All 25 rows, trailing blanks removed, joined with '\n'.
std::string test_screen_dump();
/// Colours of one cell.
int test_cell_text(int row, int col);
int test_cell_back(int row, int col);
bool test_cell_blink(int row, int col);

/// The screen as it stood when the program took a scripted key.
struct screen_snapshot {
  screen_cell cells[25][80];
  std::string row(int r) const;          ///< 80 bytes
  std::string row_trimmed(int r) const;  ///< without trailing blanks
  int text(int r, int c) const { return screen_attr_text(cells[r - 1][c - 1].attr); }
  int back(int r, int c) const { return screen_attr_back(cells[r - 1][c - 1].attr); }
  bool blink(int r, int c) const { return screen_attr_blink(cells[r - 1][c - 1].attr); }
};
/// Snapshots taken at each key the program took, in order (key 0 first). A function key's two
/// codes give two snapshots.
const std::vector<screen_snapshot>& test_screen_at_keys();
/// No more snapshots until the next install (the fuzz targets, which take many keys).
void test_screen_snapshots_off();

// ---- files ------------------------------------------------------------------------------------
/// The temporary working directory of this test.
const std::string& test_workdir();
void test_write_file(const std::string& name, std::string_view bytes);
std::string test_read_file(const std::string& name);
bool test_file_exists(const std::string& name);
/// Copies a file from the source tree into the working directory.
void test_copy_file(const std::string& from_path, const std::string& to_name);

// ---- outside tools ----------------------------------------------------------------------------
/// True when `program` is found on PATH.
bool test_tool_exists(const std::string& program);
/// What a shell command wrote to its standard output (its error output is left alone).
std::string test_command_output(const std::string& command);

// ---- PDF documents, read back with poppler-utils ----------------------------------------------
/// The first of pdftotext, pdfinfo and pdffonts that is missing, or empty when all are there.
std::string test_missing_pdf_tool();
/// The pages of the document, -1 when pdfinfo cannot read it.
int test_pdf_page_count(const std::string& pdf);
/// The lines of `text` as their words with one blank between them (pdftotext tells a gap, not
/// how many blanks made it), empty lines left out; CR LF, CR and form feeds count as line ends
/// and blanks as the text format has them.
std::vector<std::string> test_word_lines(const std::string& text);
/// Page n (from 1) of the document as pdftotext -layout reads it, through test_word_lines().
std::vector<std::string> test_pdf_page_lines(const std::string& pdf, int page);
