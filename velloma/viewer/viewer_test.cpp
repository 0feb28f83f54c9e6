/*
 * Drives the viewer with scripted keys and checks what it leaves in the buffer variables, on the
 * screen, in the speaker log and on the clock. FIRSTINFO holds control until the viewer is left,
 * so a test opens its chapter and queues its keys first, runs the viewer, and looks at the results
 * afterwards. Tests of dialogues that wait for more input let the script run dry and catch
 * test_keys_exhausted. The viewer's state is global, so loops over cases call fresh() before each
 * new chapter. Positions are checked as chapter lines: DC - 23 plus the lines before the buffer is
 * the line on row 1.
 */
#include "velloma/viewer/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/testing/test_platform.h"
#include "velloma/chapter/status_bar.h"
#include "velloma/testing/screen_pictures.h"
#include "velloma/testing/viewer_test_fixture.h"

namespace {

const char status_bar[] =
    "     Use arrows & Page keys. Press <F1> for Help & Options. <Esc> to Quit.";

using viewer_test = chapter_test;

// ---- the buffer's states ----------------------------------------------------------------------

struct first_load_case {
  int lines;
  // The bottom line shown is the smaller of 24 and the chapter's length. The limit is the
  // chapter's last line, or 30000 while its end has not been found.
  int dc, limit;
  // The chapter's length when its end was found during loading (399 gives 399), otherwise 400.
  int64_t filecount;
  bool more;
};

TEST_F(viewer_test, FirstLoadLeavesTheBufferStateOfTheChapterLength) {
  const first_load_case cases[] = {
      {0, 0, 0, 0, false},        {10, 10, 10, 10, false},     {24, 24, 24, 24, false},
      {399, 24, 399, 399, false}, {400, 24, 30000, 400, true}, {1000, 24, 30000, 400, true},
  };
  for (const first_load_case& c : cases) {
    SCOPED_TRACE(c.lines);
    fresh();
    open_generated(c.lines);
    view();
    EXPECT_EQ(DC, c.dc);
    EXPECT_EQ(LIMIT, c.limit);
    EXPECT_EQ(FILECOUNT, c.filecount);
    EXPECT_EQ(MORE, c.more);
    EXPECT_FALSE(LESS);
    expect_text_area(1, c.lines);
    expect_buffer_consistent();
    EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
    EXPECT_EQ(test_cell_text(25, 10), 15);
    EXPECT_EQ(test_cell_back(25, 10), 1);
    EXPECT_FALSE(test_cell_blink(25, 10));
    EXPECT_EQ(test_cell_text(1, 1), 0);
    EXPECT_EQ(test_cell_back(1, 1), 7);  // white shows as light grey
  }
}

// With LIMIT at 10, Down and End find DC already there and PgDn falls back to LIMIT. PgUp and Home
// set DC to 24, which DOSOMETHING cuts back to 10 before it draws.
TEST_F(viewer_test, ShortChapterStaysPutUnderEveryMovementKey) {
  open_generated(10);
  for (int scan : {scan_down, scan_pgdn, scan_end, scan_up, scan_pgup, scan_home})
    test_keys_function(scan);
  view();
  EXPECT_EQ(DC, 10);
  expect_text_area(1, 10);
}

TEST_F(viewer_test, FirstScreenIsShownOnceTwentyFourLinesAreRead) {
  open_generated(1000);
  view();
  EXPECT_FALSE(FIRSTTIME);
  // The rising sweep of the first screen comes before the three notes of the full display.
  const auto& events = test_speaker_events();
  // An assertion that stops the test, because the next check indexes the log.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], (speaker_event{speaker_event::tone, 100}));
  bool twinkle = false;
  // The 4000 tone may stand anywhere in the log; as the first event is the tone of 100, finding it
  // also shows that it came later.
  for (const auto& e : events) twinkle |= e == speaker_event{speaker_event::tone, 4000};
  EXPECT_TRUE(twinkle);
}

TEST_F(viewer_test, ChapterOfExactlyFourHundredLinesFindsItsEndOnTheFirstMove) {
  open_generated(400);
  // One Down fewer would stop at DC 375, which is still inside the edge, and the buffer would not
  // move.
  for (int i = 0; i < 352; ++i) test_keys_function(scan_down);  // DC 376: past line 375
  view();
  EXPECT_EQ(LIMIT, 100);
  EXPECT_EQ(DC, 76);
  EXPECT_EQ(FILECOUNT, 700);
  EXPECT_FALSE(MORE);
  EXPECT_TRUE(LESS);
  expect_text_area(353, 400);
  expect_buffer_consistent();
}

TEST_F(viewer_test, EndOnAThousandLinesMovesForwardThreeTimes) {
  open_generated(1000);
  test_keys_function(scan_end);
  view();
  EXPECT_EQ(FILECOUNT, 1300);  // three moves of 300
  EXPECT_EQ(LIMIT, 100);
  EXPECT_EQ(DC, 100);
  EXPECT_EQ(THING[1].str(), generated_line(901));
  EXPECT_EQ(THING[100].str(), generated_line(1000));
  expect_text_area(977, 1000);
  expect_buffer_consistent();
  EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
}

TEST_F(viewer_test, PagingBackFromTheEndMovesBackThreeTimesToLineOne) {
  int backward_moves = 0;
  int64_t previous_filecount = 1300;
  int64_t previous_top = 977;
  // A run ends with the viewer closed, so each round replays the chapter from the start with one
  // more PgUp and compares its place with the round before.
  for (int pages = 1;; ++pages) {
    SCOPED_TRACE(pages);
    fresh();
    open_generated(1000);
    test_keys_function(scan_end);
    for (int i = 0; i < pages; ++i) test_keys_function(scan_pgup);
    view();
    // FILECOUNT falls just when the buffer has moved back, so counting the drops counts the moves.
    if (FILECOUNT < previous_filecount) ++backward_moves;
    previous_filecount = FILECOUNT;
    int64_t top = DC - 23 + lines_before();
    EXPECT_LT(top, previous_top);
    // A page can be shorter than 23 lines: from DC 47 or less PgUp goes to 24. After End, DC runs
    // 100, 77, 54, 31, 24, the last step being 7 lines.
    EXPECT_GE(top, previous_top - 23);
    previous_top = top;
    expect_text_area(top, 1000);
    expect_buffer_consistent();
    if (top == 1 || pages > 60) break;
  }
  EXPECT_EQ(previous_top, 1);
  EXPECT_EQ(backward_moves, 3);
  EXPECT_FALSE(LESS);
  EXPECT_EQ(FILECOUNT, 400);
}

TEST_F(viewer_test, HundredThousandLinesReadToTheEndAndBack) {
  open_generated(100000);
  test_keys_function(scan_end);
  view();
  // 333 moves leave 99900 lines before the buffer, hence 99900 + 400 here and the last 100 lines
  // in the buffer.
  EXPECT_EQ(FILECOUNT, 100300);
  EXPECT_EQ(LIMIT, 100);
  expect_text_area(99977, 100000);
  expect_buffer_consistent();

  // Halfway back, and then all the way to the top.
  for (int pages : {2000, 5000}) {
    SCOPED_TRACE(pages);
    fresh();
    open_generated(100000);
    test_keys_function(scan_end);
    for (int i = 0; i < pages; ++i) test_keys_function(scan_pgup);
    test_keys_function(scan_down);
    view();
    int64_t top = DC - 23 + lines_before();
    if (pages < 3000) {
      EXPECT_GT(top, 40000);
      EXPECT_LT(top, 60000);
    } else {
      EXPECT_EQ(top, 2);  // the last Down moves one line on from the top
    }
    expect_text_area(top, 100000);
    expect_buffer_consistent();
  }
}

// 40000 does not fit the 16 bits of DC and LIMIT; those count within the buffer, and FILECOUNT
// carries the place in the chapter.
TEST_F(viewer_test, ChapterLongerThanSixteenBitsCountsItsLines) {
  open_generated(40000);
  test_keys_function(scan_end);
  test_keys_function(scan_pgup);
  view();
  EXPECT_EQ(FILECOUNT, 40300);
  // The last screen starts at 39977, and one page back is 23 lines less.
  expect_text_area(39954, 40000);
  expect_buffer_consistent();
}

TEST_F(viewer_test, KeysTypedDuringABufferMoveAreDiscarded) {
  // Each move: one that reads 300 lines, one back, one that finds the end.
  open_generated(1000);
  // The first 15 pages reach DC 369; the sixteenth reaches 392, past 375, and moves the buffer,
  // leaving DC 92.
  for (int i = 0; i < 16; ++i) test_keys_function(scan_pgdn);
  test_keys_type_ahead("PS1");  // would print, search and scroll if they were kept
  for (int i = 0; i < 3; ++i) test_keys_function(scan_pgup);
  test_keys_type_ahead("PS1");
  view();
  EXPECT_EQ(FILECOUNT, 400);
  expect_text_area(301, 1000);

  fresh();
  open_generated(1000);
  test_keys_function(scan_end);
  test_keys_type_ahead("PS1");
  view();
  EXPECT_TRUE(test_printer_bytes().empty());
  expect_text_area(977, 1000);
}

TEST_F(viewer_test, FullWidthLineTakesOneRow) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 30; ++n)
    lines.push_back(n == 5 || n == 24 ? std::string(80, 'x') : "short " + std::to_string(n));
  lines.push_back(std::string(90, 'y'));  // cut to its first 80
  open_lines(lines);
  test_keys_function(scan_pgdn);
  view();
  expect_text_area(8, 31);
  EXPECT_EQ(test_screen_row(17), std::string(80, 'x'));
  EXPECT_EQ(test_screen_row(24), std::string(80, 'y'));
}

