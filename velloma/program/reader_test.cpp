/*
 * Feeds the reader BOOK.CFG files and scripted keys, then checks its program-wide variables, the
 * screen, the recorded sound and the exit code. The parsing tests call GETCFG and ADDCFG directly;
 * the others run velloma_body, which loops until an exception ends it: program_exit when the
 * reader quits, test_keys_exhausted when it wants a key the script lacks. The second way freezes
 * the program at a key wait, so its screen can be examined. Because the state is global, tests
 * that loop over cases reset it before each one.
 */
#include "velloma/program/reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_platform.h"
#include "velloma/menumake/menumake.h"
#include "velloma/music/music.h"
#include "velloma/testing/screen_pictures.h"

namespace {

// Writes a BOOK.CFG in the order GETCFG reads it: titles, sound, alignment, chapter names, file
// names. GETCFG knows a line by its position alone, so a test that replaces the titles must still
// give five, or every later line takes on another meaning.
struct book {
  std::vector<std::string> titles{"", "", "", "", ""};
  std::string sound, align;
  std::vector<std::string> chapters;  // the 20 chapter-name lines; fewer are padded with empties
  std::vector<std::string> files;
  std::string text() const {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    for (const auto& t : titles) line(t);
    line(sound);
    line(align);
    for (size_t i = 0; i < 20; ++i) line(i < chapters.size() ? chapters[i] : "");
    for (const auto& f : files) line(f);
    return out;
  }
};

class reader : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    velloma_reset();
  }
  // GETCFG asks for "book.cfg" in lower case; the platform's file lookup ignores case, so this
  // upper-case file is found.
  void read_config(const std::string& bytes) {
    test_write_file("BOOK.CFG", bytes);
    GETCFG();
  }
  // Runs the program until it ends; its exit code.
  int run() {
    // In the tests platform_exit surfaces as a program_exit exception, which carries the code out
    // of the endless menu loop. Running out of keys is not caught here, so a script that is too
    // short fails the test instead of passing as an exit.
    try {
      velloma_body();
    } catch (const program_exit& e) {
      return e.code;
    }
    ADD_FAILURE() << "the program body returned";
    return -1;
  }
  // Runs the program until it wants a key the script does not have.
  void run_to_key_wait() { EXPECT_THROW(velloma_body(), test_keys_exhausted); }
  void copy_book(const char* fixture) {
    test_copy_file(std::string(VELLOMA_SOURCE_DIR) + "/testdata/" + fixture, "BOOK.CFG");
  }
};

TEST_F(reader, title_lines_are_centred_to_the_longest) {
  struct title_case {
    std::vector<std::string> lines;
    int length;
    std::vector<std::string> centred;
  };
  // The spare width is halved and an odd column goes to the right: "x" in 6 columns gets 2 blanks
  // before it and 3 after. The width never falls below 4, as the second case shows with a longest
  // line of 3, and the third case is cut to the 34 characters a title holds.
  const title_case cases[] = {
      {{"ab", "abcdef", "", "x", "abcde"}, 6, {"  ab  ", "abcdef", "      ", "  x   ", "abcde "}},
      {{"a", "", "ab", "abc", ""}, 4, {" a  ", "    ", " ab ", "abc ", "    "}},
      {{rep(40, 'T'), "middle", "", "", ""},
       34,
       {rep(34, 'T'), rep(14, ' ') + "middle" + rep(14, ' '), rep(34, ' '), rep(34, ' '),
        rep(34, ' ')}},
  };
  for (const title_case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    velloma_reset();
    book b;
    b.titles = c.lines;
    read_config(b.text());
    EXPECT_EQ(TITLELENGTH, c.length);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(TITLESTR[i].str(), c.centred[static_cast<size_t>(i - 1)]);
  }
}

