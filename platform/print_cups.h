// A document handed to CUPS through libcups: a new job on the queue, titled as asked, its one
// document sent whole, then watched until CUPS has taken it on (processing or done). Nothing
// here knows of print jobs' pieces, formats or devices: the printer's sink renders the job and
// turns a refusal into its fault.
#pragma once

#include <functional>
#include <string>
#include <string_view>

/// How a hand-over to CUPS went.
struct print_cups_result {
  bool delivered = false;  ///< CUPS has the job and is printing it, or has printed it
  int error = 0;           ///< errno for the device fault: ENOENT no such queue, EIO otherwise
  std::string reason;      ///< CUPS's own words for a refusal, e.g. the printer's state message
  int job_id = 0;          ///< the job's number on the queue, once it has one
};

/// Sends `document` (of MIME type `mime`, e.g. application/pdf) to `queue` (empty: CUPS's
/// default destination) as a job titled `title`, on the server libcups is set up for
/// (CUPS_SERVER, client.conf). A stopped queue gets no job; a job that the queue stops, aborts
/// or cancels is cancelled and reported, so that trying again prints it once. Waits at most
/// `wait_ms` for CUPS to start on the job; a job still waiting behind others then counts as
/// delivered.
/// The watch waits through `pause` (a wait of its argument in ms, false to stop: the job is
/// then cancelled and not delivered).
print_cups_result print_cups_send(const std::string& queue, const std::string& title,
                                  const char* mime, std::string_view document, int wait_ms,
                                  const std::function<bool(int ms)>& pause);