TEST_F(viewer_test, FullWidthLineOnTheFirstScreen) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 30; ++n)
    lines.push_back(n == 1 || n == 24 ? std::string(80, 'x') : "short " + std::to_string(n));
  open_lines(lines);
  view();
  expect_text_area(1, 30);
}

// LIMIT is 0, so neither key can raise DC. Drawing with DC 0 must write 24 blank rows without
// taking a buffer line for the bottom row.
TEST_F(viewer_test, EmptyChapterShowsAnEmptyTextArea) {
  open_bytes("");
  test_keys_function(scan_down);
  test_keys_function(scan_end);
  view();
  EXPECT_EQ(DC, 0);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(test_screen_row_trimmed(row), "");
}

TEST_F(viewer_test, DownScrollsTheTextAreaInsteadOfRedrawingIt) {
  open_generated(1000);
  test_keys_function(scan_down);
  // Running out of keys ends the run while the viewer waits after the Down, with the scrolled
  // picture still in place.
  try {
    FIRSTINFO();
  } catch (const test_keys_exhausted&) {
  }
  screen_scroll_hint hint = screen_take_scroll_hint();
  // Rows 2 to 24 already show the lines wanted on rows 1 to 23, so the area scrolls by one and
  // just row 24 is written.
  EXPECT_EQ(hint.lines, 1);
  EXPECT_FALSE(hint.mixed);
  EXPECT_EQ(hint.top, 1);
  EXPECT_EQ(hint.bottom, 24);
  expect_text_area(2, 1000);
}