TEST_F(reader, sound_and_alignment_options_compare_exactly) {
  struct option_case {
    std::string sound, align;
    bool music, center;
  };
  const option_case cases[] = {
      {"no sound", "center", false, true},
      {"No sound", "Center", true, false},
      {"no sound ", "center ", true, false},
      {" no sound", " center", true, false},
      {"", "", true, false},
      {"sound", "left", true, false},
  };
  for (const option_case& c : cases) {
    SCOPED_TRACE("[" + c.sound + "] [" + c.align + "]");
    // Needed between cases because GETCFG can only switch MUSICON off; without the reset the first
    // case's "no sound" would carry over into the next ones.
    velloma_reset();
    book b;
    b.sound = c.sound;
    b.align = c.align;
    read_config(b.text());
    EXPECT_EQ(MUSICON, c.music);
    EXPECT_EQ(CENTER, c.center);
  }
}

TEST_F(reader, chapter_lines_skip_empties_and_pair_with_file_names) {
  book b;
  // Only a truly empty line is skipped, so the three blanks count as a chapter. That makes three
  // chapters, and since GETCFG reads as many file names as it counted, the fourth name stays
  // unread.
  b.chapters = {"", "Getting started", "", "   ", "", "", "Last one"};
  b.files = {"START.TXT", "BLANK.TXT", "LAST.TXT", "NOT.READ"};
  read_config(b.text());
  EXPECT_EQ(TOTAL, 3);
  EXPECT_EQ(MENUSTR[1].str(), "Getting started");
  EXPECT_EQ(MENUSTR[2].str(), "   ");
  EXPECT_EQ(MENUSTR[3].str(), "Last one");
  EXPECT_EQ(MAXLENGTH, 15);
  EXPECT_EQ(FILENAME[1].str(), "START.TXT");
  EXPECT_EQ(FILENAME[2].str(), "BLANK.TXT");
  EXPECT_EQ(FILENAME[3].str(), "LAST.TXT");
  EXPECT_EQ(FILENAME[4].str(), "");
}

TEST_F(reader, exactly_twenty_lines_name_chapters) {
  // A 21st name would be read as the first file name.
  book b;
  for (int i = 1; i <= 20; ++i) b.chapters.push_back("Chapter " + std::to_string(i));
  std::string text = b.text();
  // The offset 12 steps over "Chapter 20" and its CR LF, so the new line lands directly after the
  // twentieth name. The other nineteen file names are then read past the end of the file and come
  // out empty.
  text.replace(text.find("Chapter 20\r\n") + 12, 0, "FIRST.TXT\r\n");
  read_config(text);
  EXPECT_EQ(TOTAL, 20);
  EXPECT_EQ(FILENAME[1].str(), "FIRST.TXT");
  EXPECT_EQ(FILENAME[2].str(), "");
}

TEST_F(reader, each_line_keeps_its_capacity) {
  book b;
  b.titles = {rep(35, 'a'), "", "", "", ""};
  b.sound = "no sound" + rep(70, 'x');  // cut to 70, still not "no sound"
  // This name has 70 characters and the menu entry keeps 68 of them, so the "!" and the last "c"
  // are lost.
  b.chapters = {rep(69, 'c') + "!", "short"};
  b.files = {"ABCDEFGH.TXTXYZ", "B.TXT"};
  read_config(b.text());
  EXPECT_EQ(TITLESTR[1].str(), rep(34, 'a'));
  EXPECT_TRUE(MUSICON);
  EXPECT_EQ(TOTAL, 2);
  EXPECT_EQ(MENUSTR[1].str(), rep(68, 'c'));
  // GETCFG records the full width; cutting it to the 35 columns that fit the screen is left to
  // ADDCFG.
  EXPECT_EQ(MAXLENGTH, 68);
  EXPECT_EQ(FILENAME[1].str(), "ABCDEFGH.TXT");
  EXPECT_EQ(FILENAME[2].str(), "B.TXT");
}

