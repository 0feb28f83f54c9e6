// The journal's lines through one table of names per field, and its file: appended under an
// flock in one write each, flushed before the append returns, a torn tail cut off by the next
// writer. Reading takes only whole lines.
#include "crew/journal/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "platform/file_steps.h"

namespace {

using ordered = nlohmann::ordered_json;

// A journal of the largest capacity in lines of the longest length is well below this.
constexpr size_t largest_journal = 16 * 1024 * 1024;

// Ties a kind to the word that stands for it in a line's "report" field. Writing and reading both
// search this one table, so a new kind needs a row here as well as a case in the switches that
// write, read and check a report.
struct kind_name {
  journal_kind kind;
  const char* name;
};
const kind_name kind_names[] = {
    {journal_kind::tick, "tick"},       {journal_kind::untick, "untick"},
    {journal_kind::train, "train"},     {journal_kind::floor, "floor"},
    {journal_kind::applied, "applied"},
};
// A name's position is the number of its enum value: the name functions index with the value and
// value_of_name casts the index back. The order must therefore follow the enum, and a changed word
// would make lines already written with the old one unreadable.
const char* const state_names[] = {"not-started", "on-its-way", "done"};
const char* const finding_names[] = {"none", "not-found", "bad-order", "found-at"};

// The value whose name, in a table of names in the order of the values, is `name`; false when
// none is.
template <class E, size_t N>
bool value_of_name(const char* const (&names)[N], std::string_view name, E& value) {
  // On no match `value` is left as it was, so callers must look at the result first.
  for (size_t i = 0; i < N; ++i) {
    if (name != names[i]) continue;
    value = static_cast<E>(i);
    return true;
  }
  return false;
}

std::string trimmed(std::string_view text) {
  // Only blanks are cut, at both ends: "  12 " has first 2 and last 3, which gives the two
  // characters "12". Text of blanks alone becomes empty.
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The number of characters of valid UTF-8 without control characters, or -1.
long utf8_plain_length(std::string_view text) {
  long count = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the sequence's length; 0 marks a byte that cannot
    // start one, such as a stray continuation byte.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return -1;
    // The mask drops the length bits. For C3 A9 the length is 2, the mask 0x1F leaves 3, and the
    // loop below makes (3 << 6) | 0x29 = 0xE9, one character.
    uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c >> 6) != 2) return -1;
      code = (code << 6) | (c & 0x3F);
    }
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a code written in more bytes than it needs, such as C0 80 for 0, and also surrogates
    // and codes past the end of Unicode.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    // Control characters are out, and so are U+2028 and U+2029, the Unicode line and paragraph
    // separators.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029) return -1;
    i += length;
    ++count;
  }
  return count;
}

// Counts characters, not bytes, so an accented letter uses up one of `longest` even though it
// takes two bytes.
bool plain_text(std::string_view text, size_t longest) {
  long length = utf8_plain_length(text);
  return length >= 0 && static_cast<size_t>(length) <= longest;
}

// A customer code or a train code: what crvnta's files hold, as UTF-8.
bool code_text(std::string_view text) {
  return !text.empty() && plain_text(text, 8);
}

// The ordered JSON type keeps fields in the order they are set, so lines of one kind have the same
// layout. Only the fields that belong to the kind are written; report_from_object asks for the
// same ones back.
ordered report_object(const journal_report& report) {
  ordered line;
  line["n"] = report.n;
  line["time"] = report.time;
  if (!report.phone.empty()) line["phone"] = report.phone;
  line["report"] = journal_kind_name(report.kind);
  switch (report.kind) {
    case journal_kind::tick:
    case journal_kind::untick:
      line["car"] = report.car;
      break;
    case journal_kind::train:
      line["train"] = report.train;
      line["state"] = train_state_name(report.state);
      break;
    case journal_kind::floor:
      line["car"] = report.car;
      line["finding"] = floor_finding_name(report.finding);
      // "at" exists only with the finding "found-at"; the reader requires it in that case alone.
      if (report.finding == floor_finding::found_at) line["at"] = report.at;
      break;
    case journal_kind::applied:
      line["reports"] = report.reports;
      line["stored"] = report.stored;
      break;
  }
  return line;
}

