// The write side's answers, without a socket: the checks every report passes, what a kept one
// changes in the journal and in the state the pages poll.
#include "crew/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "crew/crew_testing.h"

namespace {

using json = nlohmann::json;

// Gives each test its own scratch railroad with the fixture paperwork, a running write side, and
// the key and token a phone would hold. The helpers build a good request that a test then spoils
// in one place. The catalogue is handed over with every call, so a test can replace the pages
// without a restart.
class ReportsTest : public ::testing::Test {
 public:
  void SetUp() override {
    copy_fixture_paperwork(railroad.path);
    pages = paperwork_read(railroad.path + "/PAPERWORK");
    std::string error;
    reports = crew_reports_start(railroad.path, settings, error);
    ASSERT_NE(reports, nullptr) << error;
    // Drops the five characters of "/key/" and leaves the bare key. It has to be set before the
    // token is asked for, because state() sends it in the cookie and a phone without the key gets
    // no token.
    key = crew_reports_key_address(*reports).substr(5);
    token = state(true)["token"].get<std::string>();
  }
  // Stops whichever write side the pointer holds at the end, so a test that starts another must
  // stop the first one itself.
  void TearDown() override { crew_reports_stop(reports); }

  // A request as a phone with the key sends it from the pages.
  crew_request request(const std::string& method, const std::string& path) {
    crew_request r;
    r.method = method;
    r.path = path;
    r.host = "192.168.1.20:8080";
    r.origin = "http://192.168.1.20:8080";
    // Another cookie stands in front, so the key has to be found by its name among several.
    r.cookie = "theme=dark; " + std::string(crew_key_cookie) + "=" + key;
    r.content_type = "application/json";
    r.client = "192.168.1.31";
    r.now_ms = now_ms += 1000;  // well within the rate, unless a test says otherwise
    return r;
  }
  crew_request post(const json& body) {
    crew_request r = request("POST", crew_report_address);
    r.body = body.dump();
    return r;
  }
  // Builds the body for any kind of report. An empty car leaves the field out, as a train report
  // needs; the finding, train or state is added by the test.
  json report(const std::string& kind, const std::string& car = "TVN 10032") {
    json body = {{"session", 2}, {"token", token}, {"phone", "Anna"}, {"report", kind}};
    if (!car.empty()) body["car"] = car;
    return body;
  }
  // For the write side's own addresses only: it expects the request to be taken. Tests of
  // addresses left to the read-only pages, or with a customer list, call crew_reports_answer
  // directly.
  crew_reply answer(const crew_request& r) {
    crew_reply reply;
    EXPECT_TRUE(crew_reports_answer(*reports, pages, r, reply)) << r.path;
    return reply;
  }
  // Reads session 2's state. A token is in the answer only when it is asked for with "new", so
  // with_token is off by default even for a phone that has the key.
  json state(bool with_token = false, bool with_key = true) {
    crew_request r = request("GET", "/session/2/reports.json");
    if (with_token) r.query_token = "new";
    if (!with_key) r.cookie.clear();
    crew_reply reply = answer(r);
    EXPECT_EQ(reply.status, 200);
    return json::parse(reply.body);
  }
  // Gives the raw bytes of session 2's journal, which are empty as long as no report has been
  // kept.
  std::string journal() const { return read_bytes(railroad.path + "/CREW/JOURNAL-2"); }

