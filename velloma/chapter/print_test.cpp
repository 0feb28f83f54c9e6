/*
 * Plays typed keys into the chapter viewer and compares what printing and the help screen leave on
 * the printer, the screen and the speaker. The tests open a chapter and queue the keys first, then
 * run the viewer, which takes them in that order. Where a test expects test_keys_exhausted, the
 * run breaks off at the first read without a key, so a dialogue, notice or help screen can be
 * examined while it still stands. The notice wording is checked by direct calls, without a viewer.
 */
#include "velloma/chapter/print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/testing/test_platform.h"
#include "velloma/testing/viewer_test_fixture.h"

namespace {

const char status_bar[] =
    "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";

using print_test = chapter_test;

std::vector<std::string> long_chapter() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 450; ++n) lines.push_back(generated_line(n));
  lines[1] = std::string(70, 'a') + "bcdef";  // 75 characters
  lines[2] = "";
  lines[448] = std::string(90, 'z');
  return lines;
}

std::string printed_form(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line.substr(0, 70) + "\r\n";
  return bytes;
}

// The tone sounding when the speaker last stopped, or 0 if it never stopped. Tones after that stop
// do not count. It tells the sweeps apart by their end: 100 for the falling one, 6000 for the
// rising one.
int last_tone_before_stop() {
  int tone = 0, last = 0;
  for (const speaker_event& e : test_speaker_events()) {
    if (e.kind == speaker_event::tone) tone = e.value;
    if (e.kind == speaker_event::stop) last = tone;
  }
  return last;
}

TEST_F(print_test, PrintsTheWholeChapterAsOneJobWhateverPartIsShown) {
  const auto lines = long_chapter();
  for (const char* yes : {"Y", "y"}) {
    SCOPED_TRACE(yes);
    fresh();
    open_lines(lines);
    for (int i = 0; i < 16; ++i) test_keys_function(scan_pgdn);  // the buffer moves on
    test_keys_type("P");
    test_keys_type(yes);
    view();
    ASSERT_EQ(test_printer_jobs().size(), 1u);
    EXPECT_EQ(test_printer_jobs()[0], printed_form(lines));
    EXPECT_EQ(test_printer_bytes(), printed_form(lines));
    // The viewer stands where it stood, and reads on from where its buffer left the file.
    EXPECT_EQ(FILECOUNT, 700);
    expect_buffer_consistent();
    expect_text_area(16 * 23 + 1, 450);
  }

  fresh();
  open_lines(lines);
  test_keys_function(scan_pgdn);
  test_keys_type("PY");
  test_keys_function(scan_end);
  view();
  EXPECT_EQ(test_printer_jobs().size(), 1u);
  expect_text_area(427, 450);
  expect_buffer_consistent();
}

TEST_F(print_test, EveryKeyButYDeclines) {
  // Each entry is one key as the codes it sends; a function key sends 0 and then its scan code,
  // and both must be taken by the one question.
  const std::vector<int> keys[] = {{'N'}, {'n'}, {27}, {13}, {'x'}, {0, scan_f1}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key[0]);
    fresh();
    open_generated(100);
    test_keys_type("P");
    for (int code : key) test_keys_push(code);
    test_speaker_clear();
    view();  // a function key is used up whole: F1 opens no help screen here
    EXPECT_TRUE(test_printer_bytes().empty());
    EXPECT_TRUE(test_printer_jobs().empty());
    expect_text_area(1, 100);
    EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
  }
}

TEST_F(print_test, DeclineSoundsAFallingSweep) {
  open_generated(100);
  test_keys_type("Pn");
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);  // back in the viewer
  EXPECT_EQ(last_tone_before_stop(), 100);
}

// With no line read nothing is gathered, so print_chapter ends its job without a single write, and
// no job may come out.
TEST_F(print_test, EmptyChapterPrintsNothing) {
  open_bytes("");
  test_keys_type("PY");
  view();
  EXPECT_TRUE(test_printer_bytes().empty());
  EXPECT_TRUE(test_printer_jobs().empty());
}

