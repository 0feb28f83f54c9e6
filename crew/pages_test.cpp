/*
 * Compares the answers of crew_page and traffic_page with literal fragments of HTML, so a change
 * of markup shows here first. Some tests read the fixture railroad from disk; others fill a
 * catalogue by hand, which lets them try escaping, paging and refused files without a file for
 * each case. Where order matters, the place of one match becomes the start of the next search. The
 * tests keep their data to themselves and can run in any order.
 */
#include "crew/pages.h"

#include <gtest/gtest.h>

#include "crew/crew_testing.h"
#include "crew/traffic.h"

namespace {

// Holds a single session, number 2, with nine trains; the addresses and counts expected below
// depend on that.
const std::string fixture_folder = std::string(CREW_TESTDATA) + "/railroad/PAPERWORK";

// The lines of the fixture's wheeler list of train `code`, read straight from the file.
std::vector<std::string> printed_lines_of(const std::string& code) {
  std::string bytes = fixture_file("WHEELERS-2.TXT");
  std::vector<std::string> lines, block;
  size_t at = 0;
  bool inside = false;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    // Without a further line end `end` is npos, and the length is then more than what remains, so
    // substr takes the rest of the file.
    std::string line = bytes.substr(at, end - at);
    at = end == std::string::npos ? bytes.size() : end + 2;
    // The pages drop form feeds too, so one left here would make a line impossible to find.
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    // The whole line must match. The railroad name printed above the title has passed by then and
    // is not collected.
    if (line == code + " WHEELER LIST #2") inside = true;
    // An empty line has no character other than '-' either, so blank lines are left out together
    // with the closing rule.
    if (inside && line.find_first_not_of('-') != std::string::npos) lines.push_back(line);
    // The rule under the last car ends the train's block. Without the test for an empty line the
    // first blank line would end it.
    if (inside && line.find_first_not_of('-') == std::string::npos && !line.empty()) break;
  }
  return lines;
}

// With the padding gone, a search succeeds whether or not the page keeps the blanks at a line's
// end.
std::string trimmed_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The search goes on one byte after each match, so overlapping matches count: "aa" is found twice
// in "aaa". `part` must not be empty, as an empty text matches at every place.
size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(crew_pages, each_address_gives_its_page) {
  catalogue pages = paperwork_read(fixture_folder);
  // Each text in `holds` must stand somewhere in the body, in any order. The bytes C2 B7 are a
  // middle dot in UTF-8.
  struct {
    const char* path;
    int status;
    const char* type;
    std::vector<const char*> holds;
  } cases[] = {
      {"/",
       200,
       "text/html; charset=utf-8",
       {"<h1>TAMARACK VALLEY &amp; NORTHERN RR</h1>", "Session 2 \xC2\xB7 12-21-2026",
        "href=\"/session/2/switchlist\">Switchlist<", "href=\"/session/2/wheelers\">Wheeler lists<",
        "href=\"/session/2/carstatus\">Car status list<",
        "href=\"/session/2/customers\">Customer status report<",
        "<tr data-train=\"EAST\"><td><a href=\"/session/2/train/1\">EAST</a></td><td><a "
        "href=\"/session/2/train/1\">"
        "EASTBOUND WAY FREIGHT</a></td><td>4</td><td>1</td></tr>",
        "<td><a href=\"/session/2/train/6\">CWXI</a></td>"}},
      {"/session/2", 200, "text/html; charset=utf-8", {"href=\"/session/2/train/9\">TOWN<"}},
      {"/session/2/switchlist",
       200,
       "text/html; charset=utf-8",
       {"<div class=\"line title\">SWITCHLIST #2</div>",
        "<h2 class=\"line\">CWXO     C&amp;W INTERCHANGE OUTBOUND</h2>"}},
      {"/session/2/wheelers",
       200,
       "text/html; charset=utf-8",
       {"EAST WHEELER LIST #2", "TOWN WHEELER LIST #2"}},
      {"/session/2/carstatus",
       200,
       "text/html; charset=utf-8",
       {"    Array Status, CRVNTA.2", "BOXCAR  CWR   4040    54 MBM TFC PL YL 2</div>"}},
      {"/session/2/customers",
       200,
       "text/html; charset=utf-8",
       {"CUSTOMER STATUS REPORT #2   12-21-2026", "waybill number &amp; status code\\carnumber",
        "<h2 class=\"line ruled\"><span>   TAMRACK</span><span class=\"fill\">===="}},
      {"/session/2/train/2", 200, "text/html; charset=utf-8", {"WEST WHEELER LIST #2"}},
      {"/crew.css", 200, "text/css; charset=utf-8", {"white-space: pre-wrap"}},
      {"/crew.js", 200, "text/javascript; charset=utf-8", {"localStorage", "If-None-Match"}},
  };
  for (const auto& c : cases) {
    crew_reply reply;
    crew_page(pages, c.path, reply);
    EXPECT_EQ(reply.status, c.status) << c.path;
    EXPECT_EQ(reply.content_type, c.type) << c.path;
    // The stylesheet and the script need an ETag as much as the pages do.
    EXPECT_FALSE(reply.etag.empty()) << c.path;
    for (const char* part : c.holds)
      EXPECT_NE(reply.body.find(part), std::string::npos) << c.path << ": " << part;
  }
}

