// The kept paperwork read from its records (the JSON beside each text copy) and the pages made
// from them: each train's work under its stations, the switchlist and the wheeler lists by
// train and by station, the lines as printed, ticks that belong to the car. The fixture is a
// session crvnta kept on the sample railroad (testdata/records).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "crew/crew_testing.h"
#include "crew/pages.h"
#include "crew/paperwork.h"
#include "crew/reports.h"
#include "paperwork/paperwork_json.h"

namespace {

const std::string records_folder = std::string(CREW_TESTDATA) + "/records/PAPERWORK";

std::string records_file(const std::string& name) {
  return read_bytes(records_folder + "/" + name);
}

crew_reply page_of(const catalogue& pages, const std::string& path) {
  crew_reply reply;
  crew_page(pages, path, reply);
  return reply;
}

// The texts of the elements of `html` matching `pattern` (its first group), in order.
std::vector<std::string> found(const std::string& html, const std::string& pattern) {
  std::vector<std::string> texts;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
       ++it)
    texts.push_back((*it)[1].str());
  return texts;
}

TEST(records_read, every_list_of_the_session_comes_from_its_records) {
  const catalogue pages = paperwork_read(records_folder);
  EXPECT_TRUE(pages.left_out.empty());
  ASSERT_EQ(pages.sessions.size(), 1u);
  const session& s = pages.sessions[0];
  EXPECT_EQ(s.railroad_name, "TAMARACK VALLEY & NORTHERN RR");
  EXPECT_EQ(s.date, "12-21-2026");
  ASSERT_EQ(s.lists.size(), 4u);
  for (const kept_list& list : s.lists) {
    ASSERT_TRUE(list.records) << list.file_name;
    EXPECT_EQ(list.file_name.substr(list.file_name.size() - 5), ".json");
    // The lines as printed are those the text copy gives the reader of older sessions, role
    // for role.
    kept_list text;
    const std::string name = list.file_name.substr(0, list.file_name.size() - 5) + ".TXT";
    ASSERT_TRUE(paperwork_parse(records_file(name), text)) << name;
    ASSERT_EQ(list.lines.size(), text.lines.size()) << name;
    for (size_t i = 0; i < text.lines.size(); ++i) {
      EXPECT_EQ(list.lines[i].text, text.lines[i].text) << name << " line " << i;
      EXPECT_EQ(list.lines[i].role, text.lines[i].role) << name << " line " << i;
    }
    ASSERT_EQ(list.trains.size(), text.trains.size());
    for (size_t t = 0; t < text.trains.size(); ++t) {
      EXPECT_EQ(list.trains[t].code, text.trains[t].code);
      EXPECT_EQ(list.trains[t].setouts, text.trains[t].setouts) << list.trains[t].code;
      EXPECT_EQ(list.trains[t].pickups, text.trains[t].pickups) << list.trains[t].code;
      EXPECT_EQ(list.trains[t].lines.size(), text.trains[t].lines.size());
    }
  }
  // Every train has its name, the inbound interchange too, which no switchlist names.
  const kept_list* wheelers = s.find(list_kind::wheelers);
  ASSERT_NE(wheelers, nullptr);
  ASSERT_EQ(wheelers->trains.size(), 9u);
  EXPECT_EQ(wheelers->trains[5].code, "CWXI");
  EXPECT_EQ(wheelers->trains[5].name, "C&W INTERCHANGE INBOUND");
  EXPECT_EQ(wheelers->trains[5].part, 5);
  for (const train_list& train : wheelers->trains) EXPECT_FALSE(train.name.empty()) << train.code;
}

