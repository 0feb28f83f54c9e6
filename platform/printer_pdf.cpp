// The PDF printer, drawn with cairo's PDF surface in DejaVu Sans Mono (found through
// fontconfig and embedded by cairo). The job is first cut into lines of styled runs, then the
// sizes are chosen so that the widest line of each style fits between the margins, then the
// lines are laid out on pages, and last the pages are drawn, since each foot names the count.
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

namespace {

enum style { body, narrow, heading, style_count };

constexpr double max_size[style_count] = {12.0, 11.0, 15.0};
constexpr double margin = 42.5;        // 15 mm on every side
constexpr double foot_size = 9.0;      // the foot line
constexpr double foot_space = 22.0;    // between the last body line and the foot's baseline
constexpr double line_spacing = 1.25;  // line height over font size
const char* const font_family = "DejaVu Sans Mono";

struct run {
  style s;
  std::string utf8;
  int chars = 0;
};

struct line {
  std::vector<run> runs;
  style end_style = body;  // the style in force at the line's end: an empty line's height
  bool new_page = false;   // starts a page (a form feed or a train's first line)
  std::string foot;        // the title for the foot of the page this line starts
  double factor = 1.0;     // set smaller as a whole when its styles together do not fit
};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Cuts the job into lines. Codes switch the style; the line end sent with a code is no line of
// the list. A carriage return, a line feed or CR LF ends a line; a form feed starts a page.
class line_cutter {
 public:
  explicit line_cutter(const print_job& job) : foot_(job.title) {}
  std::vector<line> cut(const print_job& job) {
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
  style now() const { return heading_ ? heading : narrow_ ? narrow : body; }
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
      const style s = now();
      if (current_.runs.empty() || current_.runs.back().s != s) current_.runs.push_back({s, {}, 0});
      run& r = current_.runs.back();
      append_utf8(r.utf8, ch < 32 || ch == 127 ? U' ' : cp437_to_unicode(ch));
      ++r.chars;
    }
  }
  void finish() {
    current_.end_style = now();
    current_.new_page = page_pending_;
    if (foot_pending_ || lines_.empty()) current_.foot = foot_;
    page_pending_ = foot_pending_ = false;
    lines_.push_back(std::move(current_));
    current_ = line{};
  }
  std::string foot_;
  std::vector<line> lines_;
  line current_;
  bool narrow_ = false, heading_ = false, after_cr_ = false;
  bool page_pending_ = false, foot_pending_ = false;
  int trains_ = 0;
};

// Characters of a run up to its last non-blank: trailing blanks take no room on paper.
int inked_chars(const run& r) {
  size_t end = r.utf8.find_last_not_of(' ');
  if (end == std::string::npos) return 0;
  return r.chars - static_cast<int>(r.utf8.size() - 1 - end);
}

int inked_chars(const line& l) {
  int total = 0;
  for (size_t i = 0; i < l.runs.size(); ++i)
    total += i + 1 < l.runs.size() ? l.runs[i].chars : inked_chars(l.runs[i]);
  return total;
}

struct page {
  size_t first = 0, end = 0;  // lines [first, end)
  std::string foot;
};

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void select_font(cairo_t* cr, style s, double size) {
  cairo_select_font_face(cr, font_family, CAIRO_FONT_SLANT_NORMAL,
                         s == heading ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double line_height(const line& l, const double size[style_count]) {
  double tallest = l.runs.empty() ? size[l.end_style] : 0.0;
  for (const run& r : l.runs) tallest = std::max(tallest, size[r.s]);
  return tallest * l.factor * line_spacing;
}

}  // namespace

bool print_job_pdf(const print_job& job, paper_size paper, std::string& pdf, std::string& error) {
  const double width = paper == paper_size::letter ? 612.0 : 595.276;
  const double height = paper == paper_size::letter ? 792.0 : 841.89;
  const double text_width = width - 2 * margin;
  const double body_bottom = height - margin - foot_space;

  std::vector<line> lines = line_cutter(job).cut(job);

  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 (job.title.empty() ? job.name : job.title).c_str());

  // The advance of one character at size 1, per style (bold may differ in another font).
  double advance[style_count];
  for (int s = 0; s < style_count; ++s) {
    select_font(cr, static_cast<style>(s), 100.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "M", &extents);
    advance[s] = extents.x_advance / 100.0;
  }

  // Each style as large as its widest single-style line allows, up to its most.
  double size[style_count];
  std::copy(std::begin(max_size), std::end(max_size), size);
  for (const line& l : lines) {
    if (l.runs.empty()) continue;
    const style s = l.runs.front().s;
    if (std::any_of(l.runs.begin(), l.runs.end(), [s](const run& r) { return r.s != s; })) continue;
    const int chars = inked_chars(l);
    if (chars > 0) size[s] = std::min(size[s], text_width / (advance[s] * chars));
  }
  for (line& l : lines) {
    double needed = 0;
    for (size_t i = 0; i < l.runs.size(); ++i) {
      const run& r = l.runs[i];
      needed += advance[r.s] * size[r.s] * (i + 1 < l.runs.size() ? r.chars : inked_chars(r));
    }
    if (needed > text_width) l.factor = text_width / needed;
  }

  // Pages: a line goes on the next page when it does not fit, or when it must start one.
  std::vector<page> pages;
  std::string foot = job.title;
  double y = margin;
  for (size_t i = 0; i < lines.size(); ++i) {
    const line& l = lines[i];
    if (!l.foot.empty()) foot = l.foot;
    const double h = line_height(l, size);
    const bool page_empty = !pages.empty() && pages.back().end == pages.back().first;
    if (pages.empty() || (!page_empty && (l.new_page || y + h > body_bottom))) {
      pages.push_back({i, i, foot});
      y = margin;
    }
    if (!l.foot.empty()) pages.back().foot = foot;
    pages.back().end = i + 1;
    y += h;
  }
  if (pages.empty()) pages.push_back({0, 0, foot});

  const std::string of = " of " + std::to_string(pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    y = margin;
    for (size_t i = pages[p].first; i < pages[p].end; ++i) {
      const line& l = lines[i];
      const double h = line_height(l, size);
      const double baseline = y + h / line_spacing * 0.8;
      double x = margin;
      for (const run& r : l.runs) {
        select_font(cr, r.s, size[r.s] * l.factor);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, r.utf8.c_str());
        x += advance[r.s] * size[r.s] * l.factor * r.chars;
      }
      y += h;
    }
    // The foot: a thin rule, the list's title at the left, the page number at the right.
    const double foot_line = height - margin;
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, margin, foot_line - foot_size * 1.3);
    cairo_line_to(cr, width - margin, foot_line - foot_size * 1.3);
    cairo_stroke(cr);
    select_font(cr, body, foot_size);
    std::string title;
    for (char ch : pages[p].foot) append_utf8(title, cp437_to_unicode(static_cast<uint8_t>(ch)));
    cairo_move_to(cr, margin, foot_line);
    cairo_show_text(cr, title.c_str());
    const std::string number = "page " + std::to_string(p + 1) + of;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, number.c_str(), &extents);
    cairo_move_to(cr, width - margin - extents.x_advance, foot_line);
    cairo_show_text(cr, number.c_str());
    cairo_show_page(cr);
  }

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