TEST_F(viewer_test, LoadingNoticeBlinksInTheBoxColoursAndTheStatusBarReplacesIt) {
  WINTEXT = 14;
  WINBACK = 4;
  WAIT();
  EXPECT_EQ(test_screen_row_trimmed(25),
            "                      Loading file, please wait one moment");
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(test_cell_back(25, col), 4);
    // 22 blanks and the 36 characters of the notice make 58; the rest of the row has the
    // background without the blink.
    EXPECT_EQ(test_cell_blink(25, col), col <= 58) << col;  // what is written blinks
  }
  EXPECT_EQ(test_cell_text(25, 23), 14);
  MENUBAR();
  EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
  EXPECT_FALSE(test_cell_blink(25, 6));
  EXPECT_EQ(test_cell_text(25, 6), 14);
  // Both leave the text area as the window, in the reading colours.
  int left = 0, top = 0, right = 0, bottom = 0;
  screen_window_get(left, top, right, bottom);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 24);
  EXPECT_EQ(screen_text_colour_get(), MAINTEXT);
}

// ---- the key table ----------------------------------------------------------------------------

// A key as typed: a plain code, or a function or cursor key's scan code.
struct key {
  int code;
  // True when code is a scan code, which the viewer reads after a 0.
  bool function = false;
};
key scan(int s) {
  return {s, true};
}

