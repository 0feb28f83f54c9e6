// Reading the kept paperwork. A kept file is the text of one print job: lines ended by CR LF (a
// carriage return alone also ends a line, as it starts a new row on the screen), a form feed
// before each train's wheeler list after the first. Which list a file holds is read from its
// title line, so a file renamed by hand still shows as what it is.
#include "crew/paperwork.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "crew/journal/journal.h"
#include "paperwork/paperwork_json.h"

namespace {

// A list of 120 cars is well under 100 KB; the bound only keeps a stray huge file from taking
// the memory, and is far above anything crvnta keeps.
constexpr size_t largest_kept_file = 16 * 1000 * 1000;

constexpr std::string_view wheeler_title = " WHEELER LIST #";
constexpr std::string_view shipper_part = "    shipper:   ";
constexpr std::string_view consignee_part = "    consignee: ";
constexpr std::string_view empty_from = "empty from";
constexpr size_t car_data_width = 21;  // car type, marks and number with their blanks

using listed_file = paperwork_memo::listed;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;  // a line has begun (text, or a line end seen)
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
    } else if (c == '\f') {
      continue;  // a page break; the next train's block begins with its own lines
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(line);
  return lines;
}

bool is_rule(std::string_view line) {
  return line.size() >= 10 && line.find_first_not_of('-') == std::string_view::npos;
}

bool is_car_detail(std::string_view line) {
  return starts_with(line, shipper_part) || starts_with(line, consignee_part);
}

