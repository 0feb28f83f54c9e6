// CSV through libcsv: csv_write() quotes a text cell, csv_parse() reads every row back. Blanks
// around a cell are the cell's own (a name may begin with one), so the parser trims none.
#include "data-tool/csv_form.h"

#include <csv.h>

#include <map>

namespace {

// Turns the table of one railroad file into CSV text and back, and writes and checks the small CSV
// file that names the form and its version. On the way out a row becomes a list of cells, turned
// from code page 437 into UTF-8 and quoted where they are text. On the way back libcsv hands cells
// and row ends to two callbacks that gather them in csv_rows; the header then maps CSV columns to
// table columns, and the rows below are filled through that map. Problems are appended to the
// caller's list.
std::string quoted(const std::string& utf8) {
  // Room for the worst case, a text of nothing but double quotes: each is written twice, and two
  // more enclose the cell. For a"b that is 8 bytes, of which "a""b" uses 6.
  std::string out(utf8.size() * 2 + 2, '\0');
  out.resize(csv_write(out.data(), out.size(), utf8.data(), utf8.size()));
  return out;
}

void add_row(std::string& out, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += cells[i];
  }
  out += "\r\n";
}

// The rows of a CSV file as UTF-8 cells.
struct csv_rows {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
};

void end_field(void* field, size_t length, void* data) {
  auto* rows = static_cast<csv_rows*>(data);
  // The length ends the cell, not a terminator, so a zero byte inside it is kept; a null field
  // becomes an empty cell.
  rows->row.emplace_back(field ? static_cast<const char*>(field) : "", field ? length : 0);
}

void end_row(int, void* data) {
  auto* rows = static_cast<csv_rows*>(data);
  rows->rows.push_back(std::move(rows->row));
  // A vector that was moved from may hold anything, so it is emptied before the next row's cells
  // arrive.
  rows->row.clear();
}

// Tells libcsv that no byte is a space, in place of its own test for blank and tab. Under
// CSV_STRICT a blank between a closing quote and the comma is then an error too.
int no_space(unsigned char) {
  return 0;
}

bool parse_csv(const std::string& document, const std::string& bytes, csv_rows& rows,
               std::vector<document_problem>& problems) {
  std::string_view text(bytes);
  // Left in, the mark would become part of the first column's name, and the header check would not
  // know that column.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  csv_parser parser;
  // CSV_STRICT refuses a misplaced quote, and CSV_STRICT_FINI makes csv_fini fail when the text
  // ends inside a quoted cell.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    problems.push_back({document, 0, "", "", "out of memory"});
    return false;
  }
  csv_set_space_func(&parser, no_space);
  const size_t taken = csv_parse(&parser, text.data(), text.size(), end_field, end_row, &rows);
  bool ok = taken == text.size();
  // Hands over the last row when the file does not end with a row end, so it has to come before
  // the rows are used.
  if (ok && csv_fini(&parser, end_field, end_row, &rows) != 0) ok = false;
  if (!ok) {
    const int err = csv_error(&parser);
    problems.push_back({document, static_cast<int>(rows.rows.size()) + 1, "", "",
                        err == CSV_EPARSE ? "not CSV here: a double quote out of place"
                                          : std::string("not CSV here: ") + csv_strerror(err)});
  }
  csv_free(&parser);
  return ok;
}

}  // namespace

std::string csv_from_table(const data_table& table) {
  const data_file_format& format = *table.format;
  std::string out;
  std::vector<std::string> cells;
  for (const data_column& column : format.columns) cells.push_back(column.name);
  if (data_format_has_comments(format)) cells.push_back(comment_column);
  add_row(out, cells);
  for (const data_row& row : table.rows) {
    // Each row starts with all cells empty, so a comment row fills the last one alone and still
    // has as many cells as the header.
    cells.assign(format.columns.size() + (data_format_has_comments(format) ? 1 : 0), std::string());
    if (row.comment) {
      cells.back() = quoted(cp437_to_utf8(row.comment_text));
    } else {
      for (size_t c = 0; c < format.columns.size(); ++c) {
        const std::string utf8 = cp437_to_utf8(row.cells[c]);
        cells[c] = data_cell_is_number(format, row, c) || utf8.empty() ? utf8 : quoted(utf8);
      }
    }
    add_row(out, cells);
  }
  return out;
}

