/*
 * Drives the chapter viewer and its search from a scripted keyboard, then checks the screen cells,
 * the buffer globals and the speaker events. A test opens a chapter first, then queues keys,
 * usually S, the search text and Enter through type_search, and last runs the viewer.
 * run_until_waiting ends when the viewer asks for a key that the script no longer has, so the
 * place where the script ends decides which screen is examined. Tests that run the viewer a second
 * time call fresh() and open the chapter again first.
 */
#include "velloma/chapter/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/testing/test_platform.h"
#include "velloma/testing/viewer_test_fixture.h"

namespace {

// Compared with row 25 after trimming, so the leading blanks count: they fix the column at which
// the message starts.
const char nothing_found[] =
    "     Nothing found.                               Press any key to continue.";
// The eight leading blanks put "Enter" in columns 16 to 20 and "any other key" in columns 49 to
// 61, the ranges HitScreenOfAMatchInTheFirstLines expects to blink.
const char hit_prompt[] =
    "        Press [Enter] to continue search. Press any other key to cancel.";

class search_test : public chapter_test {
 protected:
  /// Types S, the search text and Enter, then `enters` times Enter at the hit screens.
  static void type_search(const std::string& text, int enters = 0) {
    test_keys_type("S");
    test_keys_type(text);
    test_keys_push(key_enter);
    for (int i = 0; i < enters; ++i) test_keys_push(key_enter);
  }

  /// The row shown in swapped reading colours, 0 if none.
  static int highlighted_row() {
    // The hit line is known by its colours, not its text: with MAINTEXT 0 and MAINBACK 15 its
    // cells are text 15 on background 0. The masks are needed because a cell keeps four bits of
    // text colour but three of background. Column 1 is enough, as the highlight starts at the
    // line's first character.
    for (int row = 1; row <= 24; ++row)
      if (test_cell_text(row, 1) == (MAINBACK & 15) && test_cell_back(row, 1) == (MAINTEXT & 7))
        return row;
    return 0;
  }

  /// Runs the search until it waits for a key with nothing left in the script.
  static void run_until_waiting() { EXPECT_THROW(FIRSTINFO(), test_keys_exhausted); }

  /// The highlighted line of every hit screen the search for `text` shows, one by one.
  std::vector<std::string> hits(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    // Each pass starts afresh with one Enter more than the last, so pass n ends on hit n + 1. For
    // "AA" in "aaa", no Enter shows the hit at column 1, one Enter the hit at column 2, and two
    // Enters the message that ends the loop. The bound of 20 stops a search that never reports its
    // end.
    for (int enters = 0; enters < 20; ++enters) {
      fresh();
      open_lines(lines);
      type_search(text, enters);
      run_until_waiting();
      // At this point the Enters typed equal the number of hits, so none is left over to answer
      // the message and it is still on row 25.
      if (test_screen_row_trimmed(25) == nothing_found) break;
      int row = highlighted_row();
      // A hit screen without a highlight goes into the list as a text no chapter contains, so the
      // comparison fails visibly instead of reading row 0.
      found.push_back(row ? test_screen_row_trimmed(row) : "(no highlighted row)");
    }
    return found;
  }

