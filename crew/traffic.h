// The traffic page: the railroad's car status history (read-only, through the history library,
// so every count is crvnta's own) as charts drawn here in SVG and as tables, and the advice on
// the return bias. The page is a function of the view alone; the server keeps the view and reads
// it again when a car status file changes.
#pragma once

#include <memory>
#include <string>

#include "crew/pages.h"
#include "history/advice.h"
#include "history/history.h"

struct traffic_view {
  railroad_history history;
  bias_advice advice;
  std::string error;  ///< why there is no history to show; empty when there is one
  std::string etag;   ///< changes with the car status files
};

/// The car status files, data files and LASTRUN.FIL of `folder`: names, sizes and times. Two
/// equal fingerprints mean the history read would be the same.
std::string traffic_fingerprint(const std::string& folder);

/// Reads the history of `folder` (the last history_default_sessions files) and its advice for
/// the default target. One reading at a time in a process: the caller holds a lock.
std::shared_ptr<const traffic_view> traffic_read(const std::string& folder,
                                                 const std::string& fingerprint);

/// The page at /traffic.
void traffic_page(const traffic_view& view, crew_reply& reply);
