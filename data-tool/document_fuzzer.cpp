// Fuzz target of the import's readers: any bytes as each of the CSV files and as the JSON
// document, every row then made into its line. Nothing may crash or read out of bounds, and
// every problem must be told.
#include <cstdint>
#include <string>
#include <vector>

#include "data-tool/csv_form.h"
#include "data-tool/data_format.h"
#include "data-tool/json_form.h"

namespace {

void make_lines(const data_table& table) {
  for (const data_row& row : table.rows) {
    std::vector<cell_problem> cells;
    const std::string line = data_line_from_row(*table.format, row, cells);
    if (line.size() > 4096) __builtin_trap();  // no row makes more than its columns
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<document_problem> problems;
  for (const data_file_format& format : data_formats()) {
    data_table table;
    if (csv_to_table(format, bytes, table, problems)) make_lines(table);
  }
  csv_format_check(bytes, problems);
  railroad_tables tables;
  json_to_tables(bytes, tables, problems);
  for (const data_table& table : tables.files) make_lines(table);
  for (const document_problem& problem : problems)
    if (document_problem_text(problem).empty()) __builtin_trap();
  return 0;
}
