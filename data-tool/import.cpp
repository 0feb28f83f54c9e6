// crvnta-data import: the CSV files (or the JSON document) of a folder back into the railroad's
// fixed-column files. Everything is checked first, with crvnta's own readers on the very lines
// that would be written; with any error nothing is written. Otherwise the files that change are
// kept in HISTORY and replaced together, and the cars become the next car status file, made
// current in LASTRUN.FIL as a store makes it. A record that means what the file's line already
// says keeps that line as it stands, so a file nobody changed is not written at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "crvnta/console/device_error.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/railroad_lock.h"
#include "crvnta/data/tables.h"
#include "data-tool/commands.h"
#include "data-tool/csv_form.h"
#include "data-tool/json_form.h"
#include "data-tool/railroad_check.h"
#include "data-tool/railroad_files.h"
#include "platform/clock.h"
#include "platform/file_set.h"
#include "platform/files.h"

namespace {

const char in_use_notice[] =
    "this railroad is in use%s: a crvnta runs on it. End it, then import again.\n"
    "Nothing was changed.\n";

constexpr long document_limit = 16L << 20;

bool read_document(const std::string& folder, bool json, railroad_tables& tables,
                   std::vector<document_problem>& problems) {
  // A regular file only, found without waiting on it (a FIFO under the name is not one), and
  // no larger than any export of the largest railroad could be by far.
  // 1: read; 0: not there; -1: there but no file to read (told).
  auto whole = [&](const std::string& name, std::string& bytes) {
    bytes.clear();
    const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return 0;
    if (fd < 0) {
      problems.push_back({name, 0, "", "", std::strerror(errno)});
      return -1;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= document_limit;
    char buffer[65536];
    for (ssize_t n; ok && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0 && bytes.size() + static_cast<size_t>(n) <= document_limit;
      if (ok) bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) problems.push_back({name, 0, "", "", "not a file of at most 16 MB that can be read"});
    return ok ? 1 : -1;
  };
  std::string bytes;
  if (json) {
    const int found = whole(json_document_name, bytes);
    if (found == 0)
      problems.push_back({std::string(json_document_name), 0, "", "", "missing in " + folder});
    if (found != 1) return false;
    return json_to_tables(bytes, tables, problems);
  }
  tables = railroad_tables_empty();
  const int format_found = whole(csv_format_file_name, bytes);
  bool complete = format_found == 0 || (format_found == 1 && csv_format_check(bytes, problems));
  for (data_table& table : tables.files) {
    const int found = whole(table.format->csv_name, bytes);
    if (found == 0) problems.push_back({table.format->csv_name, 0, "", "", "missing in " + folder});
    if (found != 1) {
      complete = false;
      continue;
    }
    complete = csv_to_table(*table.format, bytes, table, problems) && complete;
  }
  return complete;
}

// The document a table came from, as the problems name it.
std::string document_of(const data_file_format& format, bool json) {
  return json ? std::string(json_document_name) + " " + format.json_key : format.csv_name;
}

struct rendered_file {
  std::vector<std::string> lines;
  std::vector<int> rows;  ///< the document's row of each line
};

// The lines of one table. A record whose cells are those of the old file's record of the same
// number (the car at the same place) takes the old line as it stands.
rendered_file render(const data_table& table, const std::vector<std::string>& old_lines,
                     const std::string& document, std::vector<document_problem>& problems) {
  const data_file_format& format = *table.format;
  const bool cars = format.id == data_file_id::cars;
  const data_table old = data_table_from_lines(format, old_lines);
  std::map<std::string, const data_row*> old_records;
  std::vector<const data_row*> old_cars;
  for (const data_row& row : old.rows) {
    if (row.comment) continue;
    if (cars)
      old_cars.push_back(&row);
    else
      old_records.emplace(row.cells[0], &row);
  }
  auto same_record = [&](const data_row& a, const data_row& b) {
    for (size_t c = 0; c < format.columns.size(); ++c)
      if (format.columns[c].kind != cell_kind::derived && a.cells[c] != b.cells[c]) return false;
    return true;
  };

  rendered_file out;
  bool after_last = false;
  size_t car = 0;
  for (const data_row& row : table.rows) {
    std::vector<cell_problem> cells;
    std::string line;
    const data_row* was = nullptr;
    if (cars && car < old_cars.size()) was = old_cars[car];
    if (!cars && !row.comment) {
      auto it = old_records.find(row.cells[0]);
      if (it != old_records.end()) was = it->second;
    }
    if (!row.comment && was && same_record(row, *was)) {
      line = old_lines[static_cast<size_t>(was->source) - 1];
      if (cars) line = car_line(car_from_line(line_padded(line, 41)));
    } else {
      line = data_line_from_row(format, row, cells);
    }
    if (row.comment && !after_last && !data_line_is_comment(format, line)) {
      cells.push_back({-1, line,
                       "this comment would be read as a record: begin it with \";\" or a "
                       "letter"});
      line.clear();  // the readers check the rest without it
    }
    if (cars && cells.empty() && !car_status_line_is_car(line))
      cells.push_back(
          {0, row.cells[0], "a car type must not be empty nor begin with a blank or \";\""});
    if (!row.comment && format.last_record > 0 && number_value(row.cells[0]) == format.last_record)
      after_last = true;
    if (!cells.empty()) {
      document_problems_of_row(format, document, row.source, cells, problems);
      if (cells[0].column < 0) problems.back().column = comment_column;
    }
    if (cars) ++car;
    out.lines.push_back(line);
    out.rows.push_back(row.source);
  }
  return out;
}

// A reader's problem in a line that was made from a row: the row, and the column of the
// problem's first column.
document_problem problem_in_document(const data_problem& found, const data_file_format& format,
                                     const rendered_file& file, const std::string& document) {
  document_problem p;
  p.document = document;
  p.reason = found.reason;
  p.warning = found.warning;
  p.value = cp437_to_utf8(found.value);
  if (found.line_number > 0 && static_cast<size_t>(found.line_number) <= file.rows.size())
    p.row = file.rows[static_cast<size_t>(found.line_number) - 1];
  if (found.first_column > 0 && found.first_column <= format.number_columns)
    p.column = format.columns[0].name;
  for (const data_column& column : format.columns)
    if (p.column.empty() && column.first > 0 && found.first_column >= column.first &&
        found.first_column <= column.last)
      p.column = column.name;
  return p;
}

std::string crlf_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> car_lines_of(const std::vector<std::string>& lines) {
  std::vector<std::string> cars;
  for (const std::string& line : lines) {
    const std::string padded = line_padded(line, 41);
    if (car_status_line_is_car(padded)) cars.push_back(car_line(car_from_line(padded)));
  }
  return cars;
}

}  // namespace

int data_import(const std::vector<std::string>& args) {
  std::string folder, form;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--format" && i + 1 < args.size())
      form = args[++i];
    else if (arg.rfind("--format=", 0) == 0)
      form = arg.substr(9);
    else if (arg.empty() || arg[0] == '-' || !folder.empty())
      return data_tool_usage_error("import: unknown argument \"" + arg + "\"");
    else
      folder = arg;
  }
  if (!form.empty() && form != "csv" && form != "json")
    return data_tool_usage_error("import: --format is csv or json, not \"" + form + "\"");
  if (folder.empty()) folder = "EXPORT";
  const bool json =
      form == "json" ||
      (form.empty() && !std::filesystem::is_regular_file(folder + "/" + csv_format_file_name) &&
       !std::filesystem::is_regular_file(folder + "/trains.csv") &&
       std::filesystem::is_regular_file(folder + "/" + json_document_name));