TEST(records_read, a_prints_records_stand_over_its_text_and_broken_records_leave_the_text) {
  scratch_folder folder;
  const std::string kept = folder.path + "/PAPERWORK";
  std::filesystem::create_directory(kept);
  // Copy 1 of the wheeler lists with both files, the text written last; copy 2 as text alone
  // (its records never written); the switchlist's records broken; the car status list's
  // records alone.
  write_bytes(kept + "/WHEELERS-2.json", records_file("WHEELERS-2.json"));
  write_bytes(kept + "/WHEELERS-2.TXT", records_file("WHEELERS-2.TXT"));
  write_bytes(kept + "/SWITCHLIST-2.TXT", records_file("SWITCHLIST-2.TXT"));
  write_bytes(kept + "/SWITCHLIST-2.json", "{\"format\": \"crvnta-paperwork\", \"version\": 7}");
  write_bytes(kept + "/CARSTATUS-2.json", records_file("CARSTATUS-2.json"));
  catalogue pages = paperwork_read(kept);
  ASSERT_EQ(pages.sessions.size(), 1u);
  const session& s = pages.sessions[0];
  EXPECT_EQ(s.find(list_kind::wheelers)->file_name, "WHEELERS-2.json");
  EXPECT_EQ(s.find(list_kind::switchlist)->file_name, "SWITCHLIST-2.TXT");
  EXPECT_FALSE(s.find(list_kind::switchlist)->records);
  EXPECT_EQ(s.find(list_kind::car_status)->file_name, "CARSTATUS-2.json");
  ASSERT_EQ(pages.left_out.size(), 1u);
  EXPECT_EQ(pages.left_out[0].file_name, "SWITCHLIST-2.json");
  EXPECT_EQ(pages.left_out[0].why,
            "its records cannot be read: version 7 is newer than the version this program "
            "reads (1)");
  EXPECT_NE(page_of(pages, "/").body.find("SWITCHLIST-2.json: its records cannot be read"),
            std::string::npos);

  write_bytes(kept + "/WHEELERS-2-2.TXT", records_file("WHEELERS-2.TXT"));
  pages = paperwork_read(kept);
  EXPECT_EQ(pages.sessions[0].find(list_kind::wheelers)->file_name, "WHEELERS-2-2.TXT");
}

TEST(records_pages, a_trains_page_shows_its_cars_under_its_stations_in_the_files_order) {
  const catalogue pages = paperwork_read(records_folder);
  const crew_reply reply = page_of(pages, "/session/2/train/1");
  ASSERT_EQ(reply.status, 200);
  const std::string& html = reply.body;
  EXPECT_NE(html.find("<h1>EAST \xC2\xB7 EASTBOUND WAY FREIGHT</h1>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"/session/2/train/1/printed\">as printed</a>"), std::string::npos);
  EXPECT_EQ(found(html, "<h2 class=\"station-name\">([^<]*)</h2>"),
            (std::vector<std::string>{"HOLLIS", "BIRCHFL"}));
  EXPECT_NE(html.find("<button type=\"button\" class=\"reverse\" data-train=\"EAST\" "
                      "aria-controls=\"stations-0\" aria-pressed=\"false\" hidden>"),
            std::string::npos);
  // Each car once, as a card of its parts, under its work; the waybill where it has one.
  EXPECT_EQ(found(html, "<span class=\"part ident\">([^<]*)</span>"),
            (std::vector<std::string>{"BOXCAR TVN 10032", "COVHOP CWR 42036", "REEFER TVRX 2562"}))
      << html;
  EXPECT_NE(html.find("<h3 class=\"work\">Set out</h3>\n<label class=\"card\"><input "
                      "type=\"checkbox\" class=\"tick\" data-tick=\"session 2 12-21-2026 car TVN "
                      "10032\" data-car=\"TVN 10032\"><span class=\"part ident\">BOXCAR TVN "
                      "10032</span>"),
            std::string::npos)
      << html;
  EXPECT_EQ(found(html, "<span class=\"part customer\">([^<]*)</span>").size(), 3u);
  EXPECT_EQ(html.find("class=\"line"), std::string::npos);  // no printed lines here

  // A train at one station has no order to turn.
  EXPECT_EQ(page_of(pages, "/session/2/train/4").body.find("class=\"reverse\""), std::string::npos);
}

TEST(records_pages, the_work_of_every_car_reads_as_its_records_say) {
  // Each kind of move as a card: the load or "empty", the customer where the work is done with
  // the direction, the waybill.
  const catalogue pages = paperwork_read(records_folder);
  const std::string html = page_of(pages, "/session/2/wheelers").body;
  struct {
    const char* car;
    const char* lading;
    const char* customer;
    const char* waybill;
  } cards[] = {
      {"BOX50 HRTX 7039", "AUTO PARTS", "from XAP LAKESHORE AUTO", "WB# 75"},
      {"BOXCAR TVN 10078", "empty", "from XNP METRO NEWSPAPERS", ""},
      {"BOX50 TVN 15003", "PAPERBOARD", "to XAP LAKESHORE AUTO", "WB# 5"},
  };
  for (const auto& card : cards) {
    const size_t at = html.find(std::string("<span class=\"part ident\">") + card.car + "<");
    ASSERT_NE(at, std::string::npos) << card.car;
    const std::string rest = html.substr(at, html.find("</label>", at) - at);
    EXPECT_NE(rest.find(std::string("<span class=\"part lading\">") + card.lading + "</span>"),
              std::string::npos)
        << rest;
    EXPECT_NE(rest.find(std::string("<span class=\"part customer\">") + card.customer + "</span>"),
              std::string::npos)
        << rest;
    EXPECT_EQ(rest.find("part waybill") != std::string::npos, *card.waybill != '\0') << rest;
    if (*card.waybill) {
      EXPECT_NE(rest.find(card.waybill), std::string::npos) << rest;
    }
  }
}