// The two kinds must stay apart: code 72 typed plainly is the letter H, while as a scan code it is
// Up. Both end in the same move, but by different ways through DISPLAY.
void type_keys(const std::vector<key>& keys) {
  for (const key& k : keys) {
    if (k.function) {
      test_keys_function(k.code);
    } else {
      test_keys_push(k.code);
    }
  }
}

struct movement_case {
  const char* name;
  std::vector<key> keys;
  int64_t top;  ///< chapter line on row 1 afterwards
};

TEST_F(viewer_test, MovementKeysOfTheKeyTable) {
  const key pgdn = scan(scan_pgdn), down = scan(scan_down);
  const movement_case cases[] = {
      {"Down", {down}, 2},
      {"Ctrl-X", {{24}}, 2},
      {"Up", {down, down, scan(scan_up)}, 2},
      {"Ctrl-E", {down, down, {5}}, 2},
      {"H", {down, down, {'H'}}, 2},
      {"h", {down, down, {'h'}}, 2},
      {"Up at the top", {scan(scan_up)}, 1},
      {"PgDn", {pgdn}, 24},
      {"PgUp", {pgdn, pgdn, scan(scan_pgup)}, 24},
      {"Ctrl-R", {pgdn, pgdn, {18}}, 24},
      {"I", {pgdn, pgdn, {'I'}}, 24},
      {"i", {pgdn, pgdn, {'i'}}, 24},
      {"PgUp near the top", {down, down, scan(scan_pgup)}, 1},
      {"Home", {pgdn, pgdn, pgdn, scan(scan_home)}, 1},
      {"Ctrl-Q R", {pgdn, {17}, {'R'}}, 1},
      {"Ctrl-Q r", {pgdn, {17}, {'r'}}, 1},
      {"Ctrl-Q Ctrl-R", {pgdn, {17}, {18}}, 1},
      {"G", {pgdn, {'G'}}, 1},
      {"g", {pgdn, {'g'}}, 1},
      {"End", {scan(scan_end)}, 977},
      {"Ctrl-Q C", {{17}, {'C'}}, 977},
      {"Ctrl-Q Ctrl-C", {{17}, {3}}, 977},
      {"O", {{'O'}}, 977},
      {"o", {{'o'}}, 977},
      {"Down at the end", {scan(scan_end), down}, 977},
      {"PgDn at the end", {scan(scan_end), scan(scan_up), pgdn}, 977},
      {"Ctrl-K then another key goes on alone", {{11}, {'H'}, down}, 2},
      {"Ctrl-Q then another key goes on alone", {{17}, {'I'}, down}, 2},
  };
  for (const movement_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    open_generated(1000);
    type_keys(c.keys);
    view();
    EXPECT_EQ(DC - 23 + lines_before(), c.top);
    expect_text_area(c.top, 1000);
  }
}