// The whole number `name` of `object` when it is one from `low` to `high`; false when it is
// missing, of another type or outside.
bool number_field(const ordered& object, const char* name, long long low, long long high,
                  long long& value) {
  auto at = object.find(name);
  // An integer type is required, so 3.0 and "3" are both refused.
  if (at == object.end() || !at->is_number_integer()) return false;
  value = at->get<long long>();
  return value >= low && value <= high;
}

bool text_field(const ordered& line, const char* name, std::string& value, std::string& error) {
  auto at = line.find(name);
  if (at == line.end() || !at->is_string()) {
    error = std::string("\"") + name + "\" is missing or not a text";
    return false;
  }
  value = at->get<std::string>();
  return true;
}

// Checks the shape alone: twenty characters, the separators in their places and digits everywhere
// else. journal_time_now writes this form.
bool time_text(std::string_view time) {
  // yyyy-mm-ddThh:mm:ssZ
  if (time.size() != 20 || time[4] != '-' || time[7] != '-' || time[10] != 'T' || time[13] != ':' ||
      time[16] != ':' || time[19] != 'Z')
    return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (time[i] < '0' || time[i] > '9') return false;
  return true;
}

// Builds a report from one parsed line, starting from a blank one so nothing of an earlier report
// stays. Fields are read by kind, and the result then passes journal_report_check, the same rules
// that hold for a report being written. Fields it does not know are ignored.
bool report_from_object(const ordered& line, journal_report& report, std::string& error) {
  report = journal_report{};
  if (!line.is_object()) {
    error = "not a JSON object";
    return false;
  }
  long long n = 0;
  // "n" is read before the rest because the numbers in an applied mark are compared with it below.
  if (!number_field(line, "n", 1, 100000000, n)) {
    error = "\"n\" is missing or not a number from 1";
    return false;
  }
  report.n = static_cast<int>(n);
  std::string kind;
  if (!text_field(line, "time", report.time, error) || !text_field(line, "report", kind, error))
    return false;
  // The phone may be missing here; whether this kind needs one is decided in report_fields_check.
  if (line.contains("phone") && !text_field(line, "phone", report.phone, error)) return false;
  bool known = false;
  for (const kind_name& k : kind_names) {
    if (kind == k.name) {
      report.kind = k.kind;
      known = true;
    }
  }
  if (!known) {
    error = "\"" + kind + "\" is no kind of report";
    return false;
  }
  std::string name;
  switch (report.kind) {
    case journal_kind::tick:
    case journal_kind::untick:
      if (!text_field(line, "car", report.car, error)) return false;
      break;
    case journal_kind::train:
      if (!text_field(line, "train", report.train, error) ||
          !text_field(line, "state", name, error))
        return false;
      if (!train_state_of_name(name, report.state)) {
        error = "\"" + name + "\" is no train state";
        return false;
      }
      break;
    case journal_kind::floor:
      if (!text_field(line, "car", report.car, error) || !text_field(line, "finding", name, error))
        return false;
      if (!floor_finding_of_name(name, report.finding)) {
        error = "\"" + name + "\" is no finding";
        return false;
      }
      if (report.finding == floor_finding::found_at && !text_field(line, "at", report.at, error))
        return false;
      break;
    case journal_kind::applied: {
      auto numbers = line.find("reports");
      if (numbers == line.end() || !numbers->is_array()) {
        error = "\"reports\" is missing or not a list";
        return false;
      }
      for (const auto& number : *numbers) {
        // An applied mark can name only reports before itself: with n 5, the numbers 1 to 4 pass
        // and 5 is refused.
        if (!number.is_number_integer() || number.get<long long>() < 1 ||
            number.get<long long>() >= report.n) {
          error = "\"reports\" holds something that is no earlier report's number";
          return false;
        }
        report.reports.push_back(static_cast<int>(number.get<long long>()));
      }
      if (!text_field(line, "stored", report.stored, error)) return false;
      break;
    }
  }
  return journal_report_check(report, error);
}

// Returns false in every case, so a caller can set the message and fail in one statement. The code
// is passed in because errno may change while the text is put together.
bool fail_errno(std::string& error, const std::string& what, int err) {
  error = what + ": " + std::strerror(err);
  return false;
}