bool csv_to_table(const data_file_format& format, const std::string& bytes, data_table& table,
                  std::vector<document_problem>& problems) {
  const std::string document = format.csv_name;
  // The list may already hold problems of other documents, so the header is judged by whether the
  // list has grown.
  const size_t problems_before = problems.size();
  table.format = &format;
  table.rows.clear();
  csv_rows rows;
  if (!parse_csv(document, bytes, rows, problems)) return false;
  if (rows.rows.empty()) {
    problems.push_back({document, 1, "", "", "no header row"});
    return false;
  }

  // The header: every column of the file by its name, in any order.
  const int comment_index = static_cast<int>(format.columns.size());
  std::vector<int> column_of;  // for each CSV column, the table's column (or comment_index)
  std::map<std::string, int> seen;
  for (const std::string& raw : rows.rows[0]) {
    const std::string name = data_text_trimmed(raw);
    int index = -1;
    for (size_t c = 0; c < format.columns.size(); ++c)
      if (name == format.columns[c].name) index = static_cast<int>(c);
    if (data_format_has_comments(format) && name == comment_column) index = comment_index;
    // A column without a name is let through with index -1; a problem comes later, if a cell below
    // it holds something.
    if (index < 0 && !name.empty())
      problems.push_back({document, 1, name, "", "no such column in " + document});
    if (index >= 0 && seen.count(name))
      problems.push_back({document, 1, name, "", "the column stands twice"});
    if (index >= 0) seen[name] = index;
    column_of.push_back(index);
  }
  // A derived column may be left out, since its text is not used when a line is made from the row.
  for (const data_column& column : format.columns)
    if (column.kind != cell_kind::derived && !seen.count(column.name))
      problems.push_back({document, 1, column.name, "", "the column is missing"});
  if (problems.size() > problems_before) return false;

  for (size_t r = 1; r < rows.rows.size(); ++r) {
    const int row_number = static_cast<int>(r) + 1;
    data_row row;
    row.source = row_number;
    row.cells.assign(format.columns.size(), std::string());
    std::string comment;
    bool has_record = false;
    for (size_t i = 0; i < rows.rows[r].size(); ++i) {
      const std::string& utf8 = rows.rows[r][i];
      const int index = i < column_of.size() ? column_of[i] : -1;
      if (index < 0) {
        if (!utf8.empty())
          problems.push_back({document, row_number, "", utf8, "a cell outside the columns"});
        continue;
      }
      std::string text, bad;
      const std::string name =
          index == comment_index ? comment_column : format.columns[static_cast<size_t>(index)].name;
      if (!utf8_text_to_cp437(utf8, text, bad)) {
        problems.push_back({document, row_number, name, utf8,
                            "\"" + bad + "\" is no character of the PC's code page 437"});
        continue;
      }
      if (index == comment_index) {
        comment = text;
      } else {
        // A derived cell does not make a record: a row with a meaning and a comment but no other
        // cells is still a comment.
        if (format.columns[static_cast<size_t>(index)].kind != cell_kind::derived && !text.empty())
          has_record = true;
        row.cells[static_cast<size_t>(index)] = text;
      }
    }
    // Read on with the record, so the rest is checked as it would stand without the comment.
    if (has_record && !comment.empty())
      problems.push_back({document, row_number, comment_column, cp437_to_utf8(comment),
                          "a row holds a record or a comment, not both"});
    // Without a record the row is a comment, an empty one if the comment cell is empty too, which
    // keeps blank lines of the file.
    if (!has_record) {
      if (!data_format_has_comments(format)) continue;  // an empty row between cars
      row.comment = true;
      row.comment_text = comment;
      row.cells.clear();
    }
    table.rows.push_back(std::move(row));
  }
  // True even when single cells were refused; the caller has to look at the list of problems for
  // those.
  return true;
}

std::string csv_format_file() {
  std::string out;
  add_row(out, {"format", "version"});
  add_row(out, {quoted(data_format_name), std::to_string(data_format_version)});
  return out;
}

bool csv_format_check(const std::string& bytes, std::vector<document_problem>& problems) {
  csv_rows rows;
  if (!parse_csv(csv_format_file_name, bytes, rows, problems)) return false;
  // The two size tests come first because the cells are then taken by position, not by the names
  // in the header.
  if (rows.rows.size() < 2 || rows.rows[1].size() < 2 || rows.rows[1][0] != data_format_name) {
    problems.push_back({csv_format_file_name, 2, "format", "",
                        std::string("not a railroad exported by ") + data_format_name});
    return false;
  }
  const std::string& version = rows.rows[1][1];
  // Digits alone and at most six of them, tested before std::stoi, keep it from throwing. An
  // earlier version passes.
  if (version.empty() || version.find_first_not_of("0123456789") != std::string::npos ||
      version.size() > 6 || std::stoi(version) > data_format_version) {
    problems.push_back({csv_format_file_name, 2, "version", version,
                        "a later version of the form than this crvnta-data reads (" +
                            std::to_string(data_format_version) + ")"});
    return false;
  }
  return true;
}
