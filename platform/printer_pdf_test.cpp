// The PDF printer, read back with poppler's tools: the text of every page, the pages a job
// takes, the foot lines, the fonts, the paper and the room the lines take; and its steps one by
// one: the lines cut from a job, the font measured, the sizes fitted, the pages laid out.
#include "platform/printer_pdf.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/printer_pdf_steps.h"
#include "platform/testing/test_platform.h"

namespace {

// The words of a line, one blank between them.
std::string words(const std::string& line) {
  const std::vector<std::string> lines = test_word_lines(line);
  return lines.empty() ? std::string() : lines.front();
}

class PrinterPdf : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    const std::string missing = test_missing_pdf_tool();
    if (!missing.empty())
      GTEST_SKIP() << missing << " is missing (apt-get install poppler-utils): PDFs cannot be read";
  }
  // Renders the job into job.pdf.
  void render(const print_job& job, paper_size paper = paper_size::a4) {
    std::string pdf, error;
    ASSERT_TRUE(print_job_pdf(job, paper, pdf, error)) << error;
    test_write_file("job.pdf", pdf);
  }
  static int page_count() { return test_pdf_page_count("job.pdf"); }
  static std::vector<std::string> page_lines(int n) { return test_pdf_page_lines("job.pdf", n); }
};

print_piece text(const std::string& bytes) {
  return {print_piece::text, 0, false, bytes};
}
print_piece code(int n, bool line_end = true) {
  return {print_piece::setup_code, n, line_end, "\x1b"};
}
print_piece train(const std::string& title) {
  return {print_piece::train_start, 0, false, title};
}

std::string car_line(int n) {
  return "BOXCAR  SVR   " + std::to_string(1000 + n) + "   empty for       ABC Acme Feed Mill";
}

// Three trains' lists, the second too long for one page: each train starts a page, the long
// one goes on over a second, and every foot names its train and the page of the document.
TEST_F(PrinterPdf, EachTrainStartsAPageAndEveryFootNamesItsList) {
  print_job job{"WHEELERS-2", "WHEELER LISTS #2", {code(1), code(3)}};
  const char* const trains[] = {"LOC1", "LOC2", "LOC3"};
  std::vector<std::string> second;
  for (const char* t : trains) {
    const std::string title = std::string(t) + " WHEELER LIST #2";
    job.pieces.push_back(train(title));
    job.pieces.push_back(code(3));
    job.pieces.push_back(text("TAMARACK VALLEY\r\n" + title + "\r\n"));
    job.pieces.push_back(code(4, false));
    job.pieces.push_back(text("          06-15-2026\r\n\r\nSETOUT\r\n"));
    const int cars = std::string(t) == "LOC2" ? 70 : 2;
    for (int n = 1; n <= cars; ++n) {
      job.pieces.push_back(text(car_line(n) + "\r\n"));
      if (std::string(t) == "LOC2") second.push_back(words(car_line(n)));
    }
    job.pieces.push_back(text(std::string(78, '-') + "\r\n"));
  }
  job.pieces.push_back(code(2));
  job.pieces.push_back(code(4));
  render(job);

  ASSERT_EQ(page_count(), 4);
  const std::vector<std::string> first = page_lines(1);
  const std::vector<std::string> expected_first = {
      "TAMARACK VALLEY",    "LOC1 WHEELER LIST #2",
      "06-15-2026",         "SETOUT",
      words(car_line(1)),   words(car_line(2)),
      std::string(78, '-'), "LOC1 WHEELER LIST #2 page 1 of 4",
  };
  EXPECT_EQ(first, expected_first);

  // The long list: its cars in order over pages 2 and 3, each page with its foot.
  std::vector<std::string> cars_seen;
  for (int page = 2; page <= 3; ++page) {
    const std::vector<std::string> lines = page_lines(page);
    ASSERT_FALSE(lines.empty());
    for (const std::string& l : lines)
      if (l.rfind("BOXCAR", 0) == 0) cars_seen.push_back(l);
    EXPECT_EQ(lines.back(), "LOC2 WHEELER LIST #2 page " + std::to_string(page) + " of 4");
  }
  EXPECT_EQ(cars_seen, second);
  const std::vector<std::string> last = page_lines(4);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back(), "LOC3 WHEELER LIST #2 page 4 of 4");
}