TEST_F(viewer_test, KeysThatLeaveTheChapter) {
  const std::vector<key> cases[] = {{{27}},       {{11}, {'X'}}, {{11}, {'x'}},
                                    {{11}, {24}}, {{'Q'}},       {{'q'}}};
  // The codes are Esc (27), Ctrl-K (11) followed by X or Ctrl-X (24), and Q.
  for (const auto& keys : cases) {
    fresh();
    open_generated(100);
    type_keys(keys);
    view(false);  // the script holds no more keys: any further read would fail the test
    // Leaving plays the falling sweep last.
    int last_tone = 0;
    for (const speaker_event& e : test_speaker_events())
      if (e.kind == speaker_event::tone) last_tone = e.value;
    EXPECT_EQ(last_tone, 100);
    // The log must end with a stop, or the speaker would go on sounding after the viewer is left.
    EXPECT_EQ(test_speaker_events().back().kind, speaker_event::stop);
  }
}

TEST_F(viewer_test, EscRedrawsBeforeLeavingAndQLeavesAtOnce) {
  open_generated(100);
  // Esc is tested at the top of the key loop, so the rest of the round, redraw included, still
  // runs; Q returns right after the command letters.
  test_keys_push(27);
  view(false);
  expect_text_area(1, 100);
  EXPECT_EQ(test_screen_row_trimmed(25), status_bar);
}

TEST_F(viewer_test, TClicksThenSwitchesTheSound) {
  open_generated(100);
  test_keys_type("T");
  test_keys_function(scan_down);
  test_keys_type("T");
  test_keys_function(scan_down);
  test_speaker_clear();
  view();
  // T clicks, Down is silent, T switches back on without a click, Down and Q click.
  EXPECT_TRUE(MUSICON);
  // The click comes before the key's action, which is why the first T is still heard and the
  // second is not.
  EXPECT_EQ(clicks(), 3);
  expect_text_area(3, 100);
}

struct colour_case {
  const char* name;
  std::vector<key> keys;
  int16_t start;
  // Points at the viewer's global setting, so the same pointer sets the start value and reads the
  // result.
  int16_t* setting;
  int16_t want;
};

TEST_F(viewer_test, ColourKeysStepAndWrap) {
  // The 16 colours form a ring: a step down from 0 gives 15 and a step up from 15 gives 0. F10
  // twice from 14 passes 15 on the way.
  const colour_case cases[] = {
      {"Left", {scan(75)}, 7, &MAINBACK, 6},
      {"F3", {scan(61)}, 0, &MAINBACK, 15},
      {"Right", {scan(77)}, 15, &MAINBACK, 0},
      {"F4", {scan(62)}, 3, &MAINBACK, 4},
      {"F5", {scan(63)}, 0, &MAINTEXT, 15},
      {"F6", {scan(64)}, 15, &MAINTEXT, 0},
      {"F7", {scan(65)}, 0, &WINBACK, 15},
      {"F8", {scan(66)}, 15, &WINBACK, 0},
      {"F9", {scan(67)}, 0, &WINTEXT, 15},
      {"F10", {scan(68)}, 15, &WINTEXT, 0},
      {"F10 twice", {scan(68), scan(68)}, 14, &WINTEXT, 0},
  };
  for (const colour_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    open_generated(100);
    *c.setting = c.start;
    type_keys(c.keys);
    view();
    EXPECT_EQ(*c.setting, c.want);
    // The text area and the status bar show the settings now in force.
    EXPECT_EQ(test_cell_text(1, 1), MAINTEXT);
    // A cell keeps three bits of background, so setting 15 shows as 7. A changed reading colour
    // makes the rows on screen differ from those wanted, so the whole area is rewritten, down to
    // the corner checked next.
    EXPECT_EQ(test_cell_back(1, 1), MAINBACK & 7);
    EXPECT_EQ(test_cell_back(24, 80), MAINBACK & 7);
    EXPECT_EQ(test_cell_text(25, 10), WINTEXT);
    EXPECT_EQ(test_cell_back(25, 10), WINBACK & 7);
  }
}