TEST_F(print_test, FailingPrinterStopsPrintingAndSaysSoUntilTheNextKey) {
  const auto lines = long_chapter();
  open_lines(lines);
  test_keys_type("PY");
  test_printer_fail(1, EIO);
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  EXPECT_TRUE(test_printer_bytes().empty());
  EXPECT_EQ(test_screen_row_trimmed(25),
            "     Printer failed, printing stopped: Input/output error");
  EXPECT_EQ(test_cell_text(25, 6), 15);
  EXPECT_EQ(test_cell_back(25, 6), 1);
  expect_text_area(1, 450);

  // The same failure with one more key: the arrow scrolls by a line and brings the usual status
  // bar back in place of the notice.
  fresh();
  open_lines(lines);
  test_keys_type("PY");
  test_printer_fail(1, EIO);
  test_keys_function(scan_down);
  view();
  EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
  expect_text_area(2, 450);
  expect_buffer_consistent();
}

// The chapter is one print job named after its file, under its menu title, in whatever format
// the printer settings ask for: as a PDF, a file of its own in the printer's folder.
TEST_F(print_test, TheChapterIsAJobNamedAfterItsFile) {
  const std::vector<std::string> lines = {"PRINTING ON A REAL PRINTER", "",
                                          std::string(70, 'a') + "cut off"};
  // The job name is the file name up to its first dot, and the title is the menu entry without its
  // outer blanks.
  CC = 3;
  FILENAME[3] = "PRINTER.TXT";
  MENUSTR[3] = "   Printing on a real printer   ";
  open_lines(lines);
  test_keys_type("PY");
  view();
  ASSERT_EQ(test_printer_job_records().size(), 1u);
  EXPECT_EQ(test_printer_job_records()[0].name, "CHAPTER-PRINTER");
  EXPECT_EQ(test_printer_job_records()[0].title, "Printing on a real printer");

  if (!test_tool_exists("pdftotext")) GTEST_SKIP() << "pdftotext is missing (poppler-utils)";
  ::setenv("LPT1_FORMAT", "pdf", 1);
  ::unsetenv("LPT1");
  // The format is taken from the environment at this call, so the variable is needed only until
  // here.
  backend_set_printer(lpt1_printer_from_setting());
  ::unsetenv("LPT1_FORMAT");
  open_lines(lines);
  test_keys_type("PY");
  view();
  ASSERT_TRUE(test_file_exists("PRINTOUT/CHAPTER-PRINTER.pdf"));
  const std::string text = test_command_output("pdftotext -layout PRINTOUT/CHAPTER-PRINTER.pdf -");
  // Found at 0, the text must open the page, and the line feed right after the 70th a shows that
  // "cut off" was not printed.
  EXPECT_EQ(text.find("PRINTING ON A REAL PRINTER\n\n" + std::string(70, 'a') + "\n"), 0u) << text;
  EXPECT_NE(text.find("Printing on a real printer"), std::string::npos) << text;
  EXPECT_NE(text.find("page 1 of 1"), std::string::npos) << text;
}

