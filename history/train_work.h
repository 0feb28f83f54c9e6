// Each train's work of a session, from the wheeler lists the session kept as records in
// PAPERWORK (WHEELERS-12.json for CRVNTA.12; a second print WHEELERS-12-2.json, the newest
// print counting).
#pragma once

#include <string>

#include "history/history.h"

/// Fills the session's trains from its newest kept wheeler lists in `folder`/PAPERWORK; the
/// session's paperwork flag says whether there were any.
void history_read_train_work(const std::string& folder, history_session& session);