  scratch_folder railroad;
  crew_reports_settings settings;
  catalogue pages;
  crew_reports* reports = nullptr;
  std::string key, token;
  // The clock of the requests: request() moves it on by a second each time, which at five reports
  // a second makes room for more than the one report sent.
  int64_t now_ms = 0;
};

TEST_F(ReportsTest, EveryRequestThatIsNotAGoodReportIsRefusedAndTheJournalUnchanged) {
  // One way to spoil a good tick, with the status and the exact message expected. The change is a
  // plain function pointer, so the lambdas capture nothing and get the key and token through the
  // fixture passed to them.
  struct refused {
    const char* what;
    int status;
    const char* error;
    void (*change)(crew_request&, ReportsTest&);
  } cases[] = {
      {"no key", 403,
       "This phone has not been given the crew's key: scan the code crvnta-crew shows.",
       [](crew_request& r, ReportsTest&) { r.cookie = "theme=dark"; }},
      {"another key", 403,
       "This phone has not been given the crew's key: scan the code crvnta-crew shows.",
       [](crew_request& r, ReportsTest& t) {
         // Keeps the first 31 of the key's 32 digits and changes the last: a final '0' becomes
         // '1', anything else becomes '0'. The key is thus wrong whatever its random value, and by
         // a single digit.
         r.cookie = std::string(crew_key_cookie) + "=" + t.key.substr(0, 31) +
                    (t.key[31] == '0' ? "1" : "0");
       }},
      {"another origin", 403, "A report must come from these pages.",
       [](crew_request& r, ReportsTest&) { r.origin = "http://evil.example"; }},
      {"no origin", 403, "A report must come from these pages.",
       [](crew_request& r, ReportsTest&) { r.origin.clear(); }},
      {"a token never given", 403, "This page is out of date: reload it, then report again.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("tick");
         body["token"] = "0123456789abcdef0123456789abcdef";
         r.body = body.dump();
       }},
      {"no token", 403, "This page is out of date: reload it, then report again.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("tick");
         body.erase("token");
         r.body = body.dump();
       }},
      {"a token of another session", 403, "This page is out of date: reload it, then report again.",
       [](crew_request& r, ReportsTest& t) {
         // The token was given for session 2, so it does not vouch for a report on session 1.
         json body = t.report("tick");
         body["session"] = 1;
         r.body = body.dump();
       }},
      {"too long", 400, "A report is at most 512 bytes, sent with its length.",
       [](crew_request& r, ReportsTest&) { r.body_too_long = true; }},
      {"not JSON", 400, "The report is not understood: it is no JSON object.",
       [](crew_request& r, ReportsTest&) { r.body = "{\"report\": \"tick\""; }},
      {"a JSON list", 400, "The report is not understood: it is no JSON object.",
       [](crew_request& r, ReportsTest&) { r.body = "[1,2]"; }},
      {"a form", 400, "A report is JSON (application/json).",
       [](crew_request& r, ReportsTest&) { r.content_type = "application/x-www-form-urlencoded"; }},
      {"fields of other types", 400, "The report is not understood: \"\" is no kind of report.",
       [](crew_request& r, ReportsTest& t) {
         // Written as text, because report() cannot give a field the wrong type. The number 5 is
         // read as an empty kind, hence the empty quotes in the message, and the kind is refused
         // before the car is looked at.
         r.body = "{\"session\":2,\"token\":\"" + t.token +
                  "\",\"phone\":\"Anna\",\"report\":5,\"car\":{}}";
       }},
      {"a token of another type", 403, "This page is out of date: reload it, then report again.",
       [](crew_request& r, ReportsTest&) {
         // A token that is no string counts as none, and it is refused before the phone's name,
         // which is also of the wrong type.
         r.body = "{\"session\":2,\"token\":7,\"phone\":[],\"report\":\"tick\"}";
       }},
      {"no kind", 400, "The report is not understood: \"\" is no kind of report.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("tick");
         body.erase("report");
         r.body = body.dump();
       }},
      {"no phone name", 400, "The report is not understood: the phone has no name yet.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("tick");
         body["phone"] = "";
         r.body = body.dump();
       }},
      {"a phone name with a line end", 400,
       "The report is not understood: the phone's name is longer than 24 characters or holds "
       "what is no text.",
       [](crew_request& r, ReportsTest& t) {
         // The name has only 12 characters, well below the limit of 24, so it is the line end that
         // gets it refused. What follows looks like a record, and the journal holds one record to
         // a line.
         json body = t.report("tick");
         body["phone"] = "Anna\n{\"n\":9}";
         r.body = body.dump();
       }},
      {"a car of no list", 400,
       "The report is not understood: no car \"TVN 99999\" is in this session's paperwork.",
       [](crew_request& r, ReportsTest& t) { r.body = t.report("tick", "TVN 99999").dump(); }},
      {"found at no customer", 400,
       "The report is not understood: no customer \"XYZ\" is on this railroad.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("floor");
         body["finding"] = "found-at";
         body["at"] = "XYZ";
         r.body = body.dump();
       }},
      {"found at the RIP track", 400,
       "The report is not understood: no customer \"RIP\" is on this railroad.",
       [](crew_request& r, ReportsTest& t) {
         // The RIP track is a place where cars stand but no customer, so it gets the same answer
         // as an unknown code.
         json body = t.report("floor");
         body["finding"] = "found-at";
         body["at"] = "RIP";
         r.body = body.dump();
       }},
      {"no such finding", 400, "The report is not understood: \"lost\" is no finding.",
       [](crew_request& r, ReportsTest& t) {
         json body = t.report("floor");
         body["finding"] = "lost";
         r.body = body.dump();
       }},
      {"a train of no list", 400,
       "The report is not understood: no train \"NONE\" runs in this session.",
       [](crew_request& r, ReportsTest& t) {
         // The state is a valid one and no car is named, so the train's code is the only thing
         // wrong.
         json body = t.report("train", "");
         body["train"] = "NONE";
         body["state"] = "done";
         r.body = body.dump();
       }},
  };
  for (const refused& c : cases) {
    // Every case starts from a fresh report that would be kept, so the refusal can only come from
    // the one change.
    crew_request r = post(report("tick"));
    c.change(r, *this);
    crew_reply reply = answer(r);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.content_type, "application/json") << c.what;
    json body = json::parse(reply.body, nullptr, false);
    EXPECT_EQ(body.value("error", ""), c.error) << c.what;
    // The default is true, so an answer that leaves "kept" out fails here too.
    EXPECT_EQ(body.value("kept", true), false) << c.what;
    EXPECT_EQ(journal(), "") << c.what;  // not even made
  }
  // The report address is the write side's for a GET as well: it answers 405 and does not leave
  // the request to the read-only pages.
  crew_reply reply = answer(request("GET", crew_report_address));
  EXPECT_EQ(reply.status, 405);
  EXPECT_EQ(journal(), "");
}