TEST(crew_pages, addresses_that_name_no_page_are_not_found) {
  catalogue pages = paperwork_read(fixture_folder);
  // Trains count from 1 and numbers take no leading zero, so 0, 01 and 02 are refused, as are 10
  // after the ninth train, a slash too many and capitals. The addresses with dots or file names
  // check that an address is never taken as a path.
  const char* cases[] = {
      "",
      "/index.html",
      "/session",
      "/session/",
      "/session/02",
      "/session/3",
      "/session/2/",
      "/session/2/train/0",
      "/session/2/train/10",
      "/session/2/train/01",
      "/session/2/train/",
      "/session/2/train/1/",
      "/session/2/SWITCHLIST",
      "/session/2/switchlist/2",
      "/../LASTRUN.FIL",
      "/session/2/../../LASTRUN.FIL",
      "/PAPERWORK/SWITCHLIST-2.TXT",
      "/SWITCHLIST-2.TXT",
      "/session/-1",
      "/session/99999",
      "/crew.js/",
      "/session/2/train/1x",
  };
  for (const char* path : cases) {
    crew_reply reply;
    crew_page(pages, path, reply);
    EXPECT_EQ(reply.status, 404) << path;
    EXPECT_TRUE(reply.etag.empty()) << path;
    EXPECT_NE(reply.body.find("No such page"), std::string::npos) << path;
  }
  crew_reply reply;
  // The length is given because a view made from the literal alone would stop at the zero byte and
  // ask for /session/2, which is a page.
  crew_page(pages, std::string_view("/session/2\0/switchlist", 23), reply);
  EXPECT_EQ(reply.status, 404);
}

TEST(crew_pages, a_train_page_shows_every_printed_line_with_a_box_per_car) {
  catalogue pages = paperwork_read(fixture_folder);
  crew_reply reply;
  crew_page(pages, "/session/2/train/3", reply);  // MILL
  size_t from = 0;
  for (const std::string& line : printed_lines_of("MILL")) {
    if (line.empty()) continue;
    // The line is escaped as the page escapes it, then looked for from the previous line's place
    // on. Two equal lines in a row may match at one place, so this shows presence and order; the
    // counts below show number.
    size_t at = reply.body.find(html_text(trimmed_right(line)), from);
    // Stops the test here, since a search starting from npos would report all later lines as
    // missing too.
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line;
    from = at;
  }
  // Five cars give five boxes although a car may print two lines: its second line shares the label
  // of the first.
  EXPECT_EQ(count_of(reply.body, "<input type=\"checkbox\" class=\"tick\""), 5u);
  EXPECT_EQ(count_of(reply.body, "<h2 class=\"line\">"), 2u);  // SETOUT and PICKUP
  // The second part of a car stands inside the car's entry, under it.
  EXPECT_NE(reply.body.find("BIRCH FALLS PAPER</span><span class=\"line detail\">    shipper:   "
                            "ARDEN COAL DOCK     WB# 10</span></span></label>"),
            std::string::npos);
}

