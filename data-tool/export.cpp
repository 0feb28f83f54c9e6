// crvnta-data export: the railroad's files as CSV files or one JSON document in a folder of
// their own. Only export's own names are written there, each replaced whole.
#include <string>
#include <vector>

#include "data-tool/commands.h"
#include "data-tool/csv_form.h"
#include "data-tool/json_form.h"
#include "data-tool/railroad_files.h"

// Reads the arguments, settles the car status file, loads the tables and turns them into named
// byte strings, writing only once all of them are built. A failure before that leaves the folder
// untouched; a failed write stops the loop with the earlier documents already replaced.
int data_export(const std::vector<std::string>& args) {
  std::string format = "csv", cars, folder;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The bare forms take the next argument as their value. As the last argument they have none,
    // and the leading dash sends them to the unknown-argument error below.
    if ((arg == "--format" || arg == "--cars") && i + 1 < args.size()) {
      (arg == "--format" ? format : cars) = args[++i];
    } else if (arg.rfind("--format=", 0) == 0) {
      format = arg.substr(9);
    } else if (arg.rfind("--cars=", 0) == 0) {
      cars = arg.substr(7);
    } else if (arg.empty() || arg[0] == '-' || !folder.empty()) {
      return data_tool_usage_error("export: unknown argument \"" + arg + "\"");
    } else {
      folder = arg;
    }
  }
  if (format != "csv" && format != "json")
    return data_tool_usage_error("export: --format is csv or json, not \"" + format + "\"");
  if (folder.empty()) folder = "EXPORT";

  std::string error;
  // With no --cars, or an empty one, this call fills in the current file's name, which the read
  // and the closing message then use.
  if (cars.empty() && !railroad_current_car_file(cars, error)) {
    data_tool_say(error);
    return 1;
  }
  railroad_tables tables;
  if (!railroad_tables_read(cars, tables, error)) {
    data_tool_say(error);
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> files;
  if (format == "json") {
    files.emplace_back(json_document_name, json_from_tables(tables));
  } else {
    for (const data_table& table : tables.files)
      files.emplace_back(table.format->csv_name, csv_from_table(table));
    files.emplace_back(csv_format_file_name, csv_format_file());
  }
  for (const auto& [name, bytes] : files) {
    if (!railroad_file_replace(folder + "/" + name, bytes, error)) {
      data_tool_say(error);
      return 1;
    }
  }
  std::printf("exported the railroad and the cars of %s to %s/\n", cars.c_str(), folder.c_str());
  return 0;
}