TEST_F(viewer_test, F1AndJOpenTheHelpScreen) {
  for (const std::vector<key>& keys : {std::vector<key>{scan(59)}, {{'J'}}, {{'j'}}}) {
    fresh();
    open_generated(100);
    type_keys(keys);
    EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);  // waiting in the help screen
    EXPECT_EQ(test_screen_row(3).substr(1, 76),
              " _______________________________ HELP SCREEN _______________________________");
  }
}

TEST_F(viewer_test, SAndCtrlQFOpenTheSearchPrompt) {
  // Code 17 is Ctrl-Q and 6 is Ctrl-F, so the last case holds Ctrl for both keys.
  for (const std::vector<key>& keys :
       {std::vector<key>{{'S'}}, {{'s'}}, {{17}, {'F'}}, {{17}, {6}}}) {
    fresh();
    open_generated(100);
    type_keys(keys);
    EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);  // waiting for the search text
    EXPECT_NE(test_screen_row(6).find("What are you looking for?"), std::string::npos);
  }
}

TEST_F(viewer_test, POpensThePrintDialogue) {
  open_generated(100);
  test_keys_type("p");
  EXPECT_THROW(FIRSTINFO(), test_keys_exhausted);
  EXPECT_NE(test_screen_row(7).find("Do you want a paper copy?"), std::string::npos);
}

// ---- automatic scrolling ----------------------------------------------------------------------

// One step of automatic scrolling polls eleven times before it draws again: once before it
// moves, and after each of its ten waits.
constexpr int polls_per_step = 11;

// The waits of automatic scrolling: the delays with no tone sounding. Every effect holds a tone
// through its delays and ends with the tone stopped.
std::vector<int> scrolling_waits() {
  std::vector<int> delays;
  bool sounding = false;
  for (const speaker_event& e : test_speaker_events()) {
    if (e.kind == speaker_event::tone) sounding = true;
    if (e.kind == speaker_event::stop) sounding = false;
    // A click also delays, but between its tone and its stop, so it is left out here.
    if (e.kind == speaker_event::delay && !sounding) delays.push_back(e.value);
  }
  return delays;
}

TEST_F(viewer_test, AutomaticScrollingWaitsTenTimesItsAmountPerStep) {
  const int amounts[] = {500, 250, 120, 60, 30, 15, 8, 4, 2};
  for (int digit = 1; digit <= 9; ++digit) {
    SCOPED_TRACE(digit);
    fresh();
    open_generated(1000);
    test_keys_push('0' + digit);
    test_keys_idle(3 * polls_per_step);
    // Any key that is no digit ends the scrolling. AUTOMATIC then sets U to "~", so the x is not
    // looked up as a key.
    test_keys_type("x");
    view();
    test_speaker_clear();
    EXPECT_EQ(AMOUNT, amounts[digit - 1]);
  }

  fresh();
  open_generated(1000);
  test_keys_type("9");
  // Of the last four idle polls one comes before the third step and three after its first waits;
  // the poll after the fourth wait finds the x. That gives 10 + 10 + 4 waits.
  test_keys_idle(2 * polls_per_step + 4);
  // A key found between waits is left unread: AUTO2 returns with the digit still in U, AUTOMATIC
  // calls it again, and that call reads the key before any further step.
  test_keys_type("x");
  test_speaker_clear();
  int64_t before = test_clock_now();
  view();
  // Three steps: two whole ones, and the third cut short by the key after its fourth wait.
  EXPECT_EQ(DC - 23, 4);
  expect_text_area(4, 1000);
  EXPECT_EQ(scrolling_waits(), std::vector<int>(24, 2));
  // Each step clicks (23 ms), and so do the keys 9 and Q; x is used up by the scrolling.
  EXPECT_EQ(clicks(), 3 + 2);
  // The clock adds the first screen's sweep and notes and the falling sweep of leaving.
  EXPECT_EQ(test_clock_now() - before, 24 * 2 + 5 * 23 + 168 + 240 + 141);
}