TEST(crew_pages, texts_from_the_files_are_escaped_and_shown_as_unicode) {
  catalogue pages;
  pages.etag = "\"7\"";
  kept_list list;
  // The first two lines become titles and the third is the date. The line after the date is taken
  // as a train heading, so EAST is one, and BOXCAR becomes a car entry.
  ASSERT_TRUE(paperwork_parse(
      "<b>R&R</b>\r\nSWITCHLIST #4\r\n          01-02-2027\r\nEAST     \"QUOTED\" 'NAME'\r\n"
      "BOXCAR  TVN   10032   <script>alert(1)</script> CAF\x82 \x9b\r\n\r\n",
      list));
  session s;
  s.number = 4;
  // Set by hand, because only a reading of the folder takes the name from the lists.
  s.railroad_name = "<b>R&R</b>";
  s.lists.push_back(list);
  pages.sessions.push_back(s);
  for (const char* path : {"/", "/session/4/switchlist"}) {
    crew_reply reply;
    crew_page(pages, path, reply);
    ASSERT_EQ(reply.status, 200) << path;
    // This also binds the page's own markup: a plain b tag in it would fail here.
    EXPECT_EQ(reply.body.find("<b>"), std::string::npos) << path;
    EXPECT_NE(reply.body.find("&lt;b&gt;R&amp;R&lt;/b&gt;"), std::string::npos) << path;
  }
  crew_reply reply;
  crew_page(pages, "/session/4/switchlist", reply);
  // The page's own script tag has a src attribute, so this text could come only from the file.
  EXPECT_EQ(reply.body.find("<script>alert"), std::string::npos);
  // Byte 82 of code page 437 is an e with acute accent, C3 A9 in UTF-8; byte 9B is the cent sign,
  // C2 A2.
  EXPECT_NE(reply.body.find("&lt;script&gt;alert(1)&lt;/script&gt; CAF\xC3\xA9 \xC2\xA2"),
            std::string::npos);
  // Quotes are escaped as well, since a bare one would end an attribute value that holds the text.
  EXPECT_NE(reply.body.find("&quot;QUOTED&quot; &#39;NAME&#39;"), std::string::npos);
  // The only script a page names is the program's own.
  EXPECT_EQ(count_of(reply.body, "<script"), 1u);
  EXPECT_NE(reply.body.find("<script src=\"/crew.js\" defer></script>"), std::string::npos);
}

TEST(crew_pages, a_page_of_an_older_session_leads_to_the_newest) {
  catalogue pages = paperwork_read(fixture_folder);
  ASSERT_EQ(pages.sessions.size(), 1u);
  // A copy, as a reference into the vector would not survive the insert below.
  session newer = pages.sessions[0];
  newer.number = 3;
  newer.date = "12-22-2026";
  // paperwork_read puts the newest session first. The copy has the same file times, so its place
  // at the front is what makes it the newest.
  pages.sessions.insert(pages.sessions.begin(), newer);
  crew_reply older;
  crew_page(pages, "/session/2/train/1", older);
  EXPECT_NE(older.body.find("<p class=\"newer\"><a href=\"/\">Newer paperwork: Session 3 "),
            std::string::npos);
  crew_reply newest;
  crew_page(pages, "/session/3/train/1", newest);
  // Searched without the tag name, so that the notice is caught in whatever element it stands.
  EXPECT_EQ(newest.body.find("class=\"newer\""), std::string::npos);
  crew_reply index;
  crew_page(pages, "/", index);
  EXPECT_NE(index.body.find("<h2>Earlier sessions</h2>\n<ul class=\"earlier\">\n<li><a "
                            "href=\"/session/2\">Session 2 \xC2\xB7 12-21-2026</a></li>"),
            std::string::npos);
}

