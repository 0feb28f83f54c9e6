// The PDF printer's steps, each a function of what the steps before it made, so each can be
// tried on its own: cut the job into lines of styled runs, measure the font, fit the sizes to
// the paper, paginate, draw. print_job_pdf() (printer_pdf.h) runs them in that order. Lengths
// are in points; a size is a font size, an advance the width of one character at size 1.
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/print_job.h"
#include "platform/settings.h"

/// The three styles of print: set-up codes 1 and 2 frame narrow print, 3 and 4 headings.
enum pdf_style { pdf_body, pdf_narrow, pdf_heading, pdf_style_count };

/// A value for each style, indexed by pdf_style.
using pdf_per_style = std::array<double, pdf_style_count>;

/// Characters of one style in a row, as UTF-8.
struct pdf_run {
  pdf_style style = pdf_body;
  std::string utf8;
  int chars = 0;  ///< characters in `utf8`
};

/// One printed line.
struct pdf_line {
  std::vector<pdf_run> runs;
  pdf_style end_style = pdf_body;  ///< the style in force at the line's end: an empty line's height
  bool new_page = false;           ///< starts a page (a form feed or a train's first line)
  std::string foot;                ///< the title for the foot of the page this line starts
  double factor = 1.0;             ///< set smaller as a whole when its styles together do not fit
};

/// The lines [first, end) on one page, and the title at its foot.
struct pdf_page {
  size_t first = 0, end = 0;
  std::string foot;
};

/// A sheet of paper and the room on it.
struct pdf_sheet {
  double width = 0, height = 0;
  double text_width() const;   ///< between the left and right margins
  double body_bottom() const;  ///< the lowest a line may reach, above the foot
};

pdf_sheet pdf_sheet_of(paper_size paper);

/// Cuts the job into lines. Codes switch the style; the line end sent with a code is no line of
/// the list. A carriage return, a line feed or CR LF ends a line; a form feed starts a page; a
/// train after the first starts a page, and its title becomes the foot. Code page 437 becomes
/// UTF-8, control codes blanks.
std::vector<pdf_line> pdf_cut(const print_job& job);
/// The advance of one character per style, in the font each style is drawn with by `cr`.
pdf_per_style pdf_measure(cairo_t* cr);
/// The size of each style: as large as its widest single-style line allows between the
/// margins, up to its most (body 12, narrow 11, headings 15). A line whose styles together
/// still do not fit gets a factor below 1. Trailing blanks take no room.
pdf_per_style pdf_fit(std::vector<pdf_line>& lines, const pdf_per_style& advance,
                      double text_width);
/// Lays the lines on pages: a line goes on the next page when it does not fit, or when it must
/// start one, but a page is never left empty. `title` is the foot until a line names another.
/// At least one page, even without lines.
std::vector<pdf_page> pdf_paginate(const std::vector<pdf_line>& lines, const pdf_per_style& size,
                                   const pdf_sheet& sheet, const std::string& title);
/// The height a line takes at `size`.
double pdf_line_height(const pdf_line& line, const pdf_per_style& size);
/// Draws the pages on `cr`, one cairo page each, with the foot: a rule, the title at the left,
/// "page N of M" at the right.
void pdf_draw(cairo_t* cr, const pdf_sheet& sheet, const std::vector<pdf_line>& lines,
              const std::vector<pdf_page>& pages, const pdf_per_style& advance,
              const pdf_per_style& size);
