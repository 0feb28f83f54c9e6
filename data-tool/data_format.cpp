// The one table of the published form, and the steps between a fixed-column line and a row.
#include "data-tool/data_format.h"

#include <cstdint>

#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/tables.h"
#include "platform/cp437.h"

namespace {

// Describes the five railroad files as named, fixed columns and converts between their lines and
// rows of cells by that description. Reading first tells comments from records, then cuts out each
// column and trims it by its kind; writing puts the cells back at the same places and collects a
// problem for each one that does not fit. Columns count from 1 and include both ends. The entries
// have to stand in the order of data_file_id, because they are looked up by position. Cells are in
// code page 437, problem texts of a document in UTF-8.
const std::vector<data_file_format> formats = {
    {data_file_id::railroad,
     "RLRDNAME.DAT",
     "railroad.csv",
     "railroad",
     3,
     name_record_count,
     {
         {"record", 1, 3, cell_kind::number},
         {"meaning", 0, 0, cell_kind::derived},
         {"value", 5, 39, cell_kind::text},
     }},
    {data_file_id::trains,
     "TRNNAMES.DAT",
     "trains.csv",
     "trains",
     4,
     train_count,
     {
         {"number", 1, 2, cell_kind::number},
         {"name", 5, 33, cell_kind::text},
         {"code", 35, 38, cell_kind::text},
         {"capacity", 40, 41, cell_kind::number},
         {"type", 43, 43, cell_kind::number},
     }},
    {data_file_id::locations,
     "LCTNCODE.DAT",
     "locations.csv",
     "locations",
     3,
     0,
     {
         {"number", 1, 3, cell_kind::number},
         {"code", 5, 7, cell_kind::text},
         {"station", 9, 15, cell_kind::text},
         {"customer", 17, 38, cell_kind::text},
         {"capacity", 40, 41, cell_kind::number},
         {"train", 43, 46, cell_kind::text},
     }},
    {data_file_id::waybills,
     "WAYBILL.DAT",
     "waybills.csv",
     "waybills",
     4,
     0,
     {
         {"number", 1, 3, cell_kind::number},
         {"shipper", 6, 8, cell_kind::text},
         {"shipper_name", 10, 28, cell_kind::text},
         {"car_type", 30, 36, cell_kind::text},
         {"commodity", 38, 53, cell_kind::text},
         {"consignee", 55, 57, cell_kind::text},
         {"consignee_name", 59, 77, cell_kind::text},
     }},
    {data_file_id::cars,
     "",
     "cars.csv",
     "cars",
     0,
     0,
     {
         {"car_type", 1, 7, cell_kind::text},
         {"reporting_marks", 9, 13, cell_kind::text},
         {"car_number", 15, 20, cell_kind::text},
         {"waybill", 22, 24, cell_kind::number},
         {"shipper", 26, 28, cell_kind::text},
         {"consignee", 30, 32, cell_kind::text},
         {"interim_status", 34, 35, cell_kind::text},
         {"status", 37, 38, cell_kind::text},
         {"train", 40, 40, cell_kind::train_digit},
     }},
};

// One more than the last column, 40, so a written car line ends with a blank after the train
// digit.
constexpr size_t car_line_width = 41;

// A whole number as a cell holds it: an optional minus and digits.
bool is_whole_number(std::string_view text) {
  // An empty text and a minus alone both end here with i at the size and are refused. A blank is
  // refused as well, so callers trim first where blanks may stand.
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string cell_from_field(const data_column& column, std::string_view field) {
  switch (column.kind) {
    case cell_kind::text:
      // Leading blanks stay, because the cell goes back to the column's first place and would
      // otherwise move to the left.
      return data_text_trimmed_right(std::string(field));
    case cell_kind::number: {
      const std::string text = data_text_trimmed(field);
      // A blank field stays an empty cell instead of turning into 0.
      return text.empty() ? text : std::to_string(number_value(text));
    }
    case cell_kind::train_digit:
      // The one column has room for one digit, so 0 stands for train 10: "0" gives "10" and "7"
      // gives "7". Anything else is kept as text.
      if (field.size() == 1 && field[0] >= '0' && field[0] <= '9')
        return field[0] == '0' ? "10" : std::string(1, field[0]);
      return data_text_trimmed(field);
    case cell_kind::derived:
      break;
  }
  return std::string();
}

}  // namespace

const std::vector<data_file_format>& data_formats() {
  return formats;
}

const data_file_format& data_format_of(data_file_id id) {
  return formats[static_cast<size_t>(id)];
}

railroad_tables railroad_tables_empty() {
  railroad_tables tables;
  for (int i = 0; i < data_file_count; ++i) tables.files[i].format = &formats[i];
  return tables;
}

// Help for whoever reads the exported table. It fills a derived column, which data_line_from_row
// passes over.
std::string railroad_record_meaning(int record) {
  switch (record) {
    case 1:
      return "railroad name";
    case 2:
      return "customer calls per session";
    case 3:
      return "printer codes 1: list on";
    case 4:
      return "printer codes 2: list off";
    case 5:
      return "printer codes 3: titles on";
    case 6:
      return "printer codes 4: titles off";
    default:
      return "note";
  }
}

bool data_line_is_comment(const data_file_format& format, std::string_view line) {
  // Car lines carry no line number, so they have a test of their own; the other files are judged
  // with the width of their number columns.
  if (format.id == data_file_id::cars) return !car_status_line_is_car(line);
  return data_file_skips_line(line, static_cast<size_t>(format.number_columns));
}

data_row data_row_from_line(const data_file_format& format, std::string_view line,
                            bool after_last) {
  data_row row;
  // After the last record a line is a comment even if it looks like a record. Its text is kept
  // whole, with its blanks, so that it can be written back unchanged.
  if (after_last || data_line_is_comment(format, line)) {
    row.comment = true;
    row.comment_text = std::string(line);
    return row;
  }
  const std::string_view fields =
      format.id == data_file_id::cars ? line.substr(0, car_line_width) : line;
  for (const data_column& column : format.columns) {
    if (column.kind == cell_kind::derived) {
      // The empty cell holds the place, so that cells and format.columns share one index.
      row.cells.emplace_back();
      continue;
    }
    const size_t width = static_cast<size_t>(column.last - column.first + 1);
    // A line may be shorter than its columns. A column that begins past the end gives an empty
    // field, where substr could throw, and one that is cut short gives what is there.
    std::string_view field = static_cast<size_t>(column.first) <= fields.size()
                                 ? fields.substr(static_cast<size_t>(column.first) - 1, width)
                                 : std::string_view();
    row.cells.push_back(cell_from_field(column, field));
  }
  if (format.id == data_file_id::railroad) {
    int record = number_value(row.cells[0]);
    row.cells[1] = railroad_record_meaning(record);
  }
  return row;
}

data_table data_table_from_lines(const data_file_format& format,
                                 const std::vector<std::string>& lines) {
  data_table table;
  table.format = &format;
  bool after_last = false;
  int line_number = 0;
  for (const std::string& line : lines) {
    ++line_number;
    data_row row = data_row_from_line(format, line, after_last);
    row.source = line_number;
    // Other lines of the car status file get no row, but they are counted, so source still names
    // the car's place in the file.
    if (format.id == data_file_id::cars && row.comment) continue;
    // Set after the row is made, so the last record itself is still a record. In the train file,
    // train 10 ends the list and the lines below it become comments. A last_record of 0 means that
    // no number ends the file.
    if (!row.comment && format.last_record > 0 &&
        number_value(line.substr(0, static_cast<size_t>(format.number_columns))) ==
            format.last_record)
      after_last = true;
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string data_line_from_row(const data_file_format& format, const data_row& row,
                               std::vector<cell_problem>& problems) {
  if (row.comment) return row.comment_text;
  const bool cars = format.id == data_file_id::cars;
  std::string line(cars ? car_line_width : 0, ' ');
  for (size_t c = 0; c < format.columns.size(); ++c) {
    const data_column& column = format.columns[c];
    if (column.kind == cell_kind::derived) continue;
    const std::string& cell = c < row.cells.size() ? row.cells[c] : std::string();
    const size_t width = static_cast<size_t>(column.last - column.first + 1);
    std::string field;
    switch (column.kind) {
      case cell_kind::text:
        field = cell;
        break;
      case cell_kind::number: {
        const std::string text = data_text_trimmed(cell);
        if (!text.empty() && !is_whole_number(text)) {
          problems.push_back({static_cast<int>(c), cell, "not a whole number"});
          // Goes on with the next column, not just out of the switch: the bad cell's place stays
          // blank and the rest is still checked, so one call finds the problems of the whole row.
          // The line is of use only if none were added.
          continue;
        }
        // Numbers stand at the right of their columns: "7" in three columns becomes "  7". One
        // that is too long gets no blanks and is reported by the width test below.
        field = std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
        break;
      }
      case cell_kind::train_digit: {
        const std::string text = data_text_trimmed(cell);
        if (is_whole_number(text)) {
          // std::stoi could throw on a long row of digits. Anything over three characters is taken
          // as 0 instead, which the range test refuses.
          const int train = std::stoi(text.size() > 3 ? "0" : text);
          if (train < 1 || train > train_count) {
            problems.push_back({static_cast<int>(c), cell, "not a train number 1 to 10"});
            continue;
          }
          field = std::string(1, train_digit(train));
        } else {
          field = text;
        }
        break;
      }
      case cell_kind::derived:
        break;
    }
    if (field.size() > width) {
      problems.push_back(
          {static_cast<int>(c), cell,
           "longer than its " + std::to_string(width) + (width == 1 ? " column" : " columns")});
      continue;
    }
    const size_t start = static_cast<size_t>(column.first) - 1;
    if (line.size() < start + width) line.resize(start + width, ' ');
    line.replace(start, field.size(), field);
  }
  // Car lines keep their full width; in the others the blanks left by empty cells at the end are
  // cut off.
  return cars ? line : data_text_trimmed_right(line);
}

// Decides which cells csv_from_table writes without quotes. A column of numbers counts as one
// whatever the cell holds, a train digit only when it is a number.
bool data_cell_is_number(const data_file_format& format, const data_row& row, size_t column) {
  if (row.comment || column >= format.columns.size()) return false;
  const cell_kind kind = format.columns[column].kind;
  const std::string& cell = row.cells[column];
  if (kind == cell_kind::number) return true;
  if (kind == cell_kind::train_digit) return is_whole_number(cell);
  // The customer calls per session: a number, when the record holds one.
  return format.id == data_file_id::railroad && column == 2 && row.cells[0] == "2" &&
         is_whole_number(cell) && cell.size() < 6;
}

std::string data_text_trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}

std::string data_text_trimmed_right(std::string text) {
  const size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

bool utf8_text_to_cp437(std::string_view text, std::string& out, std::string& bad) {
  out.clear();
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    size_t length = utf8_next(text, cp);
    // A length of 0 would keep the loop on the same spot, so the whole rest is taken as one piece.
    if (length == 0) length = text.size();
    int b = cp < 127 && cp >= 32 ? static_cast<int>(cp) : cp437_from_unicode(cp);
    // The control codes' glyphs (and the house of 127) stand for their bytes, as exported.
    for (int low = 1; b < 0 && low < 32; ++low)
      if (cp437_to_unicode(static_cast<uint8_t>(low)) == cp) b = low;
    if (b < 0 && cp437_to_unicode(127) == cp) b = 127;
    // U+FFFD is the replacement character, which decoders put in place of broken input, so it is
    // refused whatever the lookups gave.
    if (b < 0 || cp == 0xFFFD) {
      // By now out holds the characters before the bad one, so the caller has to drop it when the
      // result is false.
      bad = std::string(text.substr(0, length));
      return false;
    }
    out.push_back(static_cast<char>(b));
    text.remove_prefix(length);
  }
  return true;
}

// Leaves out what is not known: row 0 and an empty column are not named. A named column shows its
// value even when empty. Row 4 of trains.csv with x as type gives: trains.csv row 4, column type,
// "x": not a whole number.
std::string document_problem_text(const document_problem& p) {
  std::string text = p.document;
  if (p.row > 0) text += " row " + std::to_string(p.row);
  if (!p.column.empty()) text += ", column " + p.column;
  if (!p.value.empty() || !p.column.empty()) text += ", \"" + p.value + "\"";
  return text + ": " + p.reason;
}

void document_problems_of_row(const data_file_format& format, const std::string& document, int row,
                              const std::vector<cell_problem>& cells,
                              std::vector<document_problem>& problems) {
  for (const cell_problem& cell : cells) {
    document_problem p;
    p.document = document;
    p.row = row;
    // A negative column stands for the row as a whole, so no column is named.
    if (cell.column >= 0) p.column = format.columns[static_cast<size_t>(cell.column)].name;
    p.value = cp437_to_utf8(cell.value);
    p.reason = cell.reason;
    problems.push_back(p);
  }
}