TEST(crew_pages, an_empty_folder_says_nothing_is_kept_yet) {
  catalogue pages;
  pages.etag = "\"0\"";
  crew_reply reply;
  crew_page(pages, "/", reply);
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("No paperwork has been kept here yet."), std::string::npos);
}

// Kept files the pages cannot show are named on the index with why, escaped like every text.
TEST(crew_pages, the_index_names_the_kept_files_it_cannot_show) {
  catalogue pages;
  pages.etag = "\"0\"";
  // The second name could not come from a folder: its middle part is no number, so a listing
  // passes over it. It is here to try the escaping of names.
  pages.left_out = {{"SWITCHLIST-5.TXT", "too big to show (20 MB; a kept list is at most 16 MB)"},
                    {"WHEELERS-<b>-5.TXT", "not a list crvnta prints"}};
  crew_reply reply;
  crew_page(pages, "/", reply);
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("<h2>Kept files not shown</h2>\n<ul class=\"left-out\">\n"
                            "<li>SWITCHLIST-5.TXT: too big to show (20 MB; a kept list is at most "
                            "16 MB)</li>\n<li>WHEELERS-&lt;b&gt;-5.TXT: not a list crvnta "
                            "prints</li>\n</ul>\n"),
            std::string::npos)
      << reply.body;
  // Files are there, only not shown, so the sentence for an empty folder would be untrue.
  EXPECT_EQ(reply.body.find("No paperwork has been kept here yet."), std::string::npos);
}

}  // namespace

namespace {

// The traffic page of the fixture railroad's thirteen car status files: the charts with a value
// for every session, the tables with the same numbers, the advice, and nothing from elsewhere.
TEST(crew_pages, the_traffic_page_shows_the_history) {
  std::shared_ptr<const traffic_view> view =
      traffic_read(std::string(CREW_TESTDATA) + "/railroad", "fixture");
  // Stops with the reader's own words when the fixture cannot be read, before the counts below
  // fail one by one.
  ASSERT_TRUE(view->error.empty()) << view->error;
  ASSERT_EQ(view->history.sessions.size(), 13u);
  crew_reply reply;
  traffic_page(*view, reply);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.etag, view->etag);
  const std::string& html = reply.body;
  EXPECT_EQ(count_of(html, "<svg class=\"chart\""), 2u);
  // One bar for each of the thirteen sessions.
  EXPECT_EQ(count_of(html, "<rect class=\"bar\""), 13u);
  EXPECT_EQ(count_of(html, "<svg class=\"spark\""), 27u);
  EXPECT_NE(html.find("<title>CRVNTA.13: 22 cars, 26 %</title>"), std::string::npos);
  // The same 22 cars and 26 % as in the bar's title above, so chart and table cannot drift apart
  // unnoticed.
  EXPECT_NE(html.find("<tr><th scope=\"row\">13<small class=\"date\">06-15-2026</small></th>"
                      "<td>22<small>26 %</small></td><td>13</td><td>53</td><td>2</td><td>4</td>"
                      "</tr>"),
            std::string::npos);
  EXPECT_NE(html.find("Set the return bias (option 6) to <strong>-20</strong> and run "
                      "<strong>10</strong> sessions"),
            std::string::npos);
  EXPECT_NE(html.find("<th scope=\"row\">HPO<small>HOLLIS PROPANE</small></th><td>0 of 1</td>"),
            std::string::npos);
  // Both searches give a first place, so an http address standing before the first chart would
  // make them differ.
  EXPECT_EQ(html.find("http:"), html.find("http://www.w3.org/2000/svg"))
      << "the only address is the SVG namespace";
  EXPECT_EQ(html.find("style="), std::string::npos) << "no inline style under the CSP";