// Headings framed by codes 3 and 4 are bold; a job without them has the regular face only.
TEST_F(PrinterPdf, HeadingsAreBold) {
  struct row {
    std::vector<print_piece> pieces;
    bool bold;
  };
  const row rows[] = {
      {{code(3), text("SMALL VALLEY\r\nSWITCHLIST #2\r\n"), code(4), text("car\r\n")}, true},
      {{text("    Array Status, CRVNTA.2\r\ncar\r\n")}, false},
  };
  for (const row& r : rows) {
    render({"LIST-2", "LIST #2", r.pieces});
    const std::string fonts = test_command_output("pdffonts job.pdf");
    EXPECT_NE(fonts.find("DejaVuSansMono "), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("DejaVuSansMono-Bold ") != std::string::npos, r.bold) << fonts;
    EXPECT_NE(fonts.find("yes yes"), std::string::npos) << "the fonts are embedded:\n" << fonts;
  }
}

TEST_F(PrinterPdf, PaperSizes) {
  const std::pair<paper_size, const char*> rows[] = {
      {paper_size::a4, "595.276 x 841.89 pts (A4)"},
      {paper_size::letter, "612 x 792 pts (letter)"},
  };
  for (const auto& [paper, size] : rows) {
    render({"LIST-2", "LIST #2", {text("line\r\n")}}, paper);
    EXPECT_NE(test_command_output("pdfinfo job.pdf").find(size), std::string::npos) << size;
  }
}

// The data files' code page 437 letters are the same letters on paper; control codes in a
// line print as blanks.
TEST_F(PrinterPdf, CodePage437LettersShowAsTheSameLetters) {
  render({"LIST-2",
          "LIST #2",
          {text("CAF\x90 M\x81HLE \x9c"
                "5 \x1a"
                "end\r\n")}});
  const std::vector<std::string> lines = page_lines(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "CAF\xc3\x89 M\xc3\xbcHLE \xc2\xa3"
            "5 end");
}

// A title in code page 437 (a chapter's menu title from BOOK.CFG) names the document and
// every foot in the same letters, instead of failing the job.
TEST_F(PrinterPdf, ATitleInCodePage437NamesTheDocumentAndTheFoot) {
  render({"CHAPTER-CAFE", "Caf\x82 stops", {text("line\r\n")}});
  const std::string info = test_command_output("pdfinfo -enc UTF-8 job.pdf");
  EXPECT_NE(info.find("Caf\xc3\xa9 stops"), std::string::npos) << info;
  const std::vector<std::string> lines = page_lines(1);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Caf\xc3\xa9 stops"), std::string::npos) << lines.back();
}

// Every word stays inside the margins, the widest line setting the size: a list of 79 columns
// reads at arm's length, and even a line far wider than any list fits.
TEST_F(PrinterPdf, EveryLineFitsBetweenTheMargins) {
  struct row {
    std::string widest;
    double least_height;  // of the word "short", in points
  };
  const row rows[] = {
      {std::string(79, 'W'), 10.0},
      {std::string(200, 'L') + "END", 1.0},
  };
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
      "yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (const row& r : rows) {
    render({"LIST-2", "LIST #2", {text("short\r\n" + r.widest + "\r\n")}});
    const std::string boxes = test_command_output("pdftotext -bbox job.pdf -");
    int words = 0;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
      EXPECT_GE(std::stod((*it)[1]), 42.0) << (*it)[5];
      EXPECT_LE(std::stod((*it)[3]), 595.276 - 42.0) << (*it)[5];
      if ((*it)[5] == "short") {
        EXPECT_GT(std::stod((*it)[4]) - std::stod((*it)[2]), r.least_height);
      }
      ++words;
    }
    EXPECT_EQ(words, 2 + 6) << "the two lines and the foot (LIST #2 page 1 of 1)";
  }
}

// A line in short: "^" when it starts a page, each run as its style's letter (b, n, h) and its
// text, and "@" with the foot it names.
std::string shape(const pdf_line& line) {
  std::string out = line.new_page ? "^" : "";
  for (const pdf_run& r : line.runs) {
    if (!out.empty()) out += ' ';
    out += std::string(1, "bnh"[r.style]) + ":" + r.utf8;
  }
  if (!line.foot.empty()) out += (out.empty() ? "@" : " @") + line.foot;
  return out;
}

