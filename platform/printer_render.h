// The renderings of a print job: the bytes it becomes in each LPT1_FORMAT. Raw is the program's
// bytes as sent, set-up codes included; text leaves the codes out and starts each train's
// wheeler list after the first on a new sheet; pdf is drawn by printer_pdf.h. Raw and text are
// also made piece by piece, for a sink that delivers as the job goes.
#pragma once

#include <string>

#include "platform/print_job.h"
#include "platform/settings.h"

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

/// The job in `format` (on `paper` for pdf) into `bytes`. False, with `error` in words, when
/// it cannot be made (the PDF library failed).
bool print_job_render(const print_job& job, print_format format, paper_size paper,
                      std::string& bytes, std::string& error);
/// True when the job holds something to print besides set-up codes. In text and pdf a job of
/// codes alone (the wheeler lists when no train runs) is no page at all.
bool print_job_has_text(const print_job& job);