// Reads bytes [from, to) of the file.
bool read_range(int fd, size_t from, size_t to, std::string& bytes, std::string& error,
                const std::string& path) {
  // `to` must not be below `from`, since the difference is the size of the buffer.
  bytes.resize(to - from);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail_errno(error, "cannot read " + path, errno);
    // The file ended earlier than its size said; the buffer is cut to what was read and this still
    // counts as success.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// The reports of whole lines in `bytes` (a part of the journal after its header).
void parse_lines(std::string_view bytes, size_t first_line_number, journal_contents& contents) {
  size_t line_number = first_line_number;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
      // No line end means the line was not finished. It is not parsed and not counted in
      // whole_bytes, so whole_bytes marks the place where a writer may cut.
      contents.torn = true;
      break;
    }
    std::string_view text = bytes.substr(at, end - at);
    std::string error;
    journal_report report;
    if (text.size() > journal_longest_line) {
      error = "longer than a report can be";
    } else {
      // The last argument turns exceptions off: bad JSON comes back as a discarded value, and one
      // damaged line does not stop the rest from being read.
      ordered line = ordered::parse(text, nullptr, false);
      if (line.is_discarded()) {
        error = "not JSON";
      } else if (report_from_object(line, report, error)) {
        // Numbers must rise but may skip. Of 1, 2, 2, 5 the second 2 is noted as damaged and the 5
        // is taken. Only accepted reports count for the comparison.
        int expected = contents.reports.empty() ? 0 : contents.reports.back().n;
        if (report.n <= expected) {
          error = "numbered " + std::to_string(report.n) + " after " + std::to_string(expected);
        } else {
          contents.reports.push_back(std::move(report));
        }
      }
    }
    if (!error.empty())
      contents.damaged.push_back("line " + std::to_string(line_number) + ": " + error);
    at = end + 1;
    // Damaged lines are counted too, so cutting a torn tail never removes a whole line, readable
    // or not. The 1 is the line end.
    contents.whole_bytes += text.size() + 1;
    ++line_number;
  }
}

// Opens the journal's file as a regular file of its own: never through a link, never a second
// name of another file.
int open_journal_file(const std::string& path, bool create, std::string& error) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from hanging on a named
  // pipe. O_APPEND puts each write at the end of the file as it is then.
  int flags =
      O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_RDWR | O_APPEND | O_CREAT : O_RDONLY);
  if (create) file_step();
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP) {
      error = path + ": a symbolic link, not a file";
    } else if (err != ENOENT || create) {
      fail_errno(error, "cannot open " + path, err);
    }
    errno = err;
    return -1;
  }
  struct stat st;
  // Checked on the open descriptor rather than the path, so the answer holds for the very file
  // that will be used. A link count above 1 means the file has another name.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    error = path + ": " +
            (S_ISREG(st.st_mode) ? std::string(file_second_name)
                                 : std::string(file_kind(st.st_mode)) + ", not a file");
    ::close(fd);
    // Set after close, so that a leftover ENOENT cannot be taken by journal_read for a missing
    // file.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Holds the exclusive lock for as long as the object lives, and waits while another holder has it.
// The lock belongs to the open file, so two writers in one process that each opened the journal
// also keep each other out. A copy would release the lock early, hence no copying.
struct file_locked {
  int fd;
  explicit file_locked(int descriptor) : fd(descriptor) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~file_locked() { ::flock(fd, LOCK_UN); }
  file_locked(const file_locked&) = delete;
  file_locked& operator=(const file_locked&) = delete;
};

bool file_size(int fd, size_t& size, std::string& error, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail_errno(error, "cannot read " + path, errno);
  size = static_cast<size_t>(st.st_size);
  // Bounds the memory that read_range is asked for when a whole journal is loaded.
  if (size > largest_journal) {
    error = path + ": larger than a journal can be";
    return false;
  }
  return true;
}

// Writes all of `bytes` at the end of the file (opened for appending) and flushes it; on a
// failure the file is cut back to `size`, as it was.
bool append_bytes(int fd, size_t size, std::string_view bytes, std::string& error,
                  const std::string& path) {
  file_step();
  ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
  // A write that took only part of the bytes sets no errno, so it is reported as a full disk.
  int err = wrote < 0 ? errno : ENOSPC;
  if (wrote == static_cast<ssize_t>(bytes.size())) {
    file_step();
    // Success is told only after the flush, so a report that was accepted is one the system has
    // been asked to put on the disk.
    if (::fdatasync(fd) == 0) return true;
    err = errno;
  }
  // Takes away a partial line, and also a whole line whose flush failed; otherwise a report the
  // caller was told had failed would still be read later.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    // Nothing more can be done; the reader ignores a torn line.
  }
  return fail_errno(error, "cannot write " + path, err);
}

