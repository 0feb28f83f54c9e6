// The sinks: where print jobs go. The printer (printer.h) keeps a job and offers each piece to
// the sink as it comes, and the whole job when it ends; the sink delivers it in one of five
// ways, chosen by the settings LPT1, LPT1_FORMAT and LPT1_PAPER (see printer_sinks.cpp). The
// test backends install sinks of their own through backend_set_printer().
#pragma once

#include "platform/device_fault.h"
#include "platform/print_job.h"

/// Where print jobs go.
class printer_sink {
 public:
  virtual ~printer_sink() = default;
  /// `piece` is about to join `job` (the job so far, without it). A sink that delivers as the
  /// job goes writes it now; false on a fault, and the piece does not join the job.
  virtual bool add(const print_job& job, const print_piece& piece, device_fault& fault) = 0;
  /// The job is complete: a sink that delivers whole jobs hands it over now. False on a fault;
  /// the job is offered again whole.
  virtual bool end_job(const print_job& job, device_fault& fault) = 0;
  /// The job is dropped undelivered; the sink forgets it.
  virtual void abandon() {}
  /// True when the set-up codes reach the paper as bytes.
  virtual bool sends_codes() const { return true; }
};

/// The printer the settings LPT1, LPT1_FORMAT and LPT1_PAPER describe.
printer_sink* lpt1_printer_from_setting();
