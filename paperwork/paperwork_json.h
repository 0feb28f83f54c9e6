// The records of one job as a JSON document, the form crvnta keeps beside each text copy
// (PAPERWORK/SWITCHLIST-2.json beside SWITCHLIST-2.TXT) and other programs read. The format is
// published: paperwork.schema.json describes it, and both directions here follow one list of
// the fields of each record, so what is written is what is read. Texts are code page 437 bytes
// in the records and UTF-8 in the document; the control bytes stay what they are.
#pragma once

#include <string>
#include <string_view>

#include "paperwork/paperwork.h"

/// The format's name and version, in every document. A reader takes the versions it knows.
inline constexpr const char paperwork_format_name[] = "crvnta-paperwork";
inline constexpr int paperwork_format_version = 1;
/// The schema's file name, installed in share/crvnta/.
inline constexpr const char paperwork_schema_file[] = "paperwork.schema.json";
/// The largest document read (far above the records of any list of 120 cars).
inline constexpr size_t paperwork_largest_document = 8 * 1024 * 1024;

/// The document as JSON text (UTF-8, indented, ending with a line end).
std::string paperwork_to_json(const paperwork_document& document);
/// The document in `json`; false with `error` saying what is wrong and where
/// ("parts[1].lines[4].car.role: \"set out\" is none of set-out, pick-up, interchange").
bool paperwork_from_json(std::string_view json, paperwork_document& document, std::string& error);
/// Reads the document in the file at `path` (a regular file, not followed through a link, at
/// most paperwork_largest_document bytes); false with `error` naming the file and the fault.
bool paperwork_read_file(const std::string& path, paperwork_document& document, std::string& error);