// Reads what is in the file past what the writer knows (another program's lines, or a torn
// tail a killed writer left), under the lock.
bool catch_up(journal_writer& writer, size_t size, std::vector<journal_report>& others,
              std::string& error) {
  // Nothing new since this writer last looked, the usual case with a single writer.
  if (size <= writer.known_bytes) return true;
  std::string bytes;
  if (!read_range(writer.fd, writer.known_bytes, size, bytes, error, writer.path)) return false;
  journal_contents tail;
  if (writer.last_n > 0) {
    journal_report last;
    last.n = writer.last_n;
    tail.reports.push_back(last);
  }
  // The line number 0 does not matter, as the damage notes of `tail` are not passed on.
  parse_lines(bytes, 0, tail);
  for (size_t i = writer.last_n > 0 ? 1 : 0; i < tail.reports.size(); ++i) {
    writer.last_n = tail.reports[i].n;
    others.push_back(tail.reports[i]);
  }
  // Moved past the whole lines before the cut below, which uses it as the new end of the file.
  writer.known_bytes += tail.whole_bytes;
  if (tail.torn) {
    // A writer holds the lock while it writes, so a torn tail under the lock is a dead one's.
    file_step();
    if (::ftruncate(writer.fd, static_cast<off_t>(writer.known_bytes)) != 0)
      return fail_errno(error, "cannot write " + writer.path, errno);
  }
  return true;
}

}  // namespace

std::string journal_file_name(int session) {
  return "JOURNAL-" + std::to_string(session);
}

std::string journal_path(const std::string& railroad_folder, int session) {
  return railroad_folder + "/" + journal_folder + "/" + journal_file_name(session);
}

// Marks and number without their padding, joined by one blank, as UTF-8. The fields " AB " and
// "1234 " give "AB 1234".
std::string journal_car_key(std::string_view marks_cp437, std::string_view number_cp437) {
  return cp437_to_utf8(trimmed(marks_cp437)) + " " + cp437_to_utf8(trimmed(number_cp437));
}

std::string journal_car_number(std::string_view car_key) {
  // The last blank divides the two, so marks that hold a blank themselves do not disturb the
  // number. A key without a blank is returned whole.
  size_t blank = car_key.rfind(' ');
  return std::string(blank == std::string_view::npos ? car_key : car_key.substr(blank + 1));
}

const char* journal_kind_name(journal_kind kind) {
  for (const kind_name& k : kind_names)
    if (k.kind == kind) return k.name;
  return "";
}
const char* train_state_name(train_state state) {
  return state_names[static_cast<int>(state)];
}
const char* floor_finding_name(floor_finding finding) {
  return finding_names[static_cast<int>(finding)];
}
bool train_state_of_name(std::string_view name, train_state& state) {
  return value_of_name(state_names, name, state);
}
bool floor_finding_of_name(std::string_view name, floor_finding& finding) {
  return value_of_name(finding_names, name, finding);
}

// journal_parse expects this as the first line, and requires the format's name, the exact version
// and a session from 1 to 999.
std::string journal_header_line(int session) {
  ordered header;
  header["journal"] = journal_format_name;
  header["version"] = journal_format_version;
  header["session"] = session;
  return header.dump() + "\n";
}