TEST_F(viewer_test, DigitDuringAutomaticScrollingChangesTheSpeed) {
  open_generated(1000);
  test_keys_type("9");
  // Eleven idle polls are exactly one whole step, so the next digit is read before a second step
  // begins.
  test_keys_idle(polls_per_step);
  test_keys_type("1");
  test_keys_idle(polls_per_step);
  test_keys_type("x");
  test_speaker_clear();
  view();
  std::vector<int> want(10, 2);
  for (int i = 0; i < 10; ++i) want.push_back(500);
  EXPECT_EQ(scrolling_waits(), want);
  EXPECT_EQ(DC - 23, 3);  // one step at each speed
}

TEST_F(viewer_test, EscStopsAutomaticScrollingButStaysInTheChapter) {
  open_generated(1000);
  test_keys_type("5");
  test_keys_idle(polls_per_step);
  // AUTO2 reads the Esc into U, but AUTOMATIC replaces it with "~", so DISPLAY's loop does not see
  // it and goes on.
  test_keys_push(27);
  test_keys_function(scan_down);  // still in the chapter: Down moves on
  view();
  EXPECT_EQ(DC - 23, 3);
  expect_text_area(3, 1000);
}

TEST_F(viewer_test, FunctionKeyStopsAutomaticScrollingWithoutItsEffect) {
  open_generated(1000);
  test_keys_type("7");
  test_keys_idle(polls_per_step);
  // AUTO2 reads both codes of the key. Were the scan code 79 left behind, DISPLAY would take it
  // for the letter O, which goes to the chapter's end.
  test_keys_function(scan_end);
  view();
  EXPECT_EQ(DC - 23, 2);
  EXPECT_EQ(FILECOUNT, 400);
}

TEST_F(viewer_test, CtrlQFiveStartsAutomaticScrolling) {
  open_generated(1000);
  // The second key of Ctrl-Q stays in U when it is none of R, C and F, and the digit is then found
  // in the last table.
  test_keys_push(17);
  test_keys_type("5");
  test_keys_idle(polls_per_step);
  test_keys_type("x");
  view();
  EXPECT_EQ(AMOUNT, 30);
  EXPECT_EQ(DC - 23, 2);
}

TEST_F(viewer_test, AutomaticScrollingKeepsClickingAtTheChaptersEnd) {
  open_generated(10);
  test_keys_type("8");
  test_keys_idle(5 * polls_per_step);
  test_keys_type("x");
  test_speaker_clear();
  view();
  // Each step raises DC to 11 and the redraw cuts it back to LIMIT, so it does not climb however
  // long the scrolling lasts.
  EXPECT_EQ(DC, 10);
  expect_text_area(1, 10);
  EXPECT_EQ(clicks(), 5 + 2);  // five steps, and the keys 8 and Q
  EXPECT_EQ(scrolling_waits(), std::vector<int>(50, 4));
}

TEST_F(viewer_test, AutomaticScrollingMovesTheBufferOnAtLine375) {
  open_generated(1000);
  for (int i = 0; i < 15; ++i) test_keys_function(scan_pgdn);  // DC 369
  test_keys_type("9");
  test_keys_idle(10 * polls_per_step);
  test_keys_type("x");
  view();
  EXPECT_EQ(FILECOUNT, 700);
  // The seventh step reaches 376 and moves the buffer, which makes DC 76; three more steps give
  // 79.
  EXPECT_EQ(DC, 369 + 10 - 300);
  expect_text_area(369 + 10 - 23, 1000);
  expect_buffer_consistent();
}

}  // namespace
