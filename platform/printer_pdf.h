// A print job as a PDF document: the lines of the job in a monospace font on A4 or Letter pages,
// narrow print where set-up codes 1 and 2 frame it, headings bold and larger where codes 3 and 4
// frame them, each train's wheeler list on a new page, and at each page's foot the list's title
// and "page N of M".
#pragma once

#include <string>

#include "platform/print_job.h"
#include "platform/settings.h"

/// Renders `job` as a PDF document into `pdf`. False, with `error` in words, when the PDF
/// library fails.
bool print_job_pdf(const print_job& job, paper_size paper, std::string& pdf, std::string& error);