namespace {

// Whether the fields of `report` are ones the format can hold (journal_report_check but for the
// length of its line).
bool report_fields_check(const journal_report& report, std::string& error) {
  error.clear();
  if (!time_text(report.time)) error = "the time is not yyyy-mm-ddThh:mm:ssZ";
  if (!plain_text(report.phone, journal_longest_phone))
    error = "the phone's name is longer than " + std::to_string(journal_longest_phone) +
            " characters or holds what is no text";
  // A phone's name is required on what a crew reports and forbidden on an applied mark.
  if (report.kind == journal_kind::applied ? !report.phone.empty() : report.phone.empty())
    error = report.phone.empty() ? "no phone's name" : "a phone's name on an applied mark";
  switch (report.kind) {
    case journal_kind::tick:
    case journal_kind::untick:
    case journal_kind::floor:
      // The sixteen characters include the blank between marks and number. A blank must be there,
      // with something after the last one.
      if (!plain_text(report.car, 16) || report.car.find(' ') == std::string::npos ||
          journal_car_number(report.car).empty())
        error = "the car is not reporting marks and a car number";
      if (report.kind == journal_kind::floor && report.finding == floor_finding::found_at &&
          !code_text(report.at))
        error = "\"found at\" names no customer code";
      break;
    case journal_kind::train:
      if (!code_text(report.train)) error = "the train is no train code";
      break;
    case journal_kind::applied:
      if (!plain_text(report.stored, 16) || report.stored.empty())
        error = "the stored file has no name";
      break;
  }
  return error.empty();
}

// Whether `line`, a report's line with its line end, is within journal_longest_line.
bool line_fits(std::string_view line, std::string& error) {
  // The line end counts toward the limit, so `line` must be passed with it.
  if (line.size() <= journal_longest_line) return true;
  error = "the report is longer than a journal line can be";
  return false;
}

}  // namespace

bool journal_report_check(const journal_report& report, std::string& error) {
  // The order matters: the JSON library throws when it has to write invalid UTF-8, so the line is
  // made only after the fields have passed.
  return report_fields_check(report, error) && line_fits(journal_report_line(report), error);
}

std::string journal_report_line(const journal_report& report) {
  // JSON escapes a line end inside a text, so the one added here is the only real one and a report
  // stays on one line.
  return report_object(report).dump() + "\n";
}

bool journal_parse(std::string_view bytes, journal_contents& contents, std::string& error) {
  contents = journal_contents{};
  size_t end = bytes.find('\n');
  if (end == std::string_view::npos) {
    // A header cut short: a journal killed while it was made, holding no report.
    contents.torn = !bytes.empty();
    return true;
  }
  ordered header = ordered::parse(bytes.substr(0, end), nullptr, false);
  if (header.is_discarded() || !header.is_object() || !header.contains("journal") ||
      header["journal"] != journal_format_name) {
    error = "its first line does not name a crews' journal";
    return false;
  }
  long long number = 0;
  // The same low and high bound means exactly this version is accepted.
  if (!number_field(header, "version", journal_format_version, journal_format_version, number)) {
    error = "a journal of a version this program does not know (it knows version " +
            std::to_string(journal_format_version) + ")";
    return false;
  }
  if (!number_field(header, "session", 1, 999, number)) {
    error = "its first line names no session";
    return false;
  }
  contents.session = static_cast<int>(number);
  contents.whole_bytes = end + 1;
  parse_lines(bytes.substr(end + 1), 2, contents);
  return true;
}

std::string journal_time_now() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC, as the Z in the text says; gmtime_r fills a local value instead of a buffer shared
  // between threads.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

bool journal_open(const std::string& railroad_folder, int session, journal_writer& writer,
                  journal_contents& contents, std::string& error) {
  // Lets a writer that is already open be used again without leaking its descriptor.
  journal_close(writer);
  std::string folder = railroad_folder + "/" + journal_folder;
  std::string why;
  if (int err = make_folder(folder, false, why); err != 0) {
    error = "cannot make the folder " + std::string(journal_folder) + ": " + why;
    return false;
  }
  std::string path = journal_path(railroad_folder, session);
  int fd = open_journal_file(path, true, error);
  if (fd < 0) return false;
  writer.fd = fd;
  writer.session = session;
  writer.path = path;
  // Taken before the size is read. When two programs open a new journal at once, the second waits
  // here and then finds the first one's header instead of writing another.
  file_locked hold(fd);
  size_t size = 0;
  std::string bytes;
  if (!file_size(fd, size, error, path) || !read_range(fd, 0, size, bytes, error, path) ||
      !journal_parse(bytes, contents, error)) {
    // Messages from journal_parse do not name the file, so the path is put in front; those that
    // already start with it or with "cannot" stay as they are.
    if (error.rfind(path, 0) != 0 && error.rfind("cannot", 0) != 0) error = path + ": " + error;
    journal_close(writer);
    return false;
  }
  if (contents.whole_bytes == 0) {
    // New, or a header cut short: the header is written first.
    const std::string header = journal_header_line(session);
    // With no whole line in the file there is no report to lose, so it is emptied and the header
    // goes in at offset 0.
    if (::ftruncate(fd, 0) != 0 || !append_bytes(fd, 0, header, error, path)) {
      if (error.empty()) fail_errno(error, "cannot write " + path, errno);
      journal_close(writer);
      return false;
    }
    sync_folder(folder);
    contents.session = session;
    contents.whole_bytes = header.size();
    contents.torn = false;
  } else if (contents.session != session) {
    error = path + ": the journal of session " + std::to_string(contents.session);
    journal_close(writer);
    return false;
  } else if (contents.torn) {
    file_step();
    if (::ftruncate(fd, static_cast<off_t>(contents.whole_bytes)) != 0) {
      fail_errno(error, "cannot write " + path, errno);
      journal_close(writer);
      return false;
    }
  }
  // From here on the writer knows the file up to this byte and this number; catch_up reads only
  // what comes after. Damaged lines do not count for last_n.
  writer.known_bytes = contents.whole_bytes;
  writer.last_n = contents.reports.empty() ? 0 : contents.reports.back().n;
  return true;
}