TEST(records_pages, the_switchlist_and_wheeler_lists_go_by_train_and_station) {
  const catalogue pages = paperwork_read(records_folder);
  const std::string switchlist = page_of(pages, "/session/2/switchlist").body;
  // Every train the switchlist prints (the inbound interchange is never on it), each with its
  // stations.
  EXPECT_EQ(found(switchlist, "<h2 class=\"train-name\">([^<]*)</h2>"),
            (std::vector<std::string>{
                "EAST \xC2\xB7 EASTBOUND WAY FREIGHT", "WEST \xC2\xB7 WESTBOUND WAY FREIGHT",
                "MILL \xC2\xB7 BIRCH FALLS MILL TURN", "HARB \xC2\xB7 PORT ARDEN HARBOR JOB",
                "CWXO \xC2\xB7 C&amp;W INTERCHANGE OUTBOUND", "RIDG \xC2\xB7 KETTLE RIDGE BRANCH",
                "QRRY \xC2\xB7 STONE GAP QUARRY TURN", "TOWN \xC2\xB7 TAMARACK TOWN SWITCHER"}));
  EXPECT_NE(switchlist.find("<h2 class=\"station-name\">VIA C&amp;W</h2>\n<h3 "
                            "class=\"work\">Interchange</h3>"),
            std::string::npos);
  EXPECT_EQ(found(switchlist, "Pick up").size(), 0u);  // the switchlist sets out only
  EXPECT_NE(switchlist.find("<a href=\"/session/2/switchlist/printed\">as printed</a>"),
            std::string::npos);
  // The wheeler lists: every train, each heading leading to the train's own page.
  const std::string wheelers = page_of(pages, "/session/2/wheelers").body;
  EXPECT_NE(wheelers.find("<h2 class=\"train-name\"><a href=\"/session/2/train/6\">CWXI \xC2\xB7 "
                          "C&amp;W INTERCHANGE INBOUND</a></h2>"),
            std::string::npos);
  EXPECT_EQ(found(wheelers, "<h2 class=\"train-name\">(<a )").size(), 9u);
}

TEST(records_pages, a_tick_belongs_to_the_car_on_every_page_of_its_session) {
  const catalogue pages = paperwork_read(records_folder);
  const std::string tick = "data-tick=\"session 2 12-21-2026 car TVN 10032\"";
  for (const char* path :
       {"/session/2/train/1", "/session/2/train/1/printed", "/session/2/switchlist",
        "/session/2/switchlist/printed", "/session/2/wheelers", "/session/2/wheelers/printed"}) {
    const std::string html = page_of(pages, path).body;
    EXPECT_EQ(found(html, "(" + tick + ")").size(), 1u) << path;
  }
  // Every box of the session names a car, and no car twice on a page.
  const std::string wheelers = page_of(pages, "/session/2/wheelers").body;
  std::vector<std::string> ticks = found(wheelers, "data-tick=\"([^\"]*)\"");
  EXPECT_EQ(ticks.size(), 57u);
  std::sort(ticks.begin(), ticks.end());
  EXPECT_EQ(std::adjacent_find(ticks.begin(), ticks.end()), ticks.end());
}

TEST(records_pages, the_lines_as_printed_are_those_of_the_text_copy) {
  const catalogue pages = paperwork_read(records_folder);
  const std::string html = page_of(pages, "/session/2/train/1/printed").body;
  EXPECT_NE(html.find("<main class=\"list\">"), std::string::npos);
  const std::string text = records_file("WHEELERS-2.TXT");
  const size_t start = text.find("TAMARACK VALLEY & NORTHERN RR\r\nEAST WHEELER LIST #2");
  const size_t end = text.find(std::string(78, '-'), start);
  ASSERT_NE(start, std::string::npos);
  size_t position = 0;
  for (size_t at = start; at < end;) {
    const size_t line_end = text.find("\r\n", at);
    std::string line = text.substr(at, line_end - at);
    at = line_end + 2;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    const size_t shown = html.find(html_text(line), position);
    EXPECT_NE(shown, std::string::npos) << line;
    if (shown != std::string::npos) position = shown;
  }
}

TEST(records_pages, texts_of_the_records_are_escaped) {
  scratch_folder folder;
  paperwork_document document;
  std::string error;
  ASSERT_TRUE(paperwork_from_json(records_file("WHEELERS-2.json"), document, error)) << error;
  for (paperwork_line& line : document.parts[0].lines) {
    if (line.car && line.car->load) line.car->commodity = "<script>x</script>";
    if (line.car && line.car->to) line.car->to->station = "\"><b>";
  }
  write_bytes(folder.path + "/WHEELERS-2.json", paperwork_to_json(document));
  const std::string html = page_of(paperwork_read(folder.path), "/session/2/train/1").body;
  EXPECT_EQ(html.find("<script>x"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("<h2 class=\"station-name\">&quot;&gt;&lt;b&gt;</h2>"), std::string::npos);
}

}  // namespace