TEST_F(reader, short_files_and_line_ends) {
  struct file_case {
    const char* name;
    std::string bytes;
    std::string title1, title3;
    bool music;
    int total;
    std::string chapter1, file1;
  };
  std::string pad(19, '\r');  // empty lines ended by CR alone
  // CHECKFILE opens the configuration through FILENAME[1], so "book.cfg" stays there when no
  // chapter is counted. With one chapter and no file line left, that slot is overwritten with an
  // empty name. In the mixed case LF, CR and CR LF each end one line, and "Name" plus the 19
  // padding lines make up the twenty chapter lines.
  const file_case cases[] = {
      {"empty file", "", "    ", "    ", true, 0, "", "book.cfg"},
      {"titles only", "One\r\nTwo", "One ", "    ", true, 0, "", "book.cfg"},
      {"no file names", "T\r\n\r\n\r\n\r\n\r\nno sound\r\n\r\nA chapter", " T  ", "    ", false, 1,
       "A chapter", ""},
      {"LF and CR line ends", "T\n\r\n\r\r\n\nno sound\rcenter\nName\r" + pad + "N.TXT\n", " T  ",
       "    ", false, 1, "Name", "N.TXT"},
      {"code 26 ends the file", "T\r\n\r\nX\x1A\r\nHidden\r\n", " T  ", " X  ", true, 0, "",
       "book.cfg"},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.name);
    velloma_reset();
    read_config(c.bytes);
    EXPECT_EQ(TITLESTR[1].str(), c.title1);
    EXPECT_EQ(TITLESTR[3].str(), c.title3);
    EXPECT_EQ(TITLELENGTH, 4);
    EXPECT_EQ(MUSICON, c.music);
    EXPECT_EQ(TOTAL, c.total);
    EXPECT_EQ(MENUSTR[1].str(), c.chapter1);
    EXPECT_EQ(FILENAME[1].str(), c.file1);
  }
}

TEST_F(reader, quit_entry_is_widened_both_ways) {
  struct widen_case {
    bool center;
    std::string quit, name;
  };
  // Every entry becomes 7 + 2 = 9 wide. " QUIT " has 6 characters, so centring adds 1 blank before
  // and 2 after it, while left alignment adds all 3 after it.
  const widen_case cases[] = {
      {true, "  QUIT   ", "  Seven  "},
      {false, " QUIT    ", " Seven   "},
  };
  for (const widen_case& c : cases) {
    SCOPED_TRACE(c.center);
    velloma_reset();
    book b;
    b.align = c.center ? "center" : "";
    b.chapters = {"1234567", "Seven"};
    read_config(b.text());
    ASSERT_EQ(MAXLENGTH, 7);
    ADDCFG();
    EXPECT_EQ(TOTAL, 3);
    EXPECT_EQ(MENUSTR[1].str(), " 1234567 ");
    EXPECT_EQ(MENUSTR[2].str(), c.name);
    EXPECT_EQ(MENUSTR[3].str(), c.quit);
  }
}

TEST_F(reader, names_too_long_for_the_screen_are_cut) {
  book b;
  b.chapters = {rep(50, 'L'), "Short"};
  read_config(b.text());
  ADDCFG();
  // All entries are then 37 wide, the cut name plus a blank on each side. " Short" has 6
  // characters and takes 31 blanks, " QUIT" has 5 and takes 32.
  EXPECT_EQ(MAXLENGTH, 35);
  EXPECT_EQ(MENUSTR[1].str(), " " + rep(35, 'L') + " ");
  EXPECT_EQ(MENUSTR[2].str(), " Short" + rep(31, ' '));
  EXPECT_EQ(MENUSTR[3].str(), " QUIT" + rep(32, ' '));
}