// The leads take 39, 34 and 16 of the 80 columns. The second reason has 42 characters: 39 + 42 =
// 81 is one too many, 34 + 42 = 76 fits. The last reason fits none, so its final 61 characters
// follow the 16 of the lead and three dots, exactly 80.
TEST(print_failure_notice, FitsTheStatusBarAndKeepsTheCause) {
  const struct {
    const char* reason;
    const char* notice;
  } cases[] = {
      {"Input/output error", "     Printer failed, printing stopped: Input/output error"},
      {"|lp -d dotmatrix: the print command failed",
       "Printer failed, printing stopped: |lp -d dotmatrix: the print command failed"},
      {"|lp -d dotmatrix -o raw: the print command failed",
       "Printer failed: |lp -d dotmatrix -o raw: the print command failed"},
      {"/home/pat/railroads/tamarack-valley/printouts/lists-of-the-session.txt: Permission denied",
       "Printer failed: ...-valley/printouts/lists-of-the-session.txt: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string notice = print_failure_notice(c.reason);
    EXPECT_LE(notice.size(), 80u);
    EXPECT_EQ(notice, c.notice);
  }
}

TEST_F(print_test, DialogueTextAndSounds) {
  open_generated(100);
  test_keys_type("P");
  test_speaker_clear();
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  const char* rows[] = {"You have selected the Print option (<P>.", "Do you want a paper copy?",
                        "If printer is ready, on line and has enough paper,",
                        "press <Y>. Press <N> to abort."};
  for (int i = 0; i < 4; ++i) {
    std::string text = rows[i];
    // Blanks go on right and left in turn, right first, so an odd one ends up on the right: the 30
    // characters of the last row get 15 after and 14 before.
    while (text.size() < 59) {
      text.push_back(' ');
      if (text.size() < 59) text.insert(text.begin(), ' ');
    }
    EXPECT_EQ(test_screen_row(6 + i).substr(11, 59), text);
    EXPECT_EQ(test_cell_text(6 + i, 12), 15);
    EXPECT_EQ(test_cell_back(6 + i, 12), 1);
  }
  EXPECT_EQ(static_cast<unsigned char>(test_screen_row(5)[9]), 0xC9);
  EXPECT_EQ(last_tone_before_stop(), 6000);  // the rising sweep on opening
}

// ---- the help screen --------------------------------------------------------------------------

struct screen_picture {
  std::vector<std::string> rows;
  std::vector<int> attrs;
  bool operator==(const screen_picture&) const = default;
};

screen_picture take_picture() {
  screen_picture p;
  for (int row = 1; row <= 25; ++row) {
    p.rows.push_back(test_screen_row(row));
    for (int col = 1; col <= 80; ++col) p.attrs.push_back(screen_cell_at(row, col).attr);
  }
  return p;
}

TEST_F(print_test, HelpScreenRowsInFixedColours) {
  open_generated(100);
  test_keys_function(scan_f1);
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  const std::string frame_top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  const std::string frame_bottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
  EXPECT_EQ(test_screen_row(1), frame_top);
  EXPECT_EQ(test_screen_row(24), frame_bottom);
  EXPECT_EQ(test_screen_row(25), std::string(80, ' '));
  const char* const help[] = {
      "              VELLOMA",
      " _______________________________ HELP SCREEN _______________________________",
      " The Following keys do:",
      "",
      " [Pg Up], [Pg Dn], [Home], [End], & arrow keys : Scrolling",
      "",
      " [Esc] : To Exit chapter or Exit to DOS",
      "",
      " [F1] : Help, This screen",
      "",
      " [S] : Search for a particular word or phrase",
      "",
      " [P] : Print file to paper",
      "",
      " [F3] through [F10] or Left & Right Arrows : Change colors",
      "",
      " [1] through [9]  Autoscroll at various speeds. (Try it!) Any key to stop",
      "",
      " [T] : Turn off/on sound",
      "",
      "",
      "                                                Press any key to continue",
  };
  // The 22 texts fill rows 2 to 23 exactly. HELP writes the last one without a line end; one more
  // would scroll the window and move every row up.
  for (int i = 0; i < 22; ++i) {
    std::string want = help[i];
    want.resize(78, ' ');
    EXPECT_EQ(test_screen_row(i + 2), "\xBA" + want + "\xBA") << "row " << i + 2;
  }
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(test_cell_text(row, col), 15);
      ASSERT_EQ(test_cell_back(row, col), 1);
    }
  }
  EXPECT_EQ(test_cell_back(25, 1), 0);
}

TEST_F(print_test, HelpScreenIsTheSameWhateverTheColours) {
  open_generated(100);
  test_keys_function(scan_f1);
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  const screen_picture plain = take_picture();

  fresh();
  MAINTEXT = 3;
  MAINBACK = 12;
  WINTEXT = 4;
  WINBACK = 6;
  open_generated(100);
  // Opened with J here instead of F1, so both keys must lead to the same picture.
  test_keys_type("J");
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  EXPECT_TRUE(take_picture() == plain);
}

TEST_F(print_test, HelpReturnsToTheChapterWithItsStatusBar) {
  open_generated(100);
  test_keys_function(scan_pgdn);
  test_keys_function(scan_f1);
  test_keys_function(scan_f1);  // the key that closes help, used up whole
  test_speaker_clear();
  view();
  expect_text_area(24, 100);
  EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
}

}  // namespace
