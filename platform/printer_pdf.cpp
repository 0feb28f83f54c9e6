// The PDF printer, drawn with cairo's PDF surface in DejaVu Sans Mono (found through
// fontconfig and embedded by cairo), as the chain of steps in printer_pdf_steps.h: the job is
// cut into lines of styled runs, the font is measured, the sizes are chosen so that the widest
// line of each style fits between the margins, the lines are laid out on pages, and last the
// pages are drawn, since each foot names the count.
//
// Sizes in points: body print at most 12 (ten characters to the inch, as a line printer's pica),
// narrow print at most 11, headings at most 15 and bold; each smaller where its widest line
// needs it. A line that mixes styles and still does not fit is set smaller as a whole.
#include "platform/printer_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/printer_pdf_steps.h"

namespace {

constexpr pdf_per_style max_size = {12.0, 11.0, 15.0};
constexpr double margin = 42.5;        // 15 mm on every side
constexpr double foot_size = 9.0;      // the foot line
constexpr double foot_space = 22.0;    // between the last body line and the foot's baseline
constexpr double line_spacing = 1.25;  // line height over font size
const char* const font_family = "DejaVu Sans Mono";

// Cuts the job into lines (pdf_cut).
class line_cutter {
 public:
  explicit line_cutter(const print_job& job) : foot_(job.title) {}
  std::vector<pdf_line> cut(const print_job& job) {
    for (const print_piece& piece : job.pieces) {
      switch (piece.kind) {
        case print_piece::text:
          for (char ch : piece.bytes) take(static_cast<unsigned char>(ch));
          break;
        case print_piece::setup_code:
          if (piece.code == 1) narrow_ = true;
          if (piece.code == 2) narrow_ = false;
          if (piece.code == 3) heading_ = true;
          if (piece.code == 4) heading_ = false;
          break;
        case print_piece::train_start:
          if (!piece.bytes.empty()) foot_ = piece.bytes;
          page_pending_ = trains_++ > 0;
          foot_pending_ = true;
          break;
      }
    }
    if (!current_.runs.empty()) finish();
    return std::move(lines_);
  }