  if (!std::filesystem::is_directory(folder)) {
    data_tool_say("import: there is no folder " + folder +
                  " here (\"crvnta-data export\" makes one)");
    return 1;
  }
  railroad_lock_or_end("crvnta-data", in_use_notice);

  railroad_tables tables;
  std::vector<document_problem> problems;
  // The warnings only when nothing is wrong: an error's cell left empty warns of its own.
  auto report = [&](const char* ending) {
    int errors = 0;
    for (const document_problem& p : problems) errors += p.warning ? 0 : 1;
    for (const document_problem& p : problems)
      if (!p.warning || errors == 0)
        std::printf("%s%s\n",
                    p.warning ? "warning: " : "error: ", document_problem_text(p).c_str());
    if (errors > 0) std::printf("%d %s: %s\n", errors, errors == 1 ? "error" : "errors", ending);
    return errors;
  };
  if (!read_document(folder, json, tables, problems)) {
    report("nothing was imported, no file was written");
    return 1;
  }

  // The railroad as it stands, for the lines that keep their form and for what changes.
  std::string current_cars;
  std::vector<data_problem> ignored;
  std::string error;
  const bool has_current = railroad_current_car_file(current_cars, error);
  const railroad_lines old = railroad_lines_read(has_current ? current_cars : "", ignored);

