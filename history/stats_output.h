// The history and the advice as crvnta-data stats prints them: a text for reading, a CSV session
// log for a spreadsheet (one row per session, oldest first) and a JSON document for other tools.
// The CSV columns and the JSON fields are a published format, written only here.
#pragma once

#include <string>

#include "history/advice.h"
#include "history/history.h"

/// The format's name and version in the JSON document; the CSV's header row is version 1's.
inline constexpr const char stats_format_name[] = "crvnta-stats";
inline constexpr int stats_format_version = 1;

/// The report for a terminal: sessions, customers, trains, the advice.
std::string stats_text(const railroad_history& history, const bias_advice& advice);
/// The session log: a header row, then a row per session; UTF-8, lines ended by CR LF.
std::string stats_csv(const railroad_history& history);
/// Everything of the text report as one JSON document (UTF-8, indented, a line end at its end).
std::string stats_json(const railroad_history& history, const bias_advice& advice);