  std::shared_ptr<const traffic_view> none = traffic_read(std::string(CREW_TESTDATA), "none");
  // The reply is used again, and `html` refers to its body, so from here on `html` no longer holds
  // the first page.
  traffic_page(*none, reply);
  EXPECT_NE(reply.body.find("No history to show: there is no RLRDNAME.DAT here"),
            std::string::npos);
  railroad_history missing;
  missing.railroad_name = "TAMARACK VALLEY & NORTHERN RR";
  missing.ended_by = "CRVNTA.5 is missing";
  traffic_page(traffic_view{missing, history_advice(missing, 70, 3), "", "\"x\""}, reply);
  EXPECT_NE(reply.body.find("No history to show: CRVNTA.5 is missing."), std::string::npos);
}

}  // namespace

namespace {

// Years of sessions: the first page lists the twenty after the newest, each page after it the
// next twenty, with links to the pages beside it; no session is left out.
TEST(crew_pages, the_index_pages_through_every_earlier_session) {
  catalogue pages;
  pages.etag = "\"7\"";
  // Pushed from the newest down, the order in which paperwork_read leaves the sessions.
  for (int number = 45; number >= 1; --number) {
    session s;
    s.number = number;
    pages.sessions.push_back(s);
  }
  // Session 45 is the newest and stands outside the list. The other 44 fill pages of 20, 20 and 4:
  // 44 to 25, 24 to 5, 4 to 1. A null address means that the page must not have that link.
  struct {
    const char* path;
    int first, last;  // the sessions listed, newest first
    const char* later;
    const char* earlier;
  } cases[] = {
      {"/", 44, 25, nullptr, "/earlier/2"},
      {"/earlier/2", 24, 5, "/", "/earlier/3"},
      {"/earlier/3", 4, 1, "/earlier/2", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    crew_reply reply;
    crew_page(pages, c.path, reply);
    ASSERT_EQ(reply.status, 200);
    const std::string& html = reply.body;
    const size_t list = html.find("<ul class=\"earlier\">");
    ASSERT_NE(list, std::string::npos);
    size_t at = list;
    for (int number = c.first; number >= c.last; --number) {
      // The quote after the number in the address keeps session 4 from matching session 44. The
      // end is left open, as a date may follow.
      const std::string item = "<li><a href=\"/session/" + std::to_string(number) + "\">Session " +
                               std::to_string(number);
      const size_t next = html.find(item, at);
      ASSERT_NE(next, std::string::npos) << "session " << number;
      at = next;
    }
    // The loop shows that the expected sessions are there in order; the count shows that there are
    // no others, on the first page 44 - 25 + 1 = 20.
    EXPECT_EQ(count_of(html, "<li><a href=\"/session/"), static_cast<size_t>(c.first - c.last + 1));
    EXPECT_EQ(html.find("Later sessions") != std::string::npos, c.later != nullptr);
    if (c.later) {
      EXPECT_NE(html.find("<a href=\"" + std::string(c.later) + "\">Later"), std::string::npos);
    }
    // The closing tag tells the link from the heading of the same words.
    EXPECT_EQ(html.find(">Earlier sessions</a>") != std::string::npos, c.earlier != nullptr);
    if (c.earlier) {
      EXPECT_NE(html.find("<a href=\"" + std::string(c.earlier) + "\">Earlier"), std::string::npos);
    }
  }
  // The first page has only the address "/", so 1 is refused; 4 lies past the last page, and a
  // number may be neither absent nor start with a zero.
  for (const char* path : {"/earlier/1", "/earlier/4", "/earlier/", "/earlier/02"}) {
    crew_reply reply;
    crew_page(pages, path, reply);
    EXPECT_EQ(reply.status, 404) << path;
  }
}

}  // namespace
