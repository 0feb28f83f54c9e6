// The PDF printer, read back with poppler's tools: the text of every page, the pages a job
// takes, the foot lines, the fonts, the paper and the room the lines take.
#include "platform/printer_pdf.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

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

}  // namespace