 private:
  pdf_style now() const { return heading_ ? pdf_heading : narrow_ ? pdf_narrow : pdf_body; }
  void take(unsigned char ch) {
    if (ch == '\n' && after_cr_) {
      after_cr_ = false;
      return;
    }
    after_cr_ = ch == '\r';
    if (ch == '\r' || ch == '\n') {
      finish();
    } else if (ch == '\f') {
      if (!current_.runs.empty()) finish();
      page_pending_ = true;
    } else {
      const pdf_style s = now();
      if (current_.runs.empty() || current_.runs.back().style != s)
        current_.runs.push_back({s, {}, 0});
      pdf_run& r = current_.runs.back();
      r.utf8 += unicode_to_utf8(ch < 32 || ch == 127 ? U' ' : cp437_to_unicode(ch));
      ++r.chars;
    }
  }
  void finish() {
    current_.end_style = now();
    current_.new_page = page_pending_;
    if (foot_pending_ || lines_.empty()) current_.foot = foot_;
    page_pending_ = foot_pending_ = false;
    lines_.push_back(std::move(current_));
    current_ = pdf_line{};
  }
  std::string foot_;
  std::vector<pdf_line> lines_;
  pdf_line current_;
  bool narrow_ = false, heading_ = false, after_cr_ = false;
  bool page_pending_ = false, foot_pending_ = false;
  int trains_ = 0;
};

// Characters of a run up to its last non-blank: trailing blanks take no room on paper.
int inked_chars(const pdf_run& r) {
  size_t end = r.utf8.find_last_not_of(' ');
  if (end == std::string::npos) return 0;
  return r.chars - static_cast<int>(r.utf8.size() - 1 - end);
}

int inked_chars(const pdf_line& l) {
  int total = 0;
  for (size_t i = 0; i < l.runs.size(); ++i)
    total += i + 1 < l.runs.size() ? l.runs[i].chars : inked_chars(l.runs[i]);
  return total;
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void select_font(cairo_t* cr, pdf_style s, double size) {
  cairo_select_font_face(cr, font_family, CAIRO_FONT_SLANT_NORMAL,
                         s == pdf_heading ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// The foot of one page: a thin rule, the list's title at the left, the page number at the right.
void draw_foot(cairo_t* cr, const pdf_sheet& sheet, const std::string& foot,
               const std::string& number) {
  const double foot_line = sheet.height - margin;
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, margin, foot_line - foot_size * 1.3);
  cairo_line_to(cr, sheet.width - margin, foot_line - foot_size * 1.3);
  cairo_stroke(cr);
  select_font(cr, pdf_body, foot_size);
  cairo_move_to(cr, margin, foot_line);
  cairo_show_text(cr, cp437_to_utf8(foot).c_str());
  cairo_text_extents_t extents;
  cairo_text_extents(cr, number.c_str(), &extents);
  cairo_move_to(cr, sheet.width - margin - extents.x_advance, foot_line);
  cairo_show_text(cr, number.c_str());
}

}  // namespace

double pdf_sheet::text_width() const {
  return width - 2 * margin;
}

double pdf_sheet::body_bottom() const {
  return height - margin - foot_space;
}

pdf_sheet pdf_sheet_of(paper_size paper) {
  if (paper == paper_size::letter) return {612.0, 792.0};
  return {595.276, 841.89};
}

std::vector<pdf_line> pdf_cut(const print_job& job) {
  return line_cutter(job).cut(job);
}

pdf_per_style pdf_measure(cairo_t* cr) {
  // At size 100, then scaled down: bold may differ from regular in another font.
  pdf_per_style advance{};
  for (int s = 0; s < pdf_style_count; ++s) {
    select_font(cr, static_cast<pdf_style>(s), 100.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "M", &extents);
    advance[s] = extents.x_advance / 100.0;
  }
  return advance;
}

pdf_per_style pdf_fit(std::vector<pdf_line>& lines, const pdf_per_style& advance,
                      double text_width) {
  pdf_per_style size = max_size;
  for (const pdf_line& l : lines) {
    if (l.runs.empty()) continue;
    const pdf_style s = l.runs.front().style;
    if (std::any_of(l.runs.begin(), l.runs.end(), [s](const pdf_run& r) { return r.style != s; }))
      continue;
    const int chars = inked_chars(l);
    if (chars > 0) size[s] = std::min(size[s], text_width / (advance[s] * chars));
  }
  for (pdf_line& l : lines) {
    double needed = 0;
    for (size_t i = 0; i < l.runs.size(); ++i) {
      const pdf_run& r = l.runs[i];
      needed +=
          advance[r.style] * size[r.style] * (i + 1 < l.runs.size() ? r.chars : inked_chars(r));
    }
    if (needed > text_width) l.factor = text_width / needed;
  }
  return size;
}

double pdf_line_height(const pdf_line& l, const pdf_per_style& size) {
  double tallest = l.runs.empty() ? size[l.end_style] : 0.0;
  for (const pdf_run& r : l.runs) tallest = std::max(tallest, size[r.style]);
  return tallest * l.factor * line_spacing;
}

std::vector<pdf_page> pdf_paginate(const std::vector<pdf_line>& lines, const pdf_per_style& size,
                                   const pdf_sheet& sheet, const std::string& title) {
  std::vector<pdf_page> pages;
  std::string foot = title;
  double y = margin;
  for (size_t i = 0; i < lines.size(); ++i) {
    const pdf_line& l = lines[i];
    if (!l.foot.empty()) foot = l.foot;
    const double h = pdf_line_height(l, size);
    const bool page_empty = !pages.empty() && pages.back().end == pages.back().first;
    if (pages.empty() || (!page_empty && (l.new_page || y + h > sheet.body_bottom()))) {
      pages.push_back({i, i, foot});
      y = margin;
    }
    if (!l.foot.empty()) pages.back().foot = foot;
    pages.back().end = i + 1;
    y += h;
  }
  if (pages.empty()) pages.push_back({0, 0, foot});
  return pages;
}

void pdf_draw(cairo_t* cr, const pdf_sheet& sheet, const std::vector<pdf_line>& lines,
              const std::vector<pdf_page>& pages, const pdf_per_style& advance,
              const pdf_per_style& size) {
  const std::string of = " of " + std::to_string(pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = margin;
    for (size_t i = pages[p].first; i < pages[p].end; ++i) {
      const pdf_line& l = lines[i];
      const double h = pdf_line_height(l, size);
      const double baseline = y + h / line_spacing * 0.8;
      double x = margin;
      for (const pdf_run& r : l.runs) {
        select_font(cr, r.style, size[r.style] * l.factor);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, r.utf8.c_str());
        x += advance[r.style] * size[r.style] * l.factor * r.chars;
      }
      y += h;
    }
    draw_foot(cr, sheet, pages[p].foot, "page " + std::to_string(p + 1) + of);
    cairo_show_page(cr);
  }
}

bool print_job_pdf(const print_job& job, paper_size paper, std::string& pdf, std::string& error) {
  const pdf_sheet sheet = pdf_sheet_of(paper);
  std::vector<pdf_line> lines = pdf_cut(job);

  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, sheet.width, sheet.height);
  cairo_t* cr = cairo_create(surface);
  // The title is the program's own bytes, code page 437 like the lines: cairo takes UTF-8 only.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 cp437_to_utf8(job.title.empty() ? job.name : job.title).c_str());

  const pdf_per_style advance = pdf_measure(cr);
  const pdf_per_style size = pdf_fit(lines, advance, sheet.text_width());
  const std::vector<pdf_page> pages = pdf_paginate(lines, size, sheet, job.title);
  pdf_draw(cr, sheet, lines, pages, advance, size);

  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    pdf.clear();
    return false;
  }
  return true;
}