TEST_F(ReportsTest, AKeptReportIsInTheJournalBeforeTheAnswerAndShowsOnEveryPhone) {
  crew_reply reply = answer(post(report("tick")));
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(json::parse(reply.body)["kept"], true);
  std::string after_tick = journal();
  // Only the end of the record is compared, so whatever fields stand before the phone do not
  // matter. The line end is part of the text, which shows that the record was written whole.
  EXPECT_NE(after_tick.find("\"phone\":\"Anna\",\"report\":\"tick\",\"car\":\"TVN 10032\"}\n"),
            std::string::npos);
  EXPECT_EQ(after_tick.find(key), std::string::npos);  // the key is never in the journal

  json floor = report("floor", "CWR 4087");
  floor["finding"] = "found-at";
  floor["at"] = "MBS";
  // A second name, so that "by" can be seen to follow the report and not the phone that reads the
  // state.
  floor["phone"] = "Bert";
  ASSERT_EQ(answer(post(floor)).status, 200);
  json train = report("train", "");
  train["train"] = "EAST";
  train["state"] = "done";
  ASSERT_EQ(answer(post(train)).status, 200);

  // A phone without the key reads the same state, with no token to report with.
  for (bool with_key : {true, false}) {
    json shown = state(false, with_key);
    EXPECT_EQ(shown["reporter"], with_key);
    EXPECT_FALSE(shown.contains("token"));
    // The version has risen by one with each kept report: the tick, the floor report and the train
    // make three.
    EXPECT_EQ(shown["version"], 3);
    EXPECT_EQ(shown["ticks"]["TVN 10032"]["by"], "Anna");
    ASSERT_EQ(shown["floor"].size(), 1u);
    EXPECT_EQ(shown["floor"][0]["car"], "CWR 4087");
    EXPECT_EQ(shown["floor"][0]["finding"], "found-at");
    EXPECT_EQ(shown["floor"][0]["at"], "MBS");
    EXPECT_EQ(shown["floor"][0]["by"], "Bert");
    EXPECT_EQ(shown["trains"][0]["train"], "EAST");
    EXPECT_EQ(shown["trains"][0]["state"], "done");
    EXPECT_EQ(shown["trains"][0]["cars"], 5);
    EXPECT_EQ(shown["trains"][0]["ticked"], 1);  // TVN 10032 is on EAST's list
    // No report named the second train, and it is shown as not started rather than left out.
    EXPECT_EQ(shown["trains"][1]["state"], "not-started");
  }

  // An untick and a cleared report take the tick and the report back.
  ASSERT_EQ(answer(post(report("untick"))).status, 200);
  // The finding "none" clears what was reported for this car. The customer is taken out as well,
  // since a cleared car is found nowhere.
  floor["finding"] = "none";
  floor.erase("at");
  ASSERT_EQ(answer(post(floor)).status, 200);
  json shown = state();
  EXPECT_TRUE(shown["ticks"].empty());
  EXPECT_TRUE(shown["floor"].empty());

  // A second server on the same folder reads the same state back from the journal.
  std::string error;
  // The first write side is still running, and what it holds in memory is not shared, so the
  // second can know the state from the journal file alone.
  crew_reports* again = crew_reports_start(railroad.path, settings, error);
  crew_request r = request("GET", "/session/2/reports.json");
  // The cookie carries the first write side's key, and the second made its own at its start.
  // Reading the state needs no key.
  r.cookie.clear();
  crew_reply read_again;
  ASSERT_TRUE(crew_reports_answer(*again, pages, r, read_again));
  json reread = json::parse(read_again.body);
  // The three reports from before plus the untick and the cleared one. Taking something back adds
  // a record; it does not remove the earlier ones.
  EXPECT_EQ(reread["version"], 5);
  EXPECT_EQ(reread["trains"][0]["state"], "done");
  crew_reports_stop(again);
}

