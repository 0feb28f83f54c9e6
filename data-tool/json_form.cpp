// The JSON document through nlohmann-json, key for key from the one table of columns.
#include "data-tool/json_form.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// A comment row becomes an object with the comment key alone. A record gets its keys in the order
// of the format's columns, which ordered_json keeps.
ordered_json entry_of(const data_file_format& format, const data_row& row) {
  ordered_json entry = ordered_json::object();
  if (row.comment) {
    entry[comment_column] = cp437_to_utf8(row.comment_text);
    return entry;
  }
  for (size_t c = 0; c < format.columns.size(); ++c) {
    const std::string& cell = row.cells[c];
    // The row has a say in what is a number, not the column alone. A blank cell must be caught
    // before std::stoll, which throws on text without digits.
    if (data_cell_is_number(format, row, c))
      entry[format.columns[c].name] =
          cell.empty() ? ordered_json(nullptr) : ordered_json(std::stoll(cell));
    else
      entry[format.columns[c].name] = cp437_to_utf8(cell);
  }
  return entry;
}

// A value of an entry as the cell's UTF-8 text; false when it is no text, number or null.
bool cell_text(const ordered_json& value, std::string& text) {
  // The counterpart of the null that entry_of writes: a blank number comes back as an empty cell.
  // Integers become plain decimal text, while 5.5, true, lists and objects are refused.
  if (value.is_null()) {
    text.clear();
  } else if (value.is_string()) {
    text = value.get<std::string>();
  } else if (value.is_number_integer()) {
    text = std::to_string(value.get<long long>());
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string json_from_tables(const railroad_tables& tables) {
  ordered_json document = ordered_json::object();
  document["format"] = data_format_name;
  document["version"] = data_format_version;
  for (const data_table& table : tables.files) {
    ordered_json entries = ordered_json::array();
    for (const data_row& row : table.rows) entries.push_back(entry_of(*table.format, row));
    document[table.format->json_key] = entries;
  }
  // dump throws on text that is not valid UTF-8, which is why entry_of converts the cells from
  // code page 437 first.
  return document.dump(2) + "\n";
}

bool json_to_tables(const std::string& bytes, railroad_tables& tables,
                    std::vector<document_problem>& problems) {
  const std::string name = json_document_name;
  tables = railroad_tables_empty();
  // With the last argument false a syntax error gives a discarded value instead of an exception,
  // so it can be reported as a problem.
  ordered_json document = ordered_json::parse(bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    problems.push_back({name, 0, "", "", "not a JSON document"});
    return false;
  }
  if (!document.contains("format") || !document["format"].is_string() ||
      document["format"].get<std::string>() != data_format_name) {
    problems.push_back(
        {name, 0, "format", "", std::string("not a railroad exported by ") + data_format_name});
    return false;
  }
  // A missing version reads as null here and is refused, as is 1.5 or "1". These early returns
  // leave the tables empty.
  const ordered_json& version = document["version"];
  if (!version.is_number_integer() || version.get<long long>() > data_format_version) {
    problems.push_back({name, 0, "version", version.dump(),
                        "a later version of the form than this crvnta-data reads (" +
                            std::to_string(data_format_version) + ")"});
    return false;
  }
  // A missing list makes the result false, but the other lists are still read so that their
  // problems are told in the same run.
  bool document_whole = true;
  for (data_table& table : tables.files) {
    const data_file_format& format = *table.format;
    const std::string list = format.json_key;
    const std::string where = name + " " + list;  // the document and list a problem names
    if (!document.contains(list) || !document[list].is_array()) {
      problems.push_back({name, 0, list, "", "the list \"" + list + "\" is missing"});
      document_whole = false;
      continue;
    }
    int index = 0;
    for (const ordered_json& entry : document[list]) {
      // Counted before any check, so an entry that is skipped still has its number and later
      // problems name the true position.
      ++index;
      if (!entry.is_object()) {
        problems.push_back({where, index, "", entry.dump(), "not an object"});
        continue;
      }
      data_row row;
      row.source = index;
      // The key must be in the entry: `entry` is const, and operator[] on a const object may not
      // be asked for an absent key. Both callers test contains first.
      auto take = [&](const std::string& key, std::string& out) {
        std::string utf8, bad;
        if (!cell_text(entry[key], utf8)) {
          problems.push_back(
              {where, index, key, entry[key].dump(), "neither a text nor a whole number"});
          return;
        }
        if (!utf8_text_to_cp437(utf8, out, bad)) {
          problems.push_back({where, index, key, utf8,
                              "\"" + bad + "\" is no character of the PC's code page 437"});
        }
      };
      for (const auto& item : entry.items()) {
        // The comment key is known only where the format has comments. Derived columns are known
        // too, so an exported document does not fail on them.
        bool known = item.key() == comment_column && data_format_has_comments(format);
        for (const data_column& column : format.columns) known = known || item.key() == column.name;
        if (!known) {
          problems.push_back({where, index, item.key(), "", "no such key"});
        }
      }
      if (entry.contains(comment_column) && data_format_has_comments(format)) {
        row.comment = true;
        take(comment_column, row.comment_text);
        // Derived columns may stand beside a comment; any other column makes the entry ambiguous.
        // The break keeps it to one problem however many columns are there.
        for (const data_column& column : format.columns)
          if (column.kind != cell_kind::derived && entry.contains(column.name)) {
            problems.push_back({where, index, comment_column, "",
                                "an entry holds a record or a comment, not both"});
            break;
          }
      } else {
        for (const data_column& column : format.columns) {
          // Each column gets its cell before anything can go wrong, since cells are found by the
          // column's index: a missing key leaves an empty cell and shifts nothing.
          row.cells.emplace_back();
          if (!entry.contains(column.name)) {
            if (column.kind != cell_kind::derived) {
              problems.push_back({where, index, column.name, "", "missing"});
            }
            continue;
          }
          take(column.name, row.cells.back());
        }
      }
      table.rows.push_back(std::move(row));
    }
  }
  // True does not mean free of problems: a bad value or key only adds to `problems`, and its row
  // is kept. A caller has to look at both.
  return document_whole;
}
