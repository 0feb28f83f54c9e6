// The records of the list being printed. Each printed list starts its job here, adds every line
// to the records and prints the line from them, so the paper, the screen, the kept text copy and
// the kept JSON records hold the same rows; at its end the job is kept with its records.
#pragma once

#include <optional>
#include <string>

#include "paperwork/paperwork.h"

/// The records of the job being printed.
extern paperwork_document list_records;

/// Starts the print job of `kind` for the loaded car status file, and its records: the
/// railroad, the session, the stations of the location file.
void list_records_begin(job_kind kind, const std::string& title);
/// Starts a part of the records: the lines of one train (none: the lines before the first).
void list_records_part(const std::optional<paperwork_train>& train, bool new_page);
/// Adds the line to the records and writes it as a list line (screen and printer, its rows
/// joined by carriage returns).
void print_record_line(paperwork_line line);
/// Adds the line to the records and emits each of its rows through the message line (screen,
/// printer copy, run log).
void emit_record_line(paperwork_line line);
/// Ends the job: kept as text with its records as JSON, then handed to the printer.
void list_records_done();

/// A line of one row.
paperwork_line record_line(paperwork_role role, std::string row);
/// The record of train `number` from current_train (after its train lookup).
paperwork_train current_train_record_of(int number);
/// A customer as a list names it: its code, that name, and its station from the location file.
paperwork_customer customer_record_of(const std::string& code, const std::string& name);