TEST_F(ReportsTest, TheKeyAddressGivesTheCookieOnlyForTheRightKey) {
  crew_reply reply = answer(request("GET", "/key/" + key));
  EXPECT_EQ(reply.status, 303);
  std::map<std::string, std::string> headers(reply.headers.begin(), reply.headers.end());
  EXPECT_EQ(headers["Location"], "/");
  // The cookie lasts 86400 seconds, one day. HttpOnly hides it from the scripts of the pages, and
  // SameSite=Strict keeps browsers from sending it with requests that other sites start.
  EXPECT_EQ(headers["Set-Cookie"],
            "crew-key=" + key + "; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict");
  // The answer holds the key in its cookie, so no cache may keep it.
  EXPECT_EQ(headers["Cache-Control"], "no-store");

  // Another key: its first digit changed (whatever it was), one digit more, none.
  const std::string other = std::string(1, key[0] == '0' ? '1' : '0') + key.substr(1);
  // The longer key would pass a comparison of the first 32 digits only, and the empty one a
  // comparison over the length of what was given.
  for (const std::string& wrong : {other, key + "0", std::string()}) {
    reply = answer(request("GET", "/key/" + wrong));
    EXPECT_EQ(reply.status, 403);
    for (const auto& header : reply.headers) EXPECT_NE(header.first, "Set-Cookie");
    EXPECT_EQ(reply.body.find(key), std::string::npos);
  }
  // The change of the last digit in the refusal cases relies on this length: it reads the digit at
  // index 31.
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(ReportsTest, ReportsOverTheRateOfOneAddressAreRefused) {
  int kept = 0, refused = 0;
  // The time is held fixed by hand, because request() would move it on by a second for each report
  // and the limit would never be reached.
  const int64_t at = now_ms;
  for (int i = 0; i < 40; ++i) {
    crew_request r = post(report(i % 2 ? "untick" : "tick"));
    r.now_ms = at;  // all at once
    crew_reply reply = answer(r);
    if (reply.status == 200) ++kept;
    if (reply.status == 429) {
      ++refused;
      EXPECT_EQ(json::parse(reply.body)["error"],
                "Too many reports from this address: wait a moment and send it again.");
    }
  }
  // With no time passing nothing is refilled, so the first 20 of the 40 are kept. The next line
  // then proves that the other 20 were all refused for the rate and for no other reason.
  EXPECT_EQ(kept, static_cast<int>(settings.burst));
  EXPECT_EQ(refused, 40 - kept);
  journal_contents contents;
  bool exists = false;
  std::string error;
  ASSERT_TRUE(journal_read(railroad.path, 2, contents, exists, error));
  EXPECT_EQ(contents.reports.size(), static_cast<size_t>(kept));

  // Another address has its own rate; this one has room again a second later.
  crew_request other = post(report("tick"));
  other.now_ms = at;
  other.client = "192.168.1.32";
  EXPECT_EQ(answer(other).status, 200);
  crew_request later = post(report("tick"));
  // One second at five reports a second gives room for five again, of which one is used.
  later.now_ms = at + 1000;
  EXPECT_EQ(answer(later).status, 200);
  // This computer's own address, a proxy in front or a test, is held to no rate.
  for (int i = 0; i < 40; ++i) {
    crew_request local = post(report("tick"));
    local.now_ms = at;
    local.client = "127.0.0.1";
    EXPECT_EQ(answer(local).status, 200);
  }
}

TEST_F(ReportsTest, AFullJournalRefusesTheNextReportSayingSo) {
  // The capacity is handed over at the start, so the write side is started again with the smaller
  // one. The new one has another key, and the token must be asked for with it, so both are fetched
  // again in this order.
  crew_reports_stop(reports);
  settings.capacity = 2;
  std::string error;
  reports = crew_reports_start(railroad.path, settings, error);
  key = crew_reports_key_address(*reports).substr(5);
  token = state(true)["token"].get<std::string>();
  ASSERT_EQ(answer(post(report("tick"))).status, 200);
  ASSERT_EQ(answer(post(report("untick"))).status, 200);
  std::string before = journal();
  // The journal takes two reports, so the third is refused, even though it is a good one. The
  // bytes compared below show that nothing of it was written, not even in part.
  crew_reply reply = answer(post(report("tick")));
  EXPECT_EQ(reply.status, 507);
  EXPECT_EQ(json::parse(reply.body)["error"],
            "The report could not be kept: the journal of session 2 is full (2 reports).");
  EXPECT_EQ(journal(), before);
}

TEST_F(ReportsTest, ANewSessionMakesTheOldPagesTokensStale) {
  ASSERT_EQ(answer(post(report("tick"))).status, 200);
  // crvnta keeps session 3's lists: the pages of session 2 are out of date.
  std::string bytes = fixture_file("SWITCHLIST-2.TXT");
  std::string three = bytes;
  // The heading is 13 characters long and is replaced by one of the same length. The number in the
  // heading and the one in the file name then both say 3.
  three.replace(three.find("SWITCHLIST #2"), 13, "SWITCHLIST #3");
  write_bytes(railroad.path + "/PAPERWORK/SWITCHLIST-3.TXT", three);
  pages = paperwork_read(railroad.path + "/PAPERWORK");
  // The newest session stands first in the catalogue, and it is the one that reports are taken
  // for.
  ASSERT_EQ(pages.sessions.front().number, 3);
  // The same token was good for the tick above. Only the catalogue has changed since, and that
  // alone makes it stale.
  crew_reply reply = answer(post(report("untick")));
  EXPECT_EQ(reply.status, 403);
  EXPECT_EQ(json::parse(reply.body)["error"],
            "This page is out of date: reload it, then report again.");
  // The older session's state still reads, and gives no token to report with.
  crew_request r = request("GET", "/session/2/reports.json");
  r.query_token = "new";
  json old_state = json::parse(answer(r).body);
  EXPECT_EQ(old_state["newest"], false);
  EXPECT_FALSE(old_state.contains("token"));
  EXPECT_EQ(old_state["ticks"]["TVN 10032"]["by"], "Anna");
}

TEST_F(ReportsTest, AnUnchangedStateIsAnsweredNotModified) {
  crew_request r = request("GET", "/session/2/reports.json");
  crew_reply first = answer(r);
  ASSERT_EQ(first.status, 200);
  ASSERT_FALSE(first.etag.empty());
  // The same request is sent twice with this etag: before the tick it matches and gives 304, after
  // the tick it no longer does and the full state comes back.
  r.if_none_match = first.etag;
  EXPECT_EQ(answer(r).status, 304);
  ASSERT_EQ(answer(post(report("tick"))).status, 200);
  crew_reply changed = answer(r);
  EXPECT_EQ(changed.status, 200);
  EXPECT_NE(changed.etag, first.etag);
  // The other addresses are the read-only pages'.
  crew_reply reply;
  // False tells the caller to answer from the read-only pages. That holds for the session's page,
  // for the state of a session that is not in the catalogue, and for "02", since a number with a
  // leading zero is not taken for session 2.
  EXPECT_FALSE(crew_reports_answer(*reports, pages, request("GET", "/session/2"), reply));
  EXPECT_FALSE(
      crew_reports_answer(*reports, pages, request("GET", "/session/7/reports.json"), reply));
  EXPECT_FALSE(
      crew_reports_answer(*reports, pages, request("GET", "/session/02/reports.json"), reply));
}

TEST_F(ReportsTest, TheRailroadsCustomersFromItsLocationFileAreTheOnesOffered) {
  std::vector<history_location> locations = {
      {"HCB", "HOLLIS", "HOLLIS CANNING CO.", "EAST", 3, history_place::customer},
      {"ZZZ", "FARAWAY", "A CUSTOMER NO LIST NAMES", "EAST", 2, history_place::customer},
      {"RIP", "TAMRACK", "RIP TRACK", "", 6, history_place::rip_track},
  };
  // The RIP track is dropped and the two customers stay in the order of the file, which is why ZZZ
  // is at index 1 below.
  std::vector<report_customer> customers = report_customers_of(locations);
  ASSERT_EQ(customers.size(), 2u);
  crew_reply reply;
  // Called directly, because answer() passes no customers and the session's paperwork would then
  // supply them.
  ASSERT_TRUE(crew_reports_answer(*reports, pages, request("GET", "/session/2/reports.json"), reply,
                                  &customers));
  json shown = json::parse(reply.body)["customers"];
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]["code"], "ZZZ");
  EXPECT_EQ(shown[1]["station"], "FARAWAY");
  json floor = report("floor");
  floor["finding"] = "found-at";
  // The code is in the list passed in, so it is accepted although the session's paperwork does not
  // name it. The list replaces the paperwork's customers and is not added to them, as the refusal
  // of TLB shows.
  floor["at"] = "ZZZ";
  ASSERT_TRUE(crew_reports_answer(*reports, pages, post(floor), reply, &customers));
  EXPECT_EQ(reply.status, 200) << reply.body;
  floor["at"] = "TLB";  // on the customer status report, but not in this location file
  ASSERT_TRUE(crew_reports_answer(*reports, pages, post(floor), reply, &customers));
  EXPECT_EQ(reply.status, 400);
}