TEST_F(reader, main_menu_of_a_three_chapter_book) {
  copy_book("three_chapters.cfg");
  run_to_key_wait();

  // Indexed by screen row, so element 0 is unused, and a row not set below must be blank. In these
  // pictures r, 7, L and J are the frame's corners, # is the shadow to the left of and below a
  // box, and @ is the cursor cell.
  std::vector<std::string> want(26);
  // The longest chapter name has 18 characters, so the menu's frame starts at column 40 + (40 -
  // 18) / 2 = 51 and spans 20 columns between its corners.
  want[3] = rep(11, ' ') + 'r' + rep(17, '=') + '7' + rep(20, ' ') + 'r' + rep(20, '=') + '7';
  want[4] = rep(10, ' ') + "#|" + rep(17, ' ') + '|' + rep(19, ' ') + "#|@First chapter" +
            rep(6, ' ') + '|';
  want[5] = rep(10, ' ') + "#|  The Test Book  |" + rep(19, ' ') + "#| Second" + rep(13, ' ') + '|';
  want[6] = rep(10, ' ') + "#| of Small Things |" + rep(19, ' ') + "#| Third chapter here |";
  want[7] =
      rep(10, ' ') + "#|" + rep(17, ' ') + '|' + rep(19, ' ') + "#| QUIT" + rep(15, ' ') + '|';
  want[8] = rep(10, ' ') + "#|    Volume 1     |" + rep(19, ' ') + "#L" + rep(20, '=') + 'J';
  want[9] = rep(10, ' ') + "#|   for testing   |" + rep(19, ' ') + rep(22, '#');
  want[10] = rep(10, ' ') + "#|" + rep(17, ' ') + '|';
  want[11] = rep(10, ' ') + "#L" + rep(17, '=') + 'J';
  want[12] = rep(10, ' ') + rep(19, '#');
  want[21] = "  r" + rep(35, '=') + '7';
  want[22] = "  | Use arrow keys to select chapter, |";
  want[23] = "  |   then press the [Enter] key.     |";
  want[24] = "  L" + rep(35, '=') + 'J';
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(readable(row), want[static_cast<size_t>(row)]) << row;

  // The row and column of a cell with its expected text and background colours. A text-mode
  // background has only three bits for its colour, which is why 15 used as a background comes back
  // as 7.
  struct cell_case {
    int row, col, text, back;
  };
  const cell_case cells[] = {
      {1, 1, 0, 7},    // reading colours: black on white, shown as light grey
      {21, 3, 0, 7},   // the instruction box is drawn in the reading colours
      {22, 5, 0, 7},   //
      {3, 12, 10, 1},  // title frame in BORDER on WINBACK
      {5, 16, 15, 1},  // title text in the box colours
      {4, 11, 0, 1},   // shadow: black on the box background
      {4, 52, 15, 7},  // the cursor cell of the highlighted entry
      {4, 53, 1, 7},   // highlighted entry: WINBACK on WINTEXT
      {5, 53, 15, 1},  // other entries in the box colours
      {12, 29, 0, 1},  // the end of the title's shadow
      {12, 30, 0, 7},  //
  };
  for (const cell_case& c : cells) {
    EXPECT_EQ(test_cell_text(c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_EQ(test_cell_back(c.row, c.col), c.back) << c.row << "," << c.col;
  }

  // The start-up sweep was the only sound so far.
  EXPECT_EQ(test_speaker_total_ms(), 168);
}

TEST_F(reader, menu_box_starts_on_row_two_for_twenty_entries) {
  struct place_case {
    int chapters, place;
  };
  // QUIT counts as an entry, so 18 chapters make 19 entries and keep row 3, while 19 chapters make
  // 20 and move up to row 2. With 20 chapters the bottom frame is then on row 2 + 20 + 2 = 24 and
  // its shadow on row 25, the last one on the screen.
  for (place_case c : {place_case{18, 3}, place_case{19, 2}, place_case{20, 2}}) {
    SCOPED_TRACE(c.chapters);
    velloma_reset();
    // The previous case was broken off at a key wait, with its menu still on the screen.
    screen_reset();
    book b;
    for (int i = 1; i <= c.chapters; ++i) b.chapters.push_back("Chapter " + std::to_string(i));
    test_write_file("BOOK.CFG", b.text());
    run_to_key_wait();
    EXPECT_EQ(PLACE, c.place);
    EXPECT_EQ(readable(c.place).substr(40), rep(14, ' ') + 'r' + rep(12, '=') + '7');
    EXPECT_EQ(readable(c.place + c.chapters + 2).substr(40),
              rep(13, ' ') + "#L" + rep(12, '=') + 'J');
  }
}

TEST_F(reader, a_long_chapter_name_ends_the_menu_box_at_column_80) {
  book b;
  b.chapters = {rep(60, 'N')};
  test_write_file("BOOK.CFG", b.text());
  run_to_key_wait();
  // The name is cut to 35, which puts the left corner at column 40 + 2 = 42. With 37 columns of
  // edge between them, the right corner stands at 42 + 38 = 80.
  EXPECT_EQ(readable(3).substr(40), " r" + rep(37, '=') + '7');
  EXPECT_EQ(readable(4).substr(40), "#|@" + rep(35, 'N') + " |");
}

TEST_F(reader, quit_and_esc_end_the_program) {
  struct end_case {
    const char* name;
    void (*keys)();
  };
  // Up on the first entry wraps round to the last one, which is QUIT.
  const end_case cases[] = {
      {"QUIT entry", [] { test_keys_function(scan_up), test_keys_push(key_enter); }},
      {"Esc", [] { test_keys_push(key_esc); }},
      {"Esc on the first entry of four", [] { test_keys_function(scan_down), test_keys_push(27); }},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.name);
    velloma_reset();
    screen_reset();
    test_speaker_clear();
    copy_book("three_chapters.cfg");
    c.keys();
    EXPECT_EQ(run(), 0);
    // A key left over would mean that the program ended before it had read the whole script.
    EXPECT_EQ(test_keys_left(), 0u);
    // The screen is left empty, white on black.
    // The falling sweep is the last sound: 60 tones, 60 delays, its stop and the end path's.
    const auto& events = test_speaker_events();
    // The events are counted from the end because the start-up sweep comes first. This must be an
    // ASSERT: with fewer events the unsigned subtraction below would wrap round and index far
    // outside the list.
    ASSERT_GE(events.size(), 122u);
    // The falling sweep opens with step 60, or 6000 Hz, and its final step 1 lasts 2 ms.
    EXPECT_EQ(events[events.size() - 122], (speaker_event{speaker_event::tone, 6000}));
    EXPECT_EQ(events[events.size() - 3], (speaker_event{speaker_event::delay, 2}));
    EXPECT_EQ(events.back(), (speaker_event{speaker_event::stop, 0}));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(readable(row), "");
    EXPECT_EQ(test_cell_text(1, 1), 15);
    EXPECT_EQ(test_cell_back(25, 80), 0);
  }
}

TEST_F(reader, only_quit_in_an_empty_book) {
  test_write_file("BOOK.CFG", "Empty\r\n");
  // With no chapters QUIT is the first entry, already highlighted, so Enter alone ends the
  // program.
  test_keys_push(key_enter);
  EXPECT_EQ(run(), 0);
}

TEST_F(reader, no_sound_book_makes_no_sound_at_all) {
  book b;
  b.sound = "no sound";
  b.chapters = {"Missing"};
  b.files = {"MISSING.TXT"};
  test_write_file("BOOK.CFG", b.text());
  // The keys pass the places where a sound could come: moving in the menu, choosing a chapter,
  // dismissing the missing-file notice and quitting. The start-up sweep is silent too, because
  // GETCFG reads "no sound" before velloma_body calls SOUNDUP.
  test_keys_function(scan_down);
  test_keys_function(scan_up);
  test_keys_push(key_enter);
  test_keys_type("x");
  test_keys_push(key_esc);
  EXPECT_EQ(run(), 0);
  // Only the end path's stop reaches the speaker.
  EXPECT_EQ(test_speaker_events(), (std::vector<speaker_event>{{speaker_event::stop, 0}}));
}

TEST_F(reader, missing_chapter_file_reports_and_returns_to_the_menu) {
  struct missing_case {
    const char* name;
    std::string file_line;  // absent when empty
    std::string shown;
  };
  const missing_case cases[] = {
      {"missing file", "GONE.TXT", "CANNOT READ FILE: GONE.TXT"},
      {"no file-name line", "", "CANNOT READ FILE:"},
  };
  for (const missing_case& c : cases) {
    SCOPED_TRACE(c.name);
    velloma_reset();
    screen_reset();
    book b;
    b.chapters = {"Here", "Gone"};
    b.files = {"HERE.TXT"};
    // Leaving the line out makes GETCFG read the second file name past the end of the file, so
    // CHECKFILE tries to open an empty name.
    if (!c.file_line.empty()) b.files.push_back(c.file_line);
    test_write_file("BOOK.CFG", b.text());
    test_write_file("HERE.TXT", "text\r\n");
    test_keys_function(scan_down);
    test_keys_push(key_enter);
    run_to_key_wait();
    EXPECT_EQ(readable(1), c.shown);
    EXPECT_EQ(readable(2), "");
    EXPECT_EQ(readable(3), "Perhaps it is missing or misplaced.");
    EXPECT_EQ(readable(4), "Press any key to return to menu.");
    EXPECT_EQ(readable(5), "");
    EXPECT_EQ(test_cell_back(1, 1), 7);

    // Any key returns to the menu, which shows the same entry highlighted.
    velloma_reset();
    screen_reset();
    test_keys_function(scan_down);
    test_keys_push(key_enter);
    // By the CRT convention a function key reads as two codes, 0 and then its scan code. The
    // notice takes just one, and velloma_body calls key_discard before it shows the menu again.
    test_keys_function(scan_f1);
    run_to_key_wait();
    // The choice survives because MC is set to 1 only by velloma_reset, not between two showings
    // of the menu.
    EXPECT_EQ(MC, 2);
    EXPECT_EQ(readable(5).substr(40), rep(16, ' ') + "#|@Gone |");
    EXPECT_EQ(readable(21), "  r" + rep(35, '=') + '7');
  }
}

TEST_F(reader, chapter_file_names_match_without_regard_to_case) {
  book b;
  b.chapters = {"Lower"};
  b.files = {"LOWER.TXT"};
  test_write_file("book.cfg", b.text());
  test_write_file("lower.txt", "text\r\n");
  test_keys_push(key_enter);
  test_keys_push(key_esc);  // leaves the chapter
  test_keys_push(key_esc);  // leaves the menu
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(TOTAL, 2);  // the configuration was found as book.cfg
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(readable(row).find("CANNOT READ"), std::string::npos);
}

TEST_F(reader, missing_book_cfg_shows_two_lines_and_ends) {
  // No BOOK.CFG has been written here. CHECKFILE first prints its general notice, then clears the
  // screen for this one, so nothing of the first may remain.
  run_to_key_wait();
  EXPECT_EQ(readable(1), "");
  EXPECT_EQ(readable(2), "Cannot find file BOOK.CFG, which is essential.");
  EXPECT_EQ(readable(3), "Press any key to return to DOS");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(readable(row), "");
  EXPECT_EQ(test_cell_text(2, 1), 15);
  EXPECT_EQ(test_cell_back(2, 1), 0);

  velloma_reset();
  test_speaker_clear();
  test_keys_type("x");
  EXPECT_EQ(run(), 1);  // a failure, for a script or a menu entry that started the reader
  // Only the falling sweep is heard: GETCFG ends the program before the start-up sweep has its
  // turn.
  EXPECT_EQ(test_speaker_total_ms(), 141);
}

TEST_F(reader, read_error_in_book_cfg_ends_with_a_report) {
  // Reading the process's own memory at offset 0 fails with an I/O error.
  ASSERT_EQ(::symlink("/proc/self/mem", "BOOK.CFG"), 0);
  // The link opens without trouble and the read then fails, so this takes the path through
  // config_read_failed and not the missing-file notice in CHECKFILE.
  run_to_key_wait();
  EXPECT_EQ(readable(2), "Runtime error 100: disk read error in BOOK.CFG.");
  EXPECT_EQ(readable(3), "book.cfg: Input/output error");
  EXPECT_EQ(readable(4), "Press any key to return to DOS");

  velloma_reset();
  test_keys_type("x");
  EXPECT_EQ(run(), 100);
}

// A first title line of 100 MB (a title, then a hole of NUL bytes in a sparse file), read by a
// child that may map only 64 MB more than it has: the line keeps its title's capacity and the
// rest of the book reads as usual.
TEST_F(reader, a_hundred_megabyte_line_in_book_cfg_reads_under_a_memory_limit) {
  if (!test_memory_limits_work()) GTEST_SKIP() << "the sanitizer's own mappings exceed the limit";
  book b;
  b.chapters = {"First", "Second"};
  b.files = {"A.TXT", "B.TXT"};
  const std::string rest = "\r\n" + b.text().substr(2);  // the empty first title line dropped
  constexpr off_t hundred_mb = 100 * 1024 * 1024;
  int fd = ::open("BOOK.CFG", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "Title", 5), 5);
  // Writing beyond the end leaves a hole that reads as zero bytes but need not take up disk space.
  // The first line is thus "Title" and 100 MB of NULs, ended by the CR LF that opens the rest.
  ASSERT_EQ(::pwrite(fd, rest.data(), rest.size(), 5 + hundred_mb),
            static_cast<ssize_t>(rest.size()));
  ::close(fd);
  // A reader that held the whole line in memory could not finish within the child's limit.
  // next_config_line asks for at most 255 characters, of which the title keeps 34: "Title" and 29
  // NULs. The child can report only through its exit status, so the checks are folded into 0 or 1.
  test_child_end end = test_run_in_child(
      [] {
        GETCFG();
        const std::string title = TITLESTR[1].str();
        bool kept = title.size() == TITLESTR[1].capacity &&
                    title == "Title" + std::string(TITLESTR[1].capacity - 5, '\0');
        return kept && TOTAL == 2 && MENUSTR[2].str() == "Second" && FILENAME[2].str() == "B.TXT"
                   ? 0
                   : 1;
      },
      64, 60);
  EXPECT_TRUE(end.exited) << "ended by signal " << end.status;
  EXPECT_EQ(end.status, 0) << "read something else";
}

