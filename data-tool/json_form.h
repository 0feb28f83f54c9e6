// The railroad's tables as one JSON document, through nlohmann-json:
//   {"format": "crvnta-data", "version": 1,
//    "railroad": [...], "trains": [...], "locations": [...], "waybills": [...], "cars": [...]}
// each entry a record (its columns by name, numbers as numbers, a blank number as null) or a
// comment ({"comment": "..."}), texts in UTF-8. The schema is crvnta-data.schema.json.
#pragma once

#include <string>
#include <vector>

#include "data-tool/data_format.h"

inline constexpr const char* json_document_name = "railroad.json";

std::string json_from_tables(const railroad_tables& tables);
/// Reads a document back, adding a problem for every value that can not be taken (its cell stays
/// empty). False when the document as a whole can not be read (no JSON, another form or a later
/// version, a list missing).
bool json_to_tables(const std::string& bytes, railroad_tables& tables,
                    std::vector<document_problem>& problems);
