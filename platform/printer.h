// The line printer on LPT1. A print job is one printed list or chapter: it is started with its
// name, receives text (bytes as the program prints them, line ends included), the printer set-up
// codes by number, and for the wheeler lists a mark where each train's list starts; then it is
// ended. The printer keeps the whole job until it has been handed over, so a failed delivery is
// retried whole. The settings LPT1, LPT1_FORMAT and LPT1_PAPER say what a job becomes and where
// it goes (see printer.cpp).
//
// Jobs are named after the list and the car status file's number: SWITCHLIST-2, WHEELERS-2,
// CARSTATUS-2, CUSTOMERS-2; a chapter of the manual is CHAPTER-<its file name>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device_fault.h"

/// One piece of a print job, in the order the program sent them.
struct print_piece {
  enum kind_t {
    text,         ///< bytes to print: characters, CR LF line ends, a carriage return
    setup_code,   ///< printer set-up code `code` (1 narrow on, 2 narrow off, 3 heading on,
                  ///< 4 heading off), its bytes, and whether CR LF follows it
    train_start,  ///< a wheeler list's train starts here; `bytes` is the train's title
  } kind = text;
  int code = 0;
  bool line_end = false;
  std::string bytes;
};

/// A print job as the program made it.
struct print_job {
  std::string name;   ///< plain file name base, e.g. SWITCHLIST-2
  std::string title;  ///< shown at the foot of each PDF page, e.g. SWITCHLIST #2
  std::vector<print_piece> pieces;
};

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

/// The job's bytes as the printer received them: text, and every code with its line end.
std::string print_job_raw(const print_job& job);
/// The job's bytes without the set-up codes (each with its line end), and a form feed at the
/// start of the first line of each train's list after the first.
std::string print_job_text(const print_job& job);

/// The bytes a piece adds to a job in the raw or the text format. `trains` counts the train
/// starts of the job so far and `train_pending` says one is waiting for its first text; both
/// are brought up to date, so one pair, started at zero, renders a whole job piece by piece.
struct text_render_state {
  int trains = 0;
  bool train_pending = false;
};
std::string print_piece_raw(const print_piece& piece);
std::string print_piece_text(const print_piece& piece, text_render_state& state);