TEST_F(reader, the_manual_is_a_readable_book) {
  const std::string dir = MANUAL_DIR;
  test_copy_file(dir + "/BOOK.CFG", "BOOK.CFG");
  GETCFG();
  ADDCFG();
  ASSERT_GE(TOTAL, 2);
  // ADDCFG puts one blank before every entry, and the match on " QUIT" expects no further blanks
  // from centring.
  EXPECT_EQ(MENUSTR[TOTAL].str().substr(0, 5), " QUIT");
  EXPECT_LE(MAXLENGTH, 35);  // no chapter name is cut in the menu
  // Stops before TOTAL because the last entry is QUIT, which has no file.
  for (int i = 1; i < TOTAL; ++i) {
    SCOPED_TRACE(FILENAME[i].str());
    ASSERT_FALSE(FILENAME[i].empty());
    // Opened directly and not through the platform, so on a case-sensitive file system the
    // manual's file names must match BOOK.CFG to the letter. Binary mode keeps a CR at the end of
    // a line, where the character check below rejects it: the chapters must use LF alone and hold
    // no tabs.
    std::ifstream chapter(dir + "/" + FILENAME[i].str(), std::ios::binary);
    ASSERT_TRUE(chapter.good());
    std::string line;
    int number = 0;
    while (std::getline(chapter, line)) {
      ++number;
      // A printed chapter keeps TEMPSTR's worth of each line: the manual fits, so it prints whole.
      EXPECT_LE(line.size(), decltype(TEMPSTR)::capacity) << "line " << number;
      for (char ch : line)
        EXPECT_TRUE(ch >= ' ' && ch <= '~') << "line " << number << " holds code " << int(ch);
    }
    // Also catches an empty chapter, for which the loop above would check nothing.
    EXPECT_GT(number, 20);
  }
}

}  // namespace