// What the cut makes of line ends, codes, form feeds and trains. Blank lines count here, where
// a PDF read back as text cannot show them.
TEST(PdfSteps, CutLines) {
  struct row {
    std::vector<print_piece> pieces;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {{text("a\r\nb\rc\nd")}, {"b:a @LIST", "b:b", "b:c", "b:d"}},
      // CR LF split over two pieces is one line end; a lone CR ends an empty line.
      {{text("a\r\n\r\n"), text("\r"), text("\nb\r\n")}, {"b:a @LIST", "", "", "b:b"}},
      {{text("a\r\n\f\fb\r\n\f")}, {"b:a @LIST", "^ b:b"}},
      {{code(1), text("narrow\r\n"), code(2), code(3), text("HEAD"), code(4, false),
        text("body\r\n")},
       {"n:narrow @LIST", "h:HEAD b:body"}},
      {{text("M\x81HLE\x01\x7f|\r\n")}, {"b:M\xc3\xbcHLE  | @LIST"}},
      // The first train starts no page of its own; one without a title keeps the foot.
      {{train("LOC1"), text("x\r\ny\r\n"), train(""), text("z\r\n"), train("LOC3"), text("w\r\n")},
       {"b:x @LOC1", "b:y", "^ b:z @LOC1", "^ b:w @LOC3"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> got;
    for (const pdf_line& l : pdf_cut({"LIST-2", "LIST", r.pieces})) got.push_back(shape(l));
    EXPECT_EQ(got, r.lines);
  }
}

// The font each style is drawn in is monospaced at six tenths of its size, so body print at
// 12 points is ten characters to the inch. Another font found in its place would not be.
TEST(PdfSteps, MeasureTheFont) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 100, 100);
  cairo_t* cr = cairo_create(surface);
  const pdf_per_style advance = pdf_measure(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  for (double a : advance) EXPECT_NEAR(a, 0.6, 0.01);
}

// Each style as large as its widest line allows, trailing blanks taking no room; a line that
// mixes styles and still does not fit is set smaller as a whole.
TEST(PdfSteps, FitTheSizes) {
  const pdf_per_style advance = {0.6, 0.6, 0.6};
  const double width = pdf_sheet_of(paper_size::a4).text_width();
  auto line = [](std::vector<pdf_run> runs) {
    pdf_line l;
    for (pdf_run& r : runs) r.chars = static_cast<int>(r.utf8.size());
    l.runs = std::move(runs);
    return l;
  };
  std::vector<pdf_line> lines = {
      line({{pdf_body, std::string(50, 'b') + std::string(40, ' ')}}),
      line({{pdf_body, std::string(79, 'W') + "   "}}),
      line({{pdf_narrow, std::string(90, 'n')}}),
      line({{pdf_heading, std::string(30, 'H') + "   "}, {pdf_body, std::string(60, 'b')}}),
      line({{pdf_heading, "TITLE"}, {pdf_body, std::string(20, 'b') + std::string(60, ' ')}}),
  };
  const pdf_per_style size = pdf_fit(lines, advance, width);
  EXPECT_DOUBLE_EQ(size[pdf_body], width / (0.6 * 79));
  EXPECT_DOUBLE_EQ(size[pdf_narrow], width / (0.6 * 90));
  EXPECT_DOUBLE_EQ(size[pdf_heading], 15.0);
  for (int i : {0, 1, 2, 4}) EXPECT_DOUBLE_EQ(lines[i].factor, 1.0) << i;
  // 33 heading characters (its blanks inside the line count) and 60 body ones.
  const double needed = 0.6 * 15.0 * 33 + 0.6 * size[pdf_body] * 60;
  EXPECT_DOUBLE_EQ(lines[3].factor, width / needed);
}

// Pages hold what fits above the foot; a line that must start a page starts one unless the
// page is still empty; each page's foot is the last one its lines name, and a job without lines
// is one page under its title.
TEST(PdfSteps, PaginateTheLines) {
  const pdf_per_style size = {12.0, 11.0, 15.0};
  auto lines_of = [](int count, std::vector<int> new_pages,
                     std::vector<std::pair<int, std::string>> feet) {
    std::vector<pdf_line> lines(count);
    for (pdf_line& l : lines) l.runs = {{pdf_body, "x", 1}};
    for (int i : new_pages) lines[i].new_page = true;
    for (const auto& [i, foot] : feet) lines[i].foot = foot;
    return lines;
  };
  struct row {
    paper_size paper;
    std::vector<pdf_line> lines;
    std::vector<std::string> pages;  // "first-end foot"
  };
  // Lines 15 points high: 48 to an A4 page, 45 to a Letter page.
  const row rows[] = {
      {paper_size::a4, lines_of(100, {}, {}), {"0-48 T", "48-96 T", "96-100 T"}},
      {paper_size::letter, lines_of(100, {}, {}), {"0-45 T", "45-90 T", "90-100 T"}},
      {paper_size::a4, lines_of(4, {0, 2, 3}, {{0, "A"}, {2, "B"}}), {"0-2 A", "2-3 B", "3-4 B"}},
      {paper_size::a4, lines_of(50, {}, {{49, "C"}}), {"0-48 T", "48-50 C"}},
      {paper_size::a4, {}, {"0-0 T"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> got;
    for (const pdf_page& p : pdf_paginate(r.lines, size, pdf_sheet_of(r.paper), "T"))
      got.push_back(std::to_string(p.first) + "-" + std::to_string(p.end) + " " + p.foot);
    EXPECT_EQ(got, r.pages);
  }
}

}  // namespace