  railroad_lines fresh;
  fresh.cars_name = document_of(data_format_of(data_file_id::cars), json);
  rendered_file rendered[data_file_count];
  for (const data_table& table : tables.files) {
    const int i = static_cast<int>(table.format->id);
    rendered[i] = render(table, old.files[i], document_of(*table.format, json), problems);
    fresh.files[i] = rendered[i].lines;
    fresh.readable[i] = true;
  }
  std::vector<data_problem> found;
  railroad_check(fresh, found);
  for (const data_problem& f : found) {
    for (const data_file_format& format : data_formats()) {
      const bool cars = format.id == data_file_id::cars;
      if (f.file_name != (cars ? fresh.cars_name : std::string(format.dos_name))) continue;
      problems.push_back(problem_in_document(f, format, rendered[static_cast<int>(format.id)],
                                             document_of(format, json)));
    }
  }
  if (report("nothing was imported, no file was written") > 0) return 1;

  // What changes: the data files whose lines differ, and the cars.
  std::vector<file_set_entry> entries;
  std::vector<std::string> unchanged;
  for (const data_file_format& format : data_formats()) {
    const int i = static_cast<int>(format.id);
    if (format.id == data_file_id::cars) continue;
    if (old.readable[i] && old.files[i] == fresh.files[i]) {
      unchanged.push_back(format.dos_name);
      continue;
    }
    entries.push_back({format.dos_name, crlf_text(fresh.files[i])});
  }
  const auto& new_cars = fresh.of(data_file_id::cars);
  const bool cars_change = !has_current || !old.readable[static_cast<int>(data_file_id::cars)] ||
                           car_lines_of(old.of(data_file_id::cars)) != new_cars;
  std::string new_cars_name;
  if (cars_change) {
    const std::string number =
        has_current ? car_status_next_number(line_columns(current_cars, 8, 10)) : "1";
    new_cars_name = car_status_prefix + number;
    std::vector<std::string> lines = car_status_file_header(number, clock_today());
    lines.insert(lines.end(), new_cars.begin(), new_cars.end());
    entries.push_back({new_cars_name, crlf_text(lines)});
    entries.push_back({last_run_file_name, new_cars_name + "\r\n"});
  } else {
    unchanged.push_back(current_cars);
  }
  if (entries.empty()) {
    std::printf("nothing to import: every file is as %s/ says\n", folder.c_str());
    return 0;
  }

  for (const file_set_entry& entry : entries)
    if (entry.name != last_run_file_name) data_file_keep_replaced(entry.name);
  device_retry([&](device_fault& fault) { return file_set_replace(entries, fault); });

  std::string written;
  for (const file_set_entry& entry : entries)
    if (entry.name != last_run_file_name) written += (written.empty() ? "" : ", ") + entry.name;
  std::printf("imported %s/: wrote %s", folder.c_str(), written.c_str());
  if (cars_change) std::printf(" (the current car status file now)");
  std::string same;
  for (const std::string& name : unchanged) same += (same.empty() ? "" : ", ") + name;
  if (!same.empty()) std::printf("; unchanged: %s", same.c_str());
  std::printf("\n");
  return 0;
}
