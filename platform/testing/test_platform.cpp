// The test backends. Keys come from a script; time is virtual and passes only when the program
// sleeps, so a test never waits.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/testing/test_backends.h"

namespace {

struct scripted_key {
  int code;    // key code, or key_none for an idle poll
  bool ahead;  // typed ahead: dropped by a discard
};

std::deque<scripted_key> script;
// `printed` gathers the bytes of all jobs since the install; `job` holds those of the open job and
// is emptied when it ends or is abandoned.
std::string printed;
std::string job;
std::vector<std::string> jobs;
// Grows together with `jobs`, so one index names the same job in both.
std::vector<print_job> job_records;
int printer_good_writes = 0;  // writes that succeed before the failures begin
int printer_failures = 0;
int printer_failure_err = 0;
std::vector<speaker_event> speaker_log;
// Moved on by idle key polls, speaker delays and sleeps, and read back through the clock backend.
int64_t virtual_ms = 0;
std::vector<screen_snapshot> snapshots;
bool snapshots_on = true;
size_t keys_taken = 0;
std::function<void(size_t)> on_take;
std::string workdir;

// Screen rows and columns count from 1 and the stored cells from 0, so the top left cell lands in
// cells[0][0].
void take_snapshot() {
  snapshots.emplace_back();
  screen_snapshot& shot = snapshots.back();
  for (int r = 1; r <= screen_rows; ++r)
    for (int c = 1; c <= screen_cols; ++c) shot.cells[r - 1][c - 1] = screen_cell_at(r, c);
}
std::string previous_dir;

class scripted_keys : public key_source {
 public:
  // With two idle entries before an 'A', a call with `wait_ms` 50 uses one entry, adds 50 ms and
  // returns key_none. A call with a negative wait skips both, adds 2 ms and returns the 'A'.
  int next_key(int wait_ms) override {
    for (;;) {
      // Nothing could refill an empty script during a blocking read, so the exception ends a
      // program that wants more keys than the test gave it.
      if (script.empty()) throw test_keys_exhausted();
      scripted_key k = script.front();
      script.pop_front();
      if (k.code != key_none) {
        // Taken before the key is returned, so the snapshot shows the screen that the key answers.
        if (snapshots_on) take_snapshot();
        ++keys_taken;
        // The entry is already off the script and counted, so the first key reports 1 and the
        // action may push further keys.
        if (on_take) on_take(keys_taken);
        return k.code;
      }
      if (wait_ms >= 0) {
        virtual_ms += wait_ms;
        return key_none;
      }
      ++virtual_ms;  // a blocking read waits on: one millisecond for each idle entry
    }
  }
  bool key_waiting() override {
    if (script.empty()) throw test_keys_exhausted();
    // An idle entry answers one poll and is used up by it, so a loop that polls for a key gets on
    // to the next entry. The clock stands still here, unlike in next_key.
    if (script.front().code == key_none) {
      script.pop_front();
      return false;
    }
    return true;
  }
  // Stops at the first entry that was not typed ahead, so the keys meant for a later prompt
  // survive, and so do typed-ahead keys behind them.
  void discard() override {
    while (!script.empty() && script.front().ahead) script.pop_front();
  }
};

class recording_printer : public printer_sink {
 public:
  // Good writes are used up first, then failures, then all writes succeed. With 2 good writes and
  // 1 failure, the third write fails and the fourth is recorded. A failed write records no bytes,
  // so a retry of the piece does not double it.
  bool add(const print_job&, const print_piece& piece, device_fault& fault) override {
    if (piece.kind == print_piece::train_start) return true;  // no write: nothing can fail
    if (printer_good_writes > 0) {
      --printer_good_writes;
    } else if (printer_failures > 0) {
      --printer_failures;
      device_fault_set(fault, "LPT1", printer_failure_err);
      return false;
    }
    const std::string bytes = print_piece_raw(piece);
    printed.append(bytes);
    job.append(bytes);
    return true;
  }
  bool end_job(const print_job& whole, device_fault&) override {
    // A job without bytes adds to neither list, which keeps the two in step.
    if (!job.empty()) {
      jobs.push_back(job);
      job_records.push_back(whole);
    }
    job.clear();
    return true;
  }
  // Bytes of the abandoned job stay in `printed`, as paper already printed would.
  void abandon() override { job.clear(); }
};

class recording_speaker : public speaker_device {
 public:
  void tone(int hz) override { speaker_log.push_back({speaker_event::tone, hz}); }
  void stop() override { speaker_log.push_back({speaker_event::stop, 0}); }
  void delay(int ms) override {
    speaker_log.push_back({speaker_event::delay, ms});
    virtual_ms += ms;
  }
};

class fixed_clock : public clock_source {
 public:
  std::string today() override { return test_date; }
  std::string stamp() override { return test_stamp; }
  int64_t now_ms() override { return virtual_ms; }
  // A negative wait counts as 0, so the clock cannot run backwards.
  void sleep_ms(int ms) override { virtual_ms += ms > 0 ? ms : 0; }
};

}  // namespace