  std::vector<std::string> generated_with(int64_t count, int64_t at, const std::string& line) {
    std::vector<std::string> lines;
    // Lines count from 1, and the given line replaces the generated one, so the chapter keeps
    // exactly `count` lines.
    for (int64_t n = 1; n <= count; ++n) lines.push_back(n == at ? line : generated_line(n));
    return lines;
  }
};

TEST_F(search_test, MatchesWithoutRegardToLetterCase) {
  // "another one" holds "the" inside a word, so the expected list also shows that a match need not
  // start or end at a word's edge.
  const std::vector<std::string> lines = {"The start", "nothing here", "THE middle", "another one",
                                          "end of it"};
  for (const char* text : {"the", "THE", "tHe"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(hits(lines, text),
              (std::vector<std::string>{"The start", "THE middle", "another one"}));
  }
}

TEST_F(search_test, WhichPlacesMatch) {
  struct match_case {
    const char* name;
    std::vector<std::string> lines;
    const char* text;
    std::vector<std::string> hits;
  };
  // The expected list names a line once for each place in it that matches, so a line with three
  // matches appears three times. An empty list means the first screen after the question is
  // already "Nothing found".
  const match_case cases[] = {
      {"overlapping hits are each shown", {"bbb", "aaa", "ccc"}, "AA", {"aaa", "aaa"}},
      {"two hits in a line",
       {"one cat, two cats"},
       "cat",
       {"one cat, two cats", "one cat, two cats"}},
      {"no match runs past the line's end", {"xx ab", "cd yy"}, "abcd", {}},
      {"a match at the line's very end", {"xx ab", "cd yy"}, "ab", {"xx ab"}},
      {"other characters match only themselves", {"a-b", "a_b", "A-B"}, "a-b", {"a-b", "A-B"}},
      {"a text longer than every line", {"short", "lines"}, "shorter", {}},
      {"an empty search text matches nowhere", {"some text", ""}, "", {}},
      {"a blank matches a blank", {"nospace", "one space"}, " ", {"one space"}},
      // Only a to z fold: the neighbours of the letters in the code table stay apart.
      {"@ is not `", {"a`b", "a@b"}, "a@b", {"a@b"}},
      {"[ is not {", {"x{y", "x[y"}, "X[Y", {"x[y"}},
      {"code page 437 letters match only themselves",
       {"caf\x82", "CAF\x90", "caf\x82s"},
       "caf\x82",
       {"caf\x82", "caf\x82s"}},
      {"each case of the text's rarest letter",
       {"Zoo, zoo and ZOO", "zo"},
       "zoo",
       {"Zoo, zoo and ZOO", "Zoo, zoo and ZOO", "Zoo, zoo and ZOO"}},
      {"a digit inside the text",
       {"car 42, car 4 and car 42", "car 4"},
       "car 42",
       {"car 42, car 4 and car 42", "car 42, car 4 and car 42"}},
      {"a match in a line's 80th column",
       {std::string(79, '.') + "z", std::string(78, '.') + "z"},
       ".Z",
       {std::string(79, '.') + "z", std::string(78, '.') + "z"}},
  };
  for (const match_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hits(c.lines, c.text), c.hits);
  }
}

TEST_F(search_test, HitScreenOfAMatchInTheFirstLines) {
  open_lines(generated_with(100, 3, "the needle"));
  type_search("needle");
  run_until_waiting();
  // With only two lines above it, the hit stays on row 3 instead of row 11, where it stands when
  // ten lines fit above.
  EXPECT_EQ(highlighted_row(), 3);
  expect_text_area(1, 100);  // from buffer line 1: only two lines above the hit
  EXPECT_EQ(test_screen_row_trimmed(25), hit_prompt);
  // The whole line is highlighted, the rest of its row is not.
  EXPECT_EQ(test_cell_text(3, 10), 15);
  // "the needle" has ten characters, so column 10 is the last highlighted cell and column 11 is
  // back on the reading background, 15 & 7 = 7.
  EXPECT_EQ(test_cell_back(3, 10), 0);
  EXPECT_EQ(test_cell_back(3, 11), 7);
  // Row 25: "Enter" and "any other key" blink, the rest does not.
  for (int col = 1; col <= 80; ++col) {
    bool blinking = (col >= 16 && col <= 20) || (col >= 49 && col <= 61);
    EXPECT_EQ(test_cell_blink(25, col), blinking) << "column " << col;
    EXPECT_EQ(test_cell_text(25, col), 15);
    EXPECT_EQ(test_cell_back(25, col), 1);
  }
}

TEST_F(search_test, HitScreenShowsTenLinesAboveAndFillsToRow24) {
  open_lines(generated_with(100, 15, "the needle"));
  type_search("needle");
  run_until_waiting();
  EXPECT_EQ(highlighted_row(), 11);
  expect_text_area(5, 100);
}

TEST_F(search_test, CancellingLeavesTheViewerOnTheLastLineDrawn) {
  open_lines(generated_with(100, 15, "the needle"));
  type_search("needle");
  test_keys_type("x");
  view();
  EXPECT_EQ(DC, 28);
  expect_text_area(5, 100);
  EXPECT_EQ(highlighted_row(), 0);
  EXPECT_EQ(test_screen_row_trimmed(25),
            "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.");
}

TEST_F(search_test, MatchInTheSecondToLastLineShowsTheLastBelowIt) {
  open_lines(generated_with(30, 29, "the needle"));
  type_search("needle");
  run_until_waiting();
  EXPECT_EQ(highlighted_row(), 11);
  expect_text_area(19, 30);
}

TEST_F(search_test, MatchInTheLastLineShowsNoLineBelowIt) {
  open_lines(generated_with(30, 30, "the needle"));
  type_search("needle");
  run_until_waiting();
  EXPECT_EQ(highlighted_row(), 11);
  // The hit keeps its ten lines above, 20 to 29, even though nothing follows it and more than half
  // of the screen stays empty.
  expect_text_area(20, 30);

  fresh();
  open_lines(generated_with(30, 30, "the needle"));
  type_search("needle");
  test_keys_type("x");
  view();
  EXPECT_EQ(DC, 30);
  expect_text_area(7, 30);  // the matched line on the bottom row
}

TEST_F(search_test, MatchBeyondLine375MovesTheBufferAndBackAgain) {
  const auto lines = generated_with(1000, 500, "the needle");
  open_lines(lines);
  type_search("needle");
  run_until_waiting();
  EXPECT_EQ(FILECOUNT, 700);
  EXPECT_EQ(highlighted_row(), 11);
  expect_text_area(490, 1000);

  fresh();
  open_lines(lines);
  type_search("needle");
  test_keys_type("x");
  view();
  EXPECT_EQ(DC, 213);
  expect_text_area(490, 1000);
  expect_buffer_consistent();

  fresh();
  open_lines(lines);
  type_search("needle");
  test_keys_type("x");
  for (int i = 0; i < 30; ++i) test_keys_function(scan_pgup);
  view();
  EXPECT_EQ(FILECOUNT, 400);
  EXPECT_FALSE(LESS);
  expect_text_area(1, 1000);
}

TEST_F(search_test, EnterPastTheLastMatchReportsNothingFoundAndShowsTheEnd) {
  const auto lines = generated_with(1000, 500, "the needle");
  open_lines(lines);
  // The one Enter goes on from the only hit, so the search walks the remaining 500 lines to the
  // chapter's end.
  type_search("needle", 1);
  run_until_waiting();
  EXPECT_EQ(test_screen_row_trimmed(25), nothing_found);
  EXPECT_EQ(test_cell_text(25, 6), 15);
  EXPECT_EQ(test_cell_back(25, 6), 1);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(test_screen_row_trimmed(row), "");

  fresh();
  open_lines(lines);
  type_search("needle", 1);
  test_keys_type("x");  // the key after "Nothing found."
  test_speaker_clear();
  view();
  EXPECT_EQ(LIMIT, 100);
  EXPECT_EQ(DC, 100);
  expect_text_area(977, 1000);
  expect_buffer_consistent();
}

TEST_F(search_test, NothingFoundSoundsFallThenFallAndRise) {
  open_lines({"alpha", "beta"});
  type_search("gamma");
  test_speaker_clear();
  run_until_waiting();
  // Up to the wait: the falling sweep is the last effect.
  int last_tone = 0;
  for (const speaker_event& e : test_speaker_events())
    if (e.kind == speaker_event::tone) last_tone = e.value;
  // No key is queued for the message, so the run ends at its wait, before the second fall and the
  // rise are played.
  EXPECT_EQ(last_tone, 100);

  fresh();
  open_lines({"alpha", "beta"});
  type_search("gamma");
  test_keys_type("x");
  run_until_waiting();          // back in the viewer, waiting for its next key
  std::vector<int> sweep_ends;  // the tone before each stop: 100 ends a fall, 6000 a rise
  int tone = 0;
  for (const speaker_event& e : test_speaker_events()) {
    if (e.kind == speaker_event::tone) tone = e.value;
    if (e.kind == speaker_event::stop) sweep_ends.push_back(tone);
  }
  // An assertion that ends the test, because end() - 3 below would point before the start of a
  // shorter list.
  ASSERT_GE(sweep_ends.size(), 3u);
  // Only the last three sweeps are compared, so sounds made earlier in the run do not matter: one
  // fall before the key, then a fall and a rise after it.
  EXPECT_EQ(std::vector<int>(sweep_ends.end() - 3, sweep_ends.end()),
            (std::vector<int>{100, 100, 6000}));
}

TEST_F(search_test, HitScreenUsesTheColoursInForce) {
  open_lines(generated_with(50, 20, "the needle"));
  MAINTEXT = 14;
  MAINBACK = 1;
  WINTEXT = 0;
  WINBACK = 3;
  type_search("needle");
  run_until_waiting();
  // The two colour pairs differ in every value, so a mix-up of reading and box colours would show.
  // MAINTEXT 14 as a background gives 14 & 7 = 6.
  EXPECT_EQ(test_cell_text(11, 1), 1);  // swapped: MAINBACK as text, MAINTEXT's low bits behind
  EXPECT_EQ(test_cell_back(11, 1), 6);
  EXPECT_EQ(test_cell_text(10, 1), 14);
  EXPECT_EQ(test_cell_back(10, 1), 1);
  EXPECT_EQ(test_cell_text(25, 9), 0);
  EXPECT_EQ(test_cell_back(25, 9), 3);
  EXPECT_TRUE(test_cell_blink(25, 16));
}

TEST_F(search_test, PromptAsksForTheTextInTheBoxColours) {
  open_lines({"alpha"});
  // Without Enter the run ends inside the question, with the two letters already echoed.
  test_keys_type("Sab");
  run_until_waiting();
  // The 26 characters are widened to 59: 33 blanks, of which 16 go in front and 17 behind.
  EXPECT_EQ(test_screen_row(6).substr(11, 59),
            std::string(16, ' ') + "What are you looking for? " + std::string(17, ' '));
  EXPECT_EQ(test_screen_row(7).substr(11, 2), "ab");
  EXPECT_EQ(test_cell_text(7, 12), 15);
  EXPECT_EQ(test_cell_back(7, 12), 1);
}

TEST_F(search_test, SearchTextIsKeptRaisedAndCutTo70) {
  open_lines({"alpha"});
  type_search("abc" + std::string(80, 'x'));
  test_keys_type("x");
  view();
  // Of the 83 characters typed, the first 70 are kept: three letters and 67 of the 80 x's.
  EXPECT_EQ(SEARCHSTR.str(), "ABC" + std::string(67, 'X'));
}

TEST_F(search_test, CtrlCAtThePromptGoesBackToTheChaptersStart) {
  open_generated(100);
  test_keys_function(scan_pgdn);
  test_keys_type("Sab");
  test_keys_push(key_ctrl_c);
  view();
  EXPECT_EQ(DC, 24);
  expect_text_area(1, 100);
}

}  // namespace