// Adds one report, giving it its number and time itself and overwriting what the caller had there.
// `others` receives reports that other writers added meanwhile. It can be filled even when the
// result is false, for instance when the journal is full, and since the writer has then moved past
// those reports they will not be handed out again.
bool journal_append(journal_writer& writer, journal_report& report,
                    std::vector<journal_report>& others, std::string& error) {
  if (writer.fd < 0) {
    error = "the journal is not open";
    return false;
  }
  file_locked hold(writer.fd);
  size_t size = 0;
  if (!file_size(writer.fd, size, error, writer.path) || !catch_up(writer, size, others, error))
    return false;
  // Compares the last number, not a count of lines, so skipped numbers use up capacity too.
  if (writer.last_n >= writer.capacity) {
    error = "the journal of session " + std::to_string(writer.session) + " is full (" +
            std::to_string(writer.capacity) + " reports)";
    return false;
  }
  // Numbered under the lock and after catching up, so two writers cannot give out the same number.
  report.n = writer.last_n + 1;
  report.time = journal_time_now();
  // Must come before the line is made, for the reason given at journal_report_check.
  if (!report_fields_check(report, error)) return false;
  const std::string line = journal_report_line(report);
  if (!line_fits(line, error)) return false;
  if (!append_bytes(writer.fd, writer.known_bytes, line, error, writer.path)) return false;
  // Moved on only after a successful write. If last_n is 7 and writing report 8 fails, last_n
  // stays 7 and the next try is 8 again.
  writer.known_bytes += line.size();
  writer.last_n = report.n;
  return true;
}

void journal_close(journal_writer& writer) {
  if (writer.fd >= 0) ::close(writer.fd);
  // Makes a second close do nothing, and makes journal_append refuse until the journal is opened
  // again.
  writer.fd = -1;
}

// Reads without the lock and without changing the file, so a line still being written can show up
// as a torn tail. A journal that does not exist is a success, with `exists` false and `contents`
// empty.
bool journal_read(const std::string& railroad_folder, int session, journal_contents& contents,
                  bool& exists, std::string& error) {
  contents = journal_contents{};
  error.clear();
  std::string path = journal_path(railroad_folder, session);
  exists = false;
  int fd = open_journal_file(path, false, error);
  // Both conditions are needed: ENOENT says the file is missing, and an empty `error` says that
  // nothing else was found wrong.
  if (fd < 0) return errno == ENOENT && error.empty();
  exists = true;
  size_t size = 0;
  std::string bytes;
  bool read = file_size(fd, size, error, path) && read_range(fd, 0, size, bytes, error, path);
  ::close(fd);
  if (!read) return false;
  if (!journal_parse(bytes, contents, error)) {
    error = path + ": " + error;
    return false;
  }
  // A file whose header was cut short has whole_bytes 0 and no session to compare, so it passes as
  // a journal without reports.
  if (contents.whole_bytes > 0 && contents.session != session) {
    error = path + ": the journal of session " + std::to_string(contents.session);
    return false;
  }
  return true;
}