// Clears what an earlier test left in the shared state before the new backends use it, then moves
// the process into a fresh folder, so relative file names land there.
void test_platform_install() {
  script.clear();
  printed.clear();
  job.clear();
  jobs.clear();
  job_records.clear();
  printer_good_writes = 0;
  printer_failures = 0;
  speaker_log.clear();
  snapshots.clear();
  snapshots_on = true;
  keys_taken = 0;
  on_take = nullptr;
  virtual_ms = 0;
  backend_set_display(nullptr);
  backend_set_keys(new scripted_keys);
  backend_set_printer(new recording_printer);
  backend_set_speaker(new recording_speaker);
  backend_set_clock(new fixed_clock);
  screen_reset();

  char cwd[PATH_MAX];
  previous_dir = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string tmpl = (std::filesystem::temp_directory_path() / "railroad-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `tmpl` holds the real folder name
  // afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
  workdir = tmpl;
  if (::chdir(workdir.c_str()) != 0) throw std::runtime_error("cannot enter " + workdir);
}

namespace {
// Not reset by test_platform_install, so a check once set serves the following tests too.
test_folder_check folder_check = nullptr;
}  // namespace

void test_set_folder_check(test_folder_check check) {
  folder_check = check;
}

// The order matters: files are closed first, the check sees the folder while its contents still
// exist, and the process leaves the folder before it is deleted.
void test_platform_remove() {
  files_close_all();
  if (folder_check && !workdir.empty()) folder_check(workdir);
  // Going on from the wrong folder would upset the tests that follow, so the whole run stops.
  if (::chdir(previous_dir.c_str()) != 0) std::abort();
  std::error_code ignored;
  if (!workdir.empty()) std::filesystem::remove_all(workdir, ignored);
  workdir.clear();
}

void test_keys_type(std::string_view text) {
  // Where char is signed, the byte 0xE9 would become -23; the cast keeps it at 233.
  for (char ch : text) script.push_back({static_cast<unsigned char>(ch), false});
}
void test_keys_push(int code) {
  script.push_back({code, false});
}
// A function key arrives as two reads, 0 and then its scan code, so it also counts as two keys
// taken.
void test_keys_function(int scan) {
  script.push_back({0, false});
  script.push_back({scan, false});
}
void test_keys_idle(int polls) {
  for (int i = 0; i < polls; ++i) script.push_back({key_none, false});
}
void test_keys_type_ahead(std::string_view text) {
  for (char ch : text) script.push_back({static_cast<unsigned char>(ch), true});
}
// Counts entries, not keystrokes: idle polls are included and a function key is two.
size_t test_keys_left() {
  return script.size();
}

void test_keys_on_take(std::function<void(size_t taken)> action) {
  on_take = std::move(action);
}

const std::string& test_printer_bytes() {
  return printed;
}
const std::vector<std::string>& test_printer_jobs() {
  return jobs;
}
const std::vector<print_job>& test_printer_job_records() {
  return job_records;
}
// Good writes still left from test_printer_fail_after come before these failures.
void test_printer_fail(int writes, int err) {
  printer_failures = writes;
  printer_failure_err = err;
}
void test_printer_fail_after(int good_writes, int writes, int err) {
  test_printer_fail(writes, err);
  printer_good_writes = good_writes;
}

const std::vector<speaker_event>& test_speaker_events() {
  return speaker_log;
}
void test_speaker_clear() {
  speaker_log.clear();
}
// Adds up the delays alone; tones and stops carry no duration.
int test_speaker_total_ms() {
  int total = 0;
  for (const auto& e : speaker_log)
    if (e.kind == speaker_event::delay) total += e.value;
  return total;
}
int64_t test_clock_now() {
  return virtual_ms;
}

std::string test_screen_row(int row) {
  return screen_row_text(row);
}
std::string test_screen_row_trimmed(int row) {
  std::string text = screen_row_text(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
// Rows are joined by line feeds with none after the last, and a blank row stays as an empty line,
// so line numbers match screen rows.
std::string test_screen_dump() {
  std::string dump;
  for (int r = 1; r <= screen_rows; ++r) {
    dump += test_screen_row_trimmed(r);
    if (r < screen_rows) dump += '\n';
  }
  return dump;
}
int test_cell_text(int row, int col) {
  return screen_attr_text(screen_cell_at(row, col).attr);
}
int test_cell_back(int row, int col) {
  return screen_attr_back(screen_cell_at(row, col).attr);
}
bool test_cell_blink(int row, int col) {
  return screen_attr_blink(screen_cell_at(row, col).attr);
}

// `r` counts from 1, as on the screen.
std::string screen_snapshot::row(int r) const {
  std::string text(screen_cols, ' ');
  for (int c = 1; c <= screen_cols; ++c) text[c - 1] = static_cast<char>(cells[r - 1][c - 1].ch);
  return text;
}
std::string screen_snapshot::row_trimmed(int r) const {
  std::string text = row(r);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
const std::vector<screen_snapshot>& test_screen_at_keys() {
  return snapshots;
}
void test_screen_snapshots_off() {
  snapshots_on = false;
}

const std::string& test_workdir() {
  return workdir;
}
void test_write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// asks test_file_exists.
std::string test_read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
bool test_file_exists(const std::string& name) {
  return std::filesystem::exists(name);
}
// Relative paths start at the test's own folder, so a source elsewhere needs an absolute path.
void test_copy_file(const std::string& from_path, const std::string& to_name) {
  std::filesystem::copy_file(from_path, to_name, std::filesystem::copy_options::overwrite_existing);
}

bool test_tool_exists(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}
// Takes standard output only, and appends by length so that zero bytes are kept. A pipe that
// cannot be opened gives an empty string.
std::string test_command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// Names the first tool not found; an empty result means all three are there.
std::string test_missing_pdf_tool() {
  for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts"})
    if (!test_tool_exists(tool)) return tool;
  return std::string();
}
int test_pdf_page_count(const std::string& pdf) {
  std::smatch m;
  const std::string info = test_command_output("pdfinfo '" + pdf + "' 2>/dev/null");
  // A line "Pages:   12" gives 12; output without such a line, as after a failed command, gives
  // -1.
  return std::regex_search(info, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}
// Reduces text to its words, so comparisons do not depend on spacing: "  A   B \r\n\fC" gives "A
// B" and "C". The line feed after the carriage return ends an empty line, which is dropped.
std::vector<std::string> test_word_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&]() {
    // Runs of blanks shrink to one first, so the next step has at most one to remove at each end.
    line = std::regex_replace(line, std::regex(" +"), " ");
    line = std::regex_replace(line, std::regex("^ | $"), "");
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      finish();
    } else {
      line.push_back(ch == '\f' ? ' ' : ch);
    }
  }
  // The last line may have no line end of its own.
  finish();
  return lines;
}
std::vector<std::string> test_pdf_page_lines(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  // The same number as first and last page limits the text to that page.
  return test_word_lines(
      test_command_output("pdftotext -layout -f " + n + " -l " + n + " '" + pdf + "' -"));
}

// Not leaks of ours, so the leak checker is told: fontconfig keeps the font patterns cairo asked
// for until the process ends (a fixed cache of about a kilobyte, the same after one PDF or a
// thousand), and glibc's newlocale() keeps the folder list it split from LOCPATH, which only the
// test of the locale's paper sets (named argz_add_sep where glibc's debugging symbols are not
// installed, __argz_add_sep where they are; a suppression matches a part of the name).
extern "C" const char* __lsan_default_suppressions() {
  // One suppression to a line, each matched against the names in a leak's call stack.
  return "leak:libfontconfig.so\nleak:argz_add_sep\n";
}