TEST(cookie_value, finds_the_named_cookie_only) {
  EXPECT_EQ(cookie_value("crew-key=abc", "crew-key"), "abc");
  EXPECT_EQ(cookie_value("a=1; crew-key=abc; b=2", "crew-key"), "abc");
  // The name must match as a whole: neither a longer name that ends with it nor one that begins
  // with it counts. A cookie without "=" has no value and gives the same empty answer as a missing
  // one.
  EXPECT_EQ(cookie_value("xcrew-key=abc", "crew-key"), "");
  EXPECT_EQ(cookie_value("crew-keyx=abc", "crew-key"), "");
  EXPECT_EQ(cookie_value("", "crew-key"), "");
  EXPECT_EQ(cookie_value("crew-key", "crew-key"), "");
}

}  // namespace

namespace {

// With the JSON records kept, what a report may name comes from them: the cars, and the
// customers with their stations, even when no customer status report was printed.
TEST(report_targets, come_from_the_records_when_they_are_kept) {
  scratch_folder railroad;
  std::filesystem::create_directories(railroad.path + "/PAPERWORK");
  // Only the switch list and its record are copied, so the folder has no customer status report
  // from which the customers could come.
  for (const char* name : {"SWITCHLIST-2.TXT", "SWITCHLIST-2.json"})
    std::filesystem::copy(std::string(CREW_TESTDATA) + "/records/PAPERWORK/" + name,
                          railroad.path + "/PAPERWORK/" + name);
  catalogue pages = paperwork_read(railroad.path + "/PAPERWORK");
  // Must hold before front() is used below, which needs at least one session.
  ASSERT_EQ(pages.sessions.size(), 1u);
  report_targets targets = report_targets_of(pages.sessions.front());
  EXPECT_NE(std::find(targets.cars.begin(), targets.cars.end(), "TVN 10032"), targets.cars.end());
  auto hcb = std::find_if(targets.customers.begin(), targets.customers.end(),
                          [](const report_customer& c) { return c.code == "HCB"; });
  ASSERT_NE(hcb, targets.customers.end());
  EXPECT_EQ(hcb->station, "HOLLIS");
  EXPECT_FALSE(hcb->name.empty());
  for (const report_customer& c : targets.customers) EXPECT_NE(c.code, "RIP");
}

}  // namespace