// A number of 1 to 4 digits filling all of `text`, else 0.
int digits_value(std::string_view text) {
  if (text.empty() || text.size() > 4) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The extension of a kept file: ".TXT" for its text, ".json" for its records (either in any
// case); empty for any other name.
std::string_view kept_extension(std::string_view name) {
  for (std::string_view extension : {std::string_view(".TXT"), std::string_view(".json")}) {
    if (name.size() >= extension.size() &&
        strcasecmp(std::string(name.substr(name.size() - extension.size())).c_str(),
                   std::string(extension).c_str()) == 0)
      return extension;
  }
  return {};
}

bool is_records_name(std::string_view name) {
  return kept_extension(name) == ".json";
}

// NAME-N.TXT or NAME-N-K.TXT (or .json), NAME of letters: the session N and the copy K (1
// without).
bool split_kept_name(std::string_view name, int& session_number, int& copy) {
  const std::string_view extension = kept_extension(name);
  if (extension.empty()) return false;
  std::string_view stem = name.substr(0, name.size() - extension.size());
  size_t dash = stem.find('-');
  if (dash == 0 || dash == std::string_view::npos) return false;
  for (char c : stem.substr(0, dash)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  std::string_view rest = stem.substr(dash + 1);
  size_t second = rest.find('-');
  session_number = digits_value(rest.substr(0, second));
  copy = second == std::string_view::npos ? 1 : digits_value(rest.substr(second + 1));
  return session_number > 0 && copy > 0;
}

// The wheeler lists' trains named from the switchlist's train headings: the code, five blanks,
// the name.
void add_train_names(session& s) {
  kept_list* wheelers = nullptr;
  for (kept_list& list : s.lists) {
    if (list.kind == list_kind::wheelers) wheelers = &list;
  }
  // The lists are the session's own now, so the switchlist is found in place, not copied.
  const kept_list* switchlist = s.find(list_kind::switchlist);
  if (!wheelers || !switchlist) return;
  for (const list_line& line : switchlist->lines) {
    if (line.role != line_role::heading) continue;
    std::string code = paperwork_trimmed(std::string_view(line.text).substr(0, 4));
    std::string name =
        line.text.size() > 4 ? paperwork_trimmed(std::string_view(line.text).substr(4)) : "";
    for (train_list& train : wheelers->trains) {
      if (train.code == code && train.name.empty()) train.name = name;
    }
  }
}

void parse_switchlist(const std::vector<std::string>& lines, size_t first, kept_list& list) {
  bool after_blank = false;
  for (size_t i = first; i < lines.size(); ++i) {
    list_line line{line_role::text, lines[i]};
    if (i < first + 2) {
      line.role = line_role::title;
    } else if (i == first + 2) {
      after_blank = true;  // the date line; the first train heading follows
    } else if (lines[i].empty()) {
      after_blank = true;
    } else if (after_blank) {
      line.role = line_role::heading;
      after_blank = false;
    } else {
      line.role = line_role::car_entry;
    }
    list.lines.push_back(std::move(line));
  }
}

void parse_wheelers(const std::vector<std::string>& lines, size_t first, kept_list& list) {
  train_list* train = nullptr;
  enum { none, setout, pickup } section = none;
  for (size_t i = first; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    size_t title_at = text.find(wheeler_title);
    if (title_at != std::string::npos) {
      list.trains.emplace_back();
      train = &list.trains.back();
      train->code = paperwork_trimmed(std::string_view(text).substr(0, title_at));
      section = none;
      // The railroad name line before the title opens the train's block.
      if (!list.lines.empty() && list.lines.back().role == line_role::text &&
          !list.lines.back().text.empty()) {
        list.lines.back().role = line_role::title;
        train->lines.push_back(list.lines.back());
      }
    }
    list_line line{line_role::text, text};
    if (title_at != std::string::npos) {
      line.role = line_role::title;
    } else if (!train || text.empty()) {
      line.role = line_role::text;
    } else if (is_rule(text)) {
      line.role = line_role::rule;
    } else if (text == "SETOUT" || text == "PICKUP") {
      line.role = line_role::heading;
      section = text == "SETOUT" ? setout : pickup;
    } else if (is_car_detail(text)) {
      line.role = line_role::car_detail;
      // Without SETOUT and PICKUP headings (the interchange trains) the car's own words tell:
      // a load whose second part names the consignee is being picked up.
      if (section == none && starts_with(text, consignee_part) && train->setouts > 0 &&
          !train->lines.empty() && train->lines.back().role == line_role::car_entry) {
        --train->setouts;
        ++train->pickups;
      }
    } else if (train->lines.size() >= 2 &&
               train->lines[train->lines.size() - 1].role == line_role::title) {
      line.role = line_role::text;  // the date line under the title
    } else {
      line.role = line_role::car_entry;
      bool picked_up = section == pickup ||
                       (section == none && text.size() > car_data_width &&
                        starts_with(std::string_view(text).substr(car_data_width), empty_from));
      ++(picked_up ? train->pickups : train->setouts);
    }
    if (train) train->lines.push_back(line);
    list.lines.push_back(std::move(line));
    if (train && is_rule(text)) train = nullptr;
  }
}

void parse_customers(const std::vector<std::string>& lines, size_t first, kept_list& list) {
  for (size_t i = first; i < lines.size(); ++i) {
    list_line line{line_role::text, lines[i]};
    if (i < first + 2) {
      line.role = line_role::title;
    } else if (starts_with(lines[i], "   ") && lines[i].size() > 3 &&
               lines[i].find("====") != std::string::npos && lines[i][3] != ' ') {
      line.role = line_role::heading;  // a station heading
    }
    list.lines.push_back(std::move(line));
  }
}

void parse_car_status(const std::vector<std::string>& lines, size_t first, kept_list& list) {
  for (size_t i = 0; i < lines.size(); ++i) {
    list.lines.push_back({i == first ? line_role::title : line_role::text, lines[i]});
  }
}

// The size and time of the file at `path` (from `dir_fd`), and whether it is a plain file: only
// plain files of the folder itself are read, as a link could lead anywhere.
bool stat_kept_file(int dir_fd, const char* path, listed_file& file) {
  struct stat st {};
  if (::fstatat(dir_fd, path, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  file.size = static_cast<int64_t>(st.st_size);
  file.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  file.plain = S_ISREG(st.st_mode);
  return true;
}

std::vector<listed_file> list_kept_files(const std::string& folder) {
  std::vector<listed_file> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  int dir_fd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    int number = 0, copy = 0;
    if (!split_kept_name(entry->d_name, number, copy)) continue;
    listed_file file;
    file.name = entry->d_name;
    if (stat_kept_file(dir_fd, entry->d_name, file)) files.push_back(std::move(file));
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end(),
            [](const listed_file& a, const listed_file& b) { return a.name < b.name; });
  return files;
}

std::string fingerprint_of(const std::vector<listed_file>& files) {
  std::string text;
  for (const listed_file& f : files) {
    text += f.name + '/' + std::to_string(f.size) + '/' + std::to_string(f.modified_ns) + '\n';
  }
  return text;
}

std::string megabytes(uint64_t bytes) {
  return std::to_string((bytes + 999999) / 1000000) + " MB";
}

// The bytes of a kept file; false with `why` in words when it cannot be read whole.
bool read_kept_file(const std::string& folder, const listed_file& file, std::string& bytes,
                    std::string& why) {
  auto too_big = [&] {
    return "too big to show (" + megabytes(static_cast<uint64_t>(file.size)) +
           "; a kept list is at most " + megabytes(largest_kept_file) + ")";
  };
  if (!file.plain) {
    why = "not a plain file (a link or a folder)";
    return false;
  }
  if (file.size < 0 || static_cast<size_t>(file.size) > largest_kept_file) {
    why = too_big();
    return false;
  }
  std::string path = folder + "/" + file.name;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char buffer[16384];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
    if (bytes.size() > largest_kept_file) break;
  }
  const int err = errno;
  ::close(fd);
  if (got < 0) why = std::string("cannot be read: ") + std::strerror(err);
  if (got > 0) why = too_big();  // it grew since it was listed
  return got == 0;
}

// A hash of the listing: of each file's name, size and time, in order.
uint64_t fingerprint_hash(const std::vector<listed_file>& files) {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&](uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  };
  for (const listed_file& f : files) {
    mix(std::hash<std::string_view>{}(f.name));
    mix(static_cast<uint64_t>(f.size));
    mix(static_cast<uint64_t>(f.modified_ns));
  }
  return hash;
}

// What the listing `before` learnt of each file, taken into a new listing of the same folder
// (both in name order).
void learnt_from(const std::vector<listed_file>& before, std::vector<listed_file>& listing) {
  auto known = before.begin();
  for (listed_file& file : listing) {
    while (known != before.end() && known->name < file.name) ++known;
    if (known == before.end()) break;
    if (known->name != file.name) continue;
    file.read_size = known->read_size;
    file.read_modified_ns = known->read_modified_ns;
    file.shown = known->shown;
    file.why = known->why;
  }
}

// The listing brought up to date with the files named: each looked at again, added in name
// order, or taken out when it is gone or no kept file any longer.
void relist(const std::string& folder, const std::vector<std::string>& names,
            std::vector<listed_file>& listing) {
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : names) {
    auto at =
        std::lower_bound(listing.begin(), listing.end(), name,
                         [](const listed_file& f, const std::string& n) { return f.name < n; });
    const bool known = at != listing.end() && at->name == name;
    int number = 0, copy = 0;
    listed_file file;
    file.name = name;
    const bool kept = dir_fd >= 0 && split_kept_name(name, number, copy) &&
                      name.find('/') == std::string::npos &&
                      stat_kept_file(dir_fd, name.c_str(), file);
    if (kept && known) {
      at->size = file.size;
      at->modified_ns = file.modified_ns;
      at->plain = file.plain;
    } else if (kept) {
      listing.insert(at, std::move(file));
    } else if (known) {
      listing.erase(at);
    }
  }
  if (dir_fd >= 0) ::close(dir_fd);
}

}  // namespace