namespace {

// The fixture's session kept as session `number`, its files dated `seconds`: the text fixture
// (kept before the records) or the records fixture with its text copies.
void keep_as_session(const std::string& from, const std::string& kept, int number, time_t seconds) {
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    std::string name = entry.path().filename().string();
    std::string bytes = read_bytes(entry.path().string());
    const std::string n = std::to_string(number);
    for (const auto& [was, now] : std::vector<std::pair<std::string, std::string>>{
             {"#2", "#" + n},
             {"CRVNTA.2", "CRVNTA." + n},
             {"\"number\": \"2\"", "\"number\": \"" + n + "\""}}) {
      for (size_t at = bytes.find(was); at != std::string::npos;
           at = bytes.find(was, at + now.size()))
        bytes.replace(at, was.size(), now);
    }
    name.replace(name.find("-2"), 2, "-" + n);
    write_bytes(kept + "/" + name, bytes);
    std::filesystem::last_write_time(
        kept + "/" + name,
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(100000 - seconds));
  }
}

// Years of sessions are kept in brief, all but the newest: each page of an earlier one, read
// whole again when it is asked for, is the page a reading of everything whole gives.
TEST(records_read, every_page_of_a_session_kept_in_brief_is_the_page_of_the_session_whole) {
  scratch_folder folder;
  const std::string kept = folder.path + "/PAPERWORK";
  std::filesystem::create_directory(kept);
  const std::string text_folder = std::string(CREW_TESTDATA) + "/railroad/PAPERWORK";
  // More sessions than are kept whole once read: the earliest ones are read again.
  for (int number = 1; number <= 9; ++number)
    keep_as_session(number <= 3 ? text_folder : records_folder, kept, number, number * 1000);
  const catalogue whole = paperwork_read(kept);
  paperwork_memo memo;
  const catalogue brief = paperwork_read(kept, &memo);
  ASSERT_EQ(brief.sessions.size(), 9u);
  EXPECT_TRUE(brief.sessions[0].whole);  // the newest
  for (size_t i = 1; i < brief.sessions.size(); ++i) {
    EXPECT_FALSE(brief.sessions[i].whole);
    EXPECT_TRUE(brief.sessions[i].find(list_kind::wheelers)->lines.empty());
  }
  EXPECT_EQ(brief.etag, whole.etag);

  std::vector<std::string> paths = {"/"};
  for (int number = 1; number <= 9; ++number) {
    const std::string s = "/session/" + std::to_string(number);
    for (const char* what :
         {"", "/switchlist", "/wheelers", "/carstatus", "/customers", "/train/1", "/train/6",
          "/train/9", "/train/10", "/switchlist/printed", "/wheelers/printed", "/train/1/printed"})
      paths.push_back(s + what);
  }
  // Twice: read again, then as kept.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      const crew_reply from_whole = page_of(whole, path), from_brief = page_of(brief, path);
      EXPECT_EQ(from_brief.status, from_whole.status);
      EXPECT_EQ(from_brief.body, from_whole.body);
    }
  }
  const std::shared_ptr<const session> again = brief.whole(brief.sessions[8]);
  EXPECT_TRUE(again->whole);
  EXPECT_EQ(brief.whole(brief.sessions[8]), again);  // kept, not read a third time
  EXPECT_EQ(report_targets_of(*again).cars, report_targets_of(whole.sessions[8]).cars);

  // A file gone since the reading: its list shows no lines until the next reading puts the
  // catalogue without it in place; the session's other lists are as they were.
  std::filesystem::remove(kept + "/WHEELERS-4.json");
  std::filesystem::remove(kept + "/WHEELERS-4.TXT");
  paperwork_read(kept, &memo);  // session 4 as it is now takes the place of the one kept whole
  EXPECT_EQ(page_of(brief, "/session/4/train/1").status, 404);
  const crew_reply wheelers = page_of(brief, "/session/4/wheelers");
  EXPECT_EQ(wheelers.status, 200);
  EXPECT_EQ(wheelers.body.find("BOXCAR"), std::string::npos);
  EXPECT_NE(page_of(whole, "/session/4/wheelers").body.find("BOXCAR"), std::string::npos);
  EXPECT_EQ(page_of(brief, "/session/4/switchlist").body,
            page_of(whole, "/session/4/switchlist").body);
}

}  // namespace
