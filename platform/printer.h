// The line printer on LPT1. A print job is one printed list or chapter: it is started with its
// name, receives text (bytes as the program prints them, line ends included), the printer set-up
// codes by number, and for the wheeler lists a mark where each train's list starts; then it is
// ended. The printer keeps the whole job (print_job.h) until it has been handed over to its sink
// (printer_sinks.h), so a failed delivery is retried whole. The settings LPT1, LPT1_FORMAT and
// LPT1_PAPER say what a job becomes (printer_render.h) and where it goes.
//
// Jobs are named after the list and the car status file's number: SWITCHLIST-2, WHEELERS-2,
// CARSTATUS-2, CUSTOMERS-2; a chapter of the manual is CHAPTER-<its file name>.
#pragma once

#include <string_view>

#include "platform/device_fault.h"
#include "platform/print_job.h"
#include "platform/printer_render.h"

class printer_sink;

/// Starts a job with its name and title; a job still open is ended first. A write without a
/// started job starts one named PRINT.
void printer_start_job(std::string_view name, std::string_view title);
/// Text for the current job. False on a fault, with `fault` filled; nothing of a failed call
/// is counted as printed, so the caller may retry it whole.
bool printer_write(std::string_view bytes, device_fault& fault);
/// Set-up code `code` (1 to 4) with its bytes, followed by CR LF when `line_end`.
bool printer_code(int code, std::string_view bytes, bool line_end, device_fault& fault);
/// Marks the start of one train's wheeler list, with the train's title for the page foot.
bool printer_train_start(std::string_view title, device_fault& fault);
/// Hands the job over and closes it. On a fault the job stays whole and open, and the next
/// call hands it over again from its start. No job open: nothing.
bool printer_end_job(device_fault& fault);
/// The job kept so far (empty when none is open): for a copy of it before it is ended.
const print_job& printer_job();
/// Drops the open job without handing it over (the program is ending after a failed print).
void printer_abandon_job();
/// True when set-up codes reach the paper as bytes (the raw format). In the other formats
/// the codes only mark narrow print and headings, and leaving them out would change nothing.
bool printer_sends_codes();
/// Installs the sink the jobs go to, taking ownership; null: the one the settings describe,
/// made when it is first needed. The backend hands it over (backend_set_printer()).
void printer_use_sink(printer_sink* sink);