const kept_list* session::find(list_kind kind) const {
  for (const kept_list& list : lists) {
    if (list.kind == kind) return &list;
  }
  return nullptr;
}

const session* catalogue::find(int number) const {
  for (const session& s : sessions) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

int paperwork_session_of(std::string_view file_name) {
  int number = 0, copy = 0;
  return split_kept_name(file_name, number, copy) ? number : 0;
}

int paperwork_copy_of(std::string_view file_name) {
  int number = 0, copy = 0;
  return split_kept_name(file_name, number, copy) ? copy : 0;
}

bool paperwork_parse(std::string_view bytes, kept_list& list) {
  std::vector<std::string> lines = split_lines(bytes);
  list.lines.clear();
  list.trains.clear();
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  if (first >= lines.size()) return false;
  if (starts_with(lines[first], "    Array Status, ")) {
    list.kind = list_kind::car_status;
    parse_car_status(lines, first, list);
    return true;
  }
  if (first + 1 >= lines.size()) return false;
  const std::string& title = lines[first + 1];
  if (starts_with(title, "SWITCHLIST #")) {
    list.kind = list_kind::switchlist;
    parse_switchlist(lines, first, list);
  } else if (starts_with(title, "CUSTOMER STATUS REPORT #")) {
    list.kind = list_kind::customers;
    parse_customers(lines, first, list);
  } else if (title.find(wheeler_title) != std::string::npos) {
    list.kind = list_kind::wheelers;
    parse_wheelers(lines, first, list);
  } else {
    return false;
  }
  return true;
}

namespace {

// What a printed row of a line of the records is on the page.
line_role role_of_row(const paperwork_line& line, size_t row) {
  switch (line.role) {
    case paperwork_role::railroad:
    case paperwork_role::title:
      return line_role::title;
    case paperwork_role::train:
    case paperwork_role::station:
      return line_role::heading;
    case paperwork_role::section:
      return line.printed[row].empty() ? line_role::text : line_role::heading;
    case paperwork_role::car:
      return row == 0 ? line_role::car_entry : line_role::car_detail;
    case paperwork_role::rule:
      return line_role::rule;
    case paperwork_role::date:
    case paperwork_role::blank:
    case paperwork_role::columns:
    case paperwork_role::customer:
    case paperwork_role::text:
      break;
  }
  return line_role::text;
}

}  // namespace

bool paperwork_parse_records(std::string_view json, kept_list& list, std::string& why) {
  auto records = std::make_shared<paperwork_document>();
  if (!paperwork_from_json(json, *records, why)) {
    why = "its records cannot be read: " + why;
    return false;
  }
  list.kind = records->kind;
  list.lines.clear();
  list.trains.clear();
  for (size_t p = 0; p < records->parts.size(); ++p) {
    const paperwork_part& part = records->parts[p];
    train_list* train = nullptr;
    if (records->kind == job_kind::wheelers && part.train) {
      train = &list.trains.emplace_back();
      train->code = part.train->code;
      train->name = part.train->name;
      train->part = static_cast<int>(p);
    }
    for (const paperwork_line& line : part.lines) {
      for (size_t row = 0; row < line.printed.size(); ++row) {
        list_line printed{role_of_row(line, row), line.printed[row], {}};
        if (line.car && row == 0) printed.car = paperwork_car_key(*line.car);
        if (train) train->lines.push_back(printed);
        list.lines.push_back(std::move(printed));
      }
      if (train && line.car)
        ++(line.car->role == car_role::pick_up ? train->pickups : train->setouts);
    }
  }
  list.records = std::move(records);
  return true;
}

std::string paperwork_folder_of(const std::string& railroad_folder) {
  constexpr const char* name = "PAPERWORK";
  struct stat st {};
  std::string exact = railroad_folder + "/" + name;
  if (::stat(exact.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return exact;
  std::string best;
  if (DIR* dir = ::opendir(railroad_folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, name) == 0 && (best.empty() || entry->d_name < best))
        best = entry->d_name;
    }
    ::closedir(dir);
  }
  if (best.empty()) return {};
  std::string found = railroad_folder + "/" + best;
  return ::stat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? found : std::string();
}

std::string paperwork_fingerprint(const std::string& folder) {
  return fingerprint_of(list_kept_files(folder));
}

namespace {

// One kept file as a list, read and parsed; false with `why` when the pages cannot show it. Its
// listing learns what was found, and of what size and time.
bool kept_list_of(const std::string& folder, listed_file& file, std::string& bytes, kept_list& list,
                  std::string& why) {
  bool shown = read_kept_file(folder, file, bytes, why);
  if (shown && is_records_name(file.name)) {
    shown = paperwork_parse_records(bytes, list, why);
  } else if (shown && !paperwork_parse(bytes, list)) {
    shown = false;
    why = "not a list crvnta prints";
  }
  file.read_size = file.size;
  file.read_modified_ns = file.modified_ns;
  file.shown = shown;
  file.why = shown ? std::string() : why;
  return shown;
}

// Takes one list into its session: the later print of the same list stands.
void add_to_session(session& s, kept_list&& list, const listed_file& file) {
  list.file_name = file.name;
  list.modified_ns = file.modified_ns;
  s.modified_ns = std::max(s.modified_ns, file.modified_ns);
  auto same = std::find_if(s.lists.begin(), s.lists.end(),
                           [&](const kept_list& l) { return l.kind == list.kind; });
  if (same == s.lists.end()) {
    s.lists.push_back(std::move(list));
    return;
  }
  // The higher copy number; of one print its records rather than its text; else the newer file.
  int old_copy = paperwork_copy_of(same->file_name), new_copy = paperwork_copy_of(file.name);
  const bool new_records = list.records != nullptr, old_records = same->records != nullptr;
  const bool later = new_copy != old_copy         ? new_copy > old_copy
                     : new_records != old_records ? new_records
                                                  : file.modified_ns > same->modified_ns;
  if (later) *same = std::move(list);
}

// The session's lists in order, its railroad name and date, its trains' names.
void finish_session(session& s) {
  std::sort(s.lists.begin(), s.lists.end(),
            [](const kept_list& a, const kept_list& b) { return a.kind < b.kind; });
  for (const kept_list& list : std::as_const(s.lists)) {
    if (list.records) {
      if (s.railroad_name.empty()) s.railroad_name = list.records->railroad;
      if (s.date.empty()) s.date = list.records->date;
      continue;
    }
    size_t first = 0;
    while (first < list.lines.size() && list.lines[first].text.empty()) ++first;
    if (list.kind == list_kind::car_status || first + 2 >= list.lines.size()) continue;
    if (s.railroad_name.empty()) s.railroad_name = list.lines[first].text;
    if (s.date.empty()) {
      const std::string& line = list.kind == list_kind::customers ? list.lines[first + 1].text
                                                                  : list.lines[first + 2].text;
      std::string date =
          paperwork_trimmed(line.size() >= 10 ? std::string_view(line).substr(line.size() - 10)
                                              : std::string_view(line));
      if (date.size() == 10 && date[2] == '-' && date[5] == '-') s.date = date;
    }
  }
  add_train_names(s);
}

// How many sessions read whole are kept (about 400 KB each with their records): the newest and
// the one a crew is looking through, while years of sessions never come to hold every line
// ever printed.
constexpr size_t wholes_kept = 2;

}  // namespace

struct whole_sessions {
  std::string folder;
  std::mutex lock;                                     // over `recent`
  std::vector<std::shared_ptr<const session>> recent;  ///< the last asked for first
};

namespace {

// Whether `a` and `b` are the same session made of the same files.
bool same_files(const session& a, const session& b) {
  if (a.number != b.number || a.lists.size() != b.lists.size()) return false;
  for (size_t i = 0; i < a.lists.size(); ++i) {
    const kept_list &x = a.lists[i], &y = b.lists[i];
    if (x.kind != y.kind || x.file_name != y.file_name || x.modified_ns != y.modified_ns)
      return false;
  }
  return true;
}

void keep_whole(whole_sessions& wholes, std::shared_ptr<const session> s) {
  std::lock_guard<std::mutex> hold(wholes.lock);
  std::erase_if(wholes.recent, [&](const auto& kept) { return kept->number == s->number; });
  wholes.recent.insert(wholes.recent.begin(), std::move(s));
  if (wholes.recent.size() > wholes_kept) wholes.recent.resize(wholes_kept);
}

// A session in brief: what the index's list of sessions shows of it, and the files to read it
// whole again from.
session brief_of(const session& s) {
  session brief;
  brief.number = s.number;
  brief.date = s.date;
  brief.railroad_name = s.railroad_name;
  brief.modified_ns = s.modified_ns;
  brief.whole = false;
  for (const kept_list& list : s.lists) {
    kept_list kept;
    kept.kind = list.kind;
    kept.file_name = list.file_name;
    kept.modified_ns = list.modified_ns;
    brief.lists.push_back(std::move(kept));
  }
  return brief;
}

// A session kept in brief read whole again: each of its lists from the file it was read from.
session read_whole(const std::string& folder, const session& brief) {
  session s;
  s.number = brief.number;
  s.date = brief.date;
  s.railroad_name = brief.railroad_name;
  s.modified_ns = brief.modified_ns;
  std::string bytes, why;
  for (const kept_list& kept : brief.lists) {
    listed_file file;
    file.name = kept.file_name;
    kept_list list;
    const std::string path = folder + "/" + file.name;
    if (stat_kept_file(AT_FDCWD, path.c_str(), file) &&
        kept_list_of(folder, file, bytes, list, why) && list.kind == kept.kind) {
      list.file_name = kept.file_name;
      list.modified_ns = kept.modified_ns;
      s.lists.push_back(std::move(list));
    } else {
      s.lists.push_back(kept);  // gone or changed since: the next reading tells
    }
  }
  finish_session(s);
  return s;
}

// The whole session `number` as last read, whatever its files; null when none is kept.
std::shared_ptr<const session> latest_whole(whole_sessions& wholes, int number) {
  std::lock_guard<std::mutex> hold(wholes.lock);
  for (const auto& kept : wholes.recent)
    if (kept->number == number) return kept;
  return nullptr;
}

// The list of `file` as `before` has it, when the file is as it was when that list was read
// from it; false when it is to be read.
bool reuse_list(const session* before, const listed_file& file, kept_list& list) {
  if (!before || !file.shown || !file.read_as_it_is()) return false;
  for (const kept_list& kept : before->lists) {
    if (kept.file_name != file.name || kept.modified_ns != file.modified_ns) continue;
    list = kept;
    // A wheeler list's trains are named from the switchlist when its records do not name them:
    // that is done again.
    if (!list.records)
      for (train_list& train : list.trains) train.name.clear();
    return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<const session> catalogue::whole(const session& s) const {
  if (s.whole || !wholes)
    return std::shared_ptr<const session>(std::shared_ptr<const session>(), &s);
  {
    std::lock_guard<std::mutex> hold(wholes->lock);
    auto& recent = wholes->recent;
    for (size_t i = 0; i < recent.size(); ++i) {
      if (!same_files(*recent[i], s)) continue;
      std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                  recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return recent.front();
    }
  }
  // Read outside the lock: two requests for the same session may both read it, but no request
  // waits for another's reading.
  auto read = std::make_shared<const session>(read_whole(wholes->folder, s));
  keep_whole(*wholes, read);
  return read;
}

catalogue paperwork_read(const std::string& folder, paperwork_memo* memo,
                         const std::vector<std::string>* changed) {
  // Told which files changed, the sessions they belong to are all that can have changed.
  const bool told = memo && changed && memo->listing_of == folder;
  std::unordered_set<int> touched;
  std::vector<listed_file> own_listing;
  if (told) {
    relist(folder, *changed, memo->listing);
    for (const std::string& name : *changed) touched.insert(paperwork_session_of(name));
  } else if (memo) {
    std::vector<listed_file> listing = list_kept_files(folder);
    if (memo->listing_of == folder) learnt_from(memo->listing, listing);
    memo->listing = std::move(listing);
    memo->listing_of = folder;
  } else {
    own_listing = list_kept_files(folder);
  }
  std::vector<listed_file>& files = memo ? memo->listing : own_listing;
  catalogue result;
  result.etag = "\"" + std::to_string(fingerprint_hash(files)) + "\"";
  // The files of each session, in name order.
  std::map<int, std::vector<listed_file*>> by_session;
  for (listed_file& file : files) by_session[paperwork_session_of(file.name)].push_back(&file);

  std::string bytes, why;
  const uint64_t reading = memo ? ++memo->readings : 0;
  if (memo && (!memo->wholes || memo->wholes->folder != folder)) {
    memo->wholes = std::make_shared<whole_sessions>();
    memo->wholes->folder = folder;
  }
  for (const auto& [number, its_files] : by_session) {
    paperwork_memo::session_entry* known = nullptr;
    if (memo) {
      auto at = memo->sessions.find(number);
      if (at != memo->sessions.end()) known = &at->second;
    }
    if (known) {
      // Unchanged when none of its files was named, or, listed, when it has the same files as
      // before, each of the same size and time.
      bool same = told ? touched.count(number) == 0 : known->files == its_files.size();
      for (size_t i = 0; !told && same && i < its_files.size(); ++i)
        same = its_files[i]->read_as_it_is();
      if (same) {
        // The session as it was, and its files' word on what is not shown.
        known->reading = reading;
        result.left_out.insert(result.left_out.end(), known->left_out.begin(),
                               known->left_out.end());
        if (!known->put_together.lists.empty()) result.sessions.push_back(known->put_together);
        continue;
      }
    }
    // The lists read whole before, of files unchanged since, are taken as they were: while
    // crvnta keeps a session's files one after the other, each is parsed once.
    const std::shared_ptr<const session> before =
        memo ? latest_whole(*memo->wholes, number) : nullptr;
    session s;
    s.number = number;
    std::vector<left_out_file> left_out;
    for (listed_file* file : its_files) {
      kept_list list;
      if (reuse_list(before.get(), *file, list)) {
        add_to_session(s, std::move(list), *file);
      } else if (kept_list_of(folder, *file, bytes, list, why)) {
        add_to_session(s, std::move(list), *file);
      } else {
        left_out.push_back({file->name, why});
      }
    }
    finish_session(s);
    result.left_out.insert(result.left_out.end(), left_out.begin(), left_out.end());
    if (memo) {
      // Kept in brief; whole, it is at hand for a while (the newest session is taken whole
      // below, and it is most often the one just read).
      if (!s.lists.empty()) keep_whole(*memo->wholes, std::make_shared<const session>(s));
      s = brief_of(s);
      memo->sessions.insert_or_assign(
          number, paperwork_memo::session_entry{its_files.size(), s, std::move(left_out), reading});
    }
    if (!s.lists.empty()) result.sessions.push_back(std::move(s));
  }
  std::sort(
      result.left_out.begin(), result.left_out.end(),
      [](const left_out_file& a, const left_out_file& b) { return a.file_name < b.file_name; });
  std::stable_sort(result.sessions.begin(), result.sessions.end(),
                   [](const session& a, const session& b) {
                     if (a.modified_ns != b.modified_ns) return a.modified_ns > b.modified_ns;
                     return a.number > b.number;
                   });
  if (memo) {
    // The newest session, the one the crews work from tonight, is always whole.
    result.wholes = memo->wholes;
    if (!result.sessions.empty()) {
      std::shared_ptr<const session> newest = result.whole(result.sessions.front());
      result.sessions.front() = *newest;
    }
    // What this reading did not meet is gone from the folder.
    std::erase_if(memo->sessions, [&](const auto& item) { return item.second.reading != reading; });
  }
  return result;
}

const char* list_kind_title(list_kind kind) {
  return job_kind_names_of(kind).title;
}

const char* list_kind_slug(list_kind kind) {
  return job_kind_names_of(kind).slug;
}

std::string car_entry_key(std::string_view printed) {
  auto field = [&](size_t first, size_t last) {
    return printed.size() < first ? std::string_view()
                                  : printed.substr(first - 1, last - first + 1);
  };
  const std::string_view marks = field(9, 13), number = field(15, 20);
  // journal_car_key trims the blanks; a field of blanks alone names no car.
  auto blank = [](std::string_view part) {
    return part.find_first_not_of(' ') == std::string_view::npos;
  };
  if (blank(marks) || blank(number)) return {};
  return journal_car_key(marks, number);
}
