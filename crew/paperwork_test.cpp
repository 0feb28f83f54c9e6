/*
 * Drives the kept-paperwork readers from four sides: the parsing of file names, the parsing of one
 * text, the reading of a whole folder, and repeated readings that share a memo. Tests of known
 * content use the fixture railroad, while tests that write, link or remove files build a PAPERWORK
 * folder inside a scratch folder. Many of those set file times by hand, because the order of
 * sessions and the reuse of a memo depend on them. The last test compares a reading told the
 * changed names with full readings after each of a chain of changes.
 */
#include "crew/paperwork.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crew/crew_testing.h"

namespace {

// CREW_TESTDATA is a macro the build has to define as a string. The tests write nothing under this
// folder.
const std::string fixture_folder = std::string(CREW_TESTDATA) + "/railroad/PAPERWORK";

// Sets both the access and the modification time, with zero nanoseconds, so that two files or two
// writes can be given exactly the same time. A failing ASSERT leaves only this helper; the calling
// test is marked failed but runs on.
void set_modified(const std::string& path, time_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string two_line_switchlist(int number, std::string_view commodity) {
  return "MY RAILROAD\r\nSWITCHLIST #" + std::to_string(number) +
         "\r\n          01-02-2027\r\nEAST     EASTBOUND\r\nBOXCAR  TVN   10032   " +
         std::string(commodity) + " HCB HOLLIS CANNING\r\n\r\n";
}

// A name counts as a whole or not at all: with a bad copy number, as in SWITCHLIST-2-0.TXT, the
// session is 0 too. A name without a copy number is copy 1. The case of the letters does not
// matter, but a digit in the list's name, a leading dot or anything after .TXT makes it no kept
// file.
TEST(paperwork_names, session_and_copy_come_from_the_kept_name_only) {
  struct {
    const char* name;
    int session, copy;
  } cases[] = {
      {"SWITCHLIST-2.TXT", 2, 1},
      {"WHEELERS-2-3.TXT", 2, 3},
      {"switchlist-12.txt", 12, 1},
      {"CARSTATUS-999.TXT", 999, 1},
      {"SWITCHLIST.TXT", 0, 0},
      {"SWITCHLIST-0.TXT", 0, 0},
      {"-2.TXT", 0, 0},
      {"SW1-2.TXT", 0, 0},
      {"SWITCHLIST-2.TXT.tmp", 0, 0},
      {"SWITCHLIST-2-.TXT", 0, 0},
      {"SWITCHLIST-99999.TXT", 0, 0},
      {"SWITCHLIST-2-0.TXT", 0, 0},
      {"SWITCHLIST-x.TXT", 0, 0},
      {".SWITCHLIST-2.TXT", 0, 0},
      {"SWITCHLIST-2.PDF", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paperwork_session_of(c.name), c.session) << c.name;
    EXPECT_EQ(paperwork_copy_of(c.name), c.copy) << c.name;
  }
}

// The fixture's lists come in the order of their kinds, not of their names: by name
// CARSTATUS-2.TXT would stand before SWITCHLIST-2.TXT.
TEST(paperwork_read, the_kept_session_with_its_four_lists_and_running_trains) {
  catalogue pages = paperwork_read(fixture_folder);
  // The sizes are asserted, not merely expected, because the lines below index into these vectors.
  ASSERT_EQ(pages.sessions.size(), 1u);
  const session& s = pages.sessions[0];
  EXPECT_EQ(s.number, 2);
  EXPECT_EQ(s.date, "12-21-2026");
  EXPECT_EQ(s.railroad_name, "TAMARACK VALLEY & NORTHERN RR");
  ASSERT_EQ(s.lists.size(), 4u);
  EXPECT_EQ(s.lists[0].kind, list_kind::switchlist);
  EXPECT_EQ(s.lists[1].kind, list_kind::wheelers);
  EXPECT_EQ(s.lists[2].kind, list_kind::car_status);
  EXPECT_EQ(s.lists[3].kind, list_kind::customers);
  EXPECT_EQ(s.lists[2].file_name, "CARSTATUS-2.TXT");

  // Locals count their SETOUT and PICKUP sections; the interchange trains, which have no such
  // headings, count by their cars' own words; the inbound interchange is on no switchlist.
  struct {
    // Names are expected as the switchlist gives them. CWXI therefore has an empty name, though
    // its 11 pickups are still counted from its own cars.
    const char* code;
    const char* name;
    int setouts, pickups;
  } trains[] = {
      {"EAST", "EASTBOUND WAY FREIGHT", 4, 1},    {"WEST", "WESTBOUND WAY FREIGHT", 3, 3},
      {"MILL", "BIRCH FALLS MILL TURN", 2, 3},    {"HARB", "PORT ARDEN HARBOR JOB", 4, 4},
      {"CWXO", "C&W INTERCHANGE OUTBOUND", 6, 0}, {"CWXI", "", 0, 11},
  };
  const std::vector<train_list>& listed = s.lists[1].trains;
  // Nine train blocks are listed; the table covers the first six in their printed order, and the
  // last one is checked by its code alone.
  ASSERT_EQ(listed.size(), 9u);
  for (size_t i = 0; i < std::size(trains); ++i) {
    EXPECT_EQ(listed[i].code, trains[i].code);
    EXPECT_EQ(listed[i].name, trains[i].name) << trains[i].code;
    EXPECT_EQ(listed[i].setouts, trains[i].setouts) << trains[i].code;
    EXPECT_EQ(listed[i].pickups, trains[i].pickups) << trains[i].code;
  }
  EXPECT_EQ(listed[8].code, "TOWN");
}

TEST(paperwork_read, a_train_block_keeps_its_printed_lines_and_their_roles) {
  catalogue pages = paperwork_read(fixture_folder);
  ASSERT_FALSE(pages.sessions.empty());
  // The wheeler lists are the second list of the session and EAST is their first train, as the
  // test above establishes.
  const train_list& east = pages.sessions[0].lists[1].trains[0];
  // The car entries here explain the counts of the test above: four under SETOUT and one under
  // PICKUP give EAST its 4 and 1. The indented shipper and consignee lines are details of the car
  // before them and add nothing to the counts. Blanks at the end of a line are kept, empty lines
  // stay as text, and the closing rule belongs to the block.
  struct {
    line_role role;
    const char* text;
  } expected[] = {
      {line_role::title, "TAMARACK VALLEY & NORTHERN RR"},
      {line_role::title, "EAST WHEELER LIST #2"},
      {line_role::text, "          12-21-2026"},
      {line_role::text, ""},
      {line_role::heading, "SETOUT"},
      {line_role::text, ""},
      {line_role::car_entry, "BOXCAR  TVN   10032  TINPLATE        HCB HOLLIS CANNING     "},
      {line_role::car_detail, "    shipper:   EASTERN STEEL       WB# 39"},
      {line_role::car_entry, "BOX50   HRTX  7080   empty for       HFM HOLLIS FURNITURE   "},
      {line_role::car_entry, "BOX50   TVN   15002  empty for       HFM HOLLIS FURNITURE   "},
      {line_role::car_entry, "COVHOP  CWR   42010  empty for       HGE HOLLIS ELEVATOR    "},
      {line_role::text, ""},
      {line_role::heading, "PICKUP"},
      {line_role::text, ""},
      {line_role::car_entry, "BOX50   TVN   15039  FURNITURE       HFM HOLLIS FURNITURE   "},
      {line_role::car_detail, "    consignee: HARBOR WAREHOUSE    WB# 72"},
      {line_role::rule,
       "------------------------------------------------------------------------------"},
  };
  // Comparing the sizes first keeps the loop inside both lists.
  ASSERT_EQ(east.lines.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(east.lines[i].text, expected[i].text) << "line " << i;
    EXPECT_EQ(east.lines[i].role, expected[i].role) << "line " << i << ": " << expected[i].text;
  }
}

// Rewrites one text three ways and expects the same lines, roles and number of trains from each.
// For example "A\r\n\fB" becomes "A\n\fB", "A\r\fB" and "A\r\nB".
TEST(paperwork_parse, any_line_end_and_page_breaks_read_the_same) {
  std::string crlf = fixture_file("WHEELERS-2.TXT");
  kept_list reference;
  ASSERT_TRUE(paperwork_parse(crlf, reference));
  std::string lf, cr, no_breaks;
  for (size_t i = 0; i < crlf.size(); ++i) {
    // A pair is handled as one line end, and the extra step of i passes its line feed. Without
    // that step the line feed would be copied again as an ordinary character and give empty lines.
    if (crlf.compare(i, 2, "\r\n") == 0) {
      lf += '\n';
      cr += '\r';
      no_breaks += "\r\n";
      ++i;
    } else {
      lf += crlf[i];
      cr += crlf[i];
      // Form feeds are dropped from this variant alone; the other two keep them, so a page break
      // is tested both present and absent.
      if (crlf[i] != '\f') no_breaks += crlf[i];
    }
  }
  for (const std::string* variant : {&lf, &cr, &no_breaks}) {
    kept_list list;
    ASSERT_TRUE(paperwork_parse(*variant, list));
    ASSERT_EQ(list.lines.size(), reference.lines.size());
    for (size_t i = 0; i < list.lines.size(); ++i) {
      EXPECT_EQ(list.lines[i].text, reference.lines[i].text);
      EXPECT_EQ(list.lines[i].role, reference.lines[i].role);
    }
    EXPECT_EQ(list.trains.size(), reference.trains.size());
  }
}

// A railroad name on the first line is not enough: with a letter below it, where a list has its
// title, the text is refused.
TEST(paperwork_parse, files_that_are_no_list_are_left_out) {
  const char* cases[] = {
      "",
      "\r\n\r\n\r\n",
      "just one line",
      "MY RAILROAD\r\nA LETTER TO THE CREW\r\n",
      "\x00\x01\x02\xff",
  };
  for (const char* bytes : cases) {
    kept_list list;
    EXPECT_FALSE(paperwork_parse(bytes, list)) << bytes;
  }
}

// Sessions are ordered by when they were printed, not by number. The times 3000, 2000 and 1100 put
// session 1 before 999 and 999 before 3, where falling numbers would give 999, 3, 1.
TEST(paperwork_read, the_later_print_of_a_list_stands_and_the_last_printed_session_leads) {
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  write_bytes(folder + "/SWITCHLIST-999.TXT", two_line_switchlist(999, "FIRST PRINT    "));
  write_bytes(folder + "/SWITCHLIST-3.TXT", two_line_switchlist(3, "FIRST PRINT    "));
  write_bytes(folder + "/SWITCHLIST-3-2.TXT", two_line_switchlist(3, "SECOND PRINT   "));
  // After 999 the numbers start again at 1: session 1 printed last is the newest.
  write_bytes(folder + "/SWITCHLIST-1.TXT", two_line_switchlist(1, "AFTER THE WRAP "));
  // The times are set after the writing, since a write would give the file the current time again.
  // Copy 2 of session 3 has both the higher copy number and the later time.
  set_modified(folder + "/SWITCHLIST-3.TXT", 1000);
  set_modified(folder + "/SWITCHLIST-3-2.TXT", 1100);
  set_modified(folder + "/SWITCHLIST-999.TXT", 2000);
  set_modified(folder + "/SWITCHLIST-1.TXT", 3000);

  catalogue pages = paperwork_read(folder);
  ASSERT_EQ(pages.sessions.size(), 3u);
  EXPECT_EQ(pages.sessions[0].number, 1);
  EXPECT_EQ(pages.sessions[1].number, 999);
  EXPECT_EQ(pages.sessions[2].number, 3);
  // Both prints belong to one session, which holds a single switchlist: the one from the later
  // copy.
  const kept_list* three = pages.sessions[2].find(list_kind::switchlist);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->file_name, "SWITCHLIST-3-2.TXT");
  EXPECT_NE(three->lines[4].text.find("SECOND PRINT"), std::string::npos);
  EXPECT_EQ(pages.sessions[2].date, "01-02-2027");
}

// The files to be passed over hold readable switchlists, each with its own session number. If one
// were read, its session would appear beside 9, so it is the name or the kind of the entry that
// keeps it out, not its text.
TEST(paperwork_read, only_plain_kept_files_of_the_folder_are_read) {
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  std::string outside = railroad.path + "/ELSEWHERE.TXT";
  write_bytes(outside, two_line_switchlist(5, "SECRET CARGO   "));
  // The link has a proper kept name and leads to a readable list outside the folder; following it
  // would show session 5.
  ASSERT_EQ(::symlink(outside.c_str(), (folder + "/SWITCHLIST-5.TXT").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/SWITCHLIST-6.TXT").c_str(), 0755), 0);
  write_bytes(folder + "/NOTES.TXT", two_line_switchlist(7, "NOT A KEPT NAME"));
  write_bytes(folder + "/.SWITCHLIST-8.TXT.tmp", two_line_switchlist(8, "HALF WRITTEN   "));
  write_bytes(folder + "/SWITCHLIST-9.TXT", two_line_switchlist(9, "KEPT           "));
  catalogue pages = paperwork_read(folder);
  ASSERT_EQ(pages.sessions.size(), 1u);
  EXPECT_EQ(pages.sessions[0].number, 9);
}

// A file under a kept name that cannot be shown is named with why, and the rest of its
// session shows. A list far longer than any crvnta prints is still shown.
TEST(paperwork_read, kept_files_that_cannot_be_shown_are_named_with_why) {
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "SHOWN          "));
  write_bytes(folder + "/CUSTOMERS-4.TXT", "A LETTER TO THE CREW\r\nNOT A LIST\r\n");
  write_bytes(folder + "/WHEELERS-4.TXT", "");
  // Growing an empty file this way sets its size without writing the bytes. 17 * 1024 * 1024 is
  // 17,825,792 bytes, which the message below gives as 18 MB, so an MB is a million bytes there.
  ASSERT_EQ(::truncate((folder + "/WHEELERS-4.TXT").c_str(), 17 * 1024 * 1024), 0);
  ASSERT_EQ(::mkdir((folder + "/CARSTATUS-4.TXT").c_str(), 0755), 0);
  // Session 5 has nothing it can show.
  write_bytes(folder + "/SWITCHLIST-5.TXT", "");
  ASSERT_EQ(::truncate((folder + "/SWITCHLIST-5.TXT").c_str(), 20 * 1000 * 1000), 0);
  // A long list: 3 MB of car lines.
  std::string long_list = two_line_switchlist(6, "LONG           ");
  // Each added line is 58 bytes long, so 3 MB take some 51,700 of them, which is why more than
  // 50,000 lines are expected at the end.
  while (long_list.size() < 3 * 1000 * 1000)
    long_list += "BOXCAR  TVN   10032   LONG            HCB HOLLIS CANNING\r\n";
  write_bytes(folder + "/SWITCHLIST-6.TXT", long_list);

  catalogue pages = paperwork_read(folder);
  // Pairs of strings compare as a whole and are printed readably by the test library when they
  // differ.
  std::vector<std::pair<std::string, std::string>> left_out;
  for (const left_out_file& file : pages.left_out) left_out.emplace_back(file.file_name, file.why);
  // The files left out are expected in the order of their names, not in the order they were made
  // above.
  EXPECT_EQ(left_out,
            (std::vector<std::pair<std::string, std::string>>{
                {"CARSTATUS-4.TXT", "not a plain file (a link or a folder)"},
                {"CUSTOMERS-4.TXT", "not a list crvnta prints"},
                {"SWITCHLIST-5.TXT", "too big to show (20 MB; a kept list is at most 16 MB)"},
                {"WHEELERS-4.TXT", "too big to show (18 MB; a kept list is at most 16 MB)"},
            }));
  ASSERT_NE(pages.find(4), nullptr);
  EXPECT_NE(pages.find(4)->find(list_kind::switchlist), nullptr);
  // Three of the four files of session 4 are left out, and the switchlist alone still makes it a
  // session.
  EXPECT_EQ(pages.find(4)->lists.size(), 1u);
  ASSERT_NE(pages.find(6), nullptr);
  EXPECT_GT(pages.find(6)->find(list_kind::switchlist)->lines.size(), 50000u);
}

// A kept file that cannot be read says so (as root every file can be read).
TEST(paperwork_read, an_unreadable_kept_file_says_why) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "HIDDEN         "));
  // Mode 0 forbids opening the file but not finding it: its name and size come from the folder, so
  // the reader meets the failure only when it opens the file.
  ASSERT_EQ(::chmod((folder + "/SWITCHLIST-4.TXT").c_str(), 0), 0);
  catalogue pages = paperwork_read(folder);
  ASSERT_EQ(pages.left_out.size(), 1u);
  // The second half is the system's own text for the error.
  EXPECT_EQ(pages.left_out[0].why, "cannot be read: Permission denied");
}

TEST(paperwork_read, the_fingerprint_and_etag_follow_every_change_of_the_kept_files) {
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  write_bytes(folder + "/SWITCHLIST-3.TXT", two_line_switchlist(3, "COAL           "));
  // Taken twice over an unchanged folder, the fingerprint and the ETag must come out equal, so
  // neither may hold anything that differs from one reading to the next, such as the time of the
  // reading.
  std::string first = paperwork_fingerprint(folder);
  std::string first_etag = paperwork_read(folder).etag;
  EXPECT_EQ(paperwork_fingerprint(folder), first);
  EXPECT_EQ(paperwork_read(folder).etag, first_etag);

  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "COAL           "));
  std::string added = paperwork_fingerprint(folder);
  EXPECT_NE(added, first);
  EXPECT_NE(paperwork_read(folder).etag, first_etag);

  // The new text is as long as the old one, so the size of the file does not show this change.
  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "COKE AND COAL  "));
  EXPECT_NE(paperwork_fingerprint(folder), added);
  // With session 4 gone the folder again holds the one file with the text it had when `first` was
  // taken. Only its time is different now, and that alone has to change the fingerprint.
  ASSERT_EQ(::unlink((folder + "/SWITCHLIST-4.TXT").c_str()), 0);
  set_modified(folder + "/SWITCHLIST-3.TXT", 5000);
  EXPECT_NE(paperwork_fingerprint(folder), first);
}

// A plain file named PAPERWORK does not count as the folder. When a folder is found, the path
// keeps the spelling it has on disk, here Paperwork.
TEST(paperwork_folder, found_regardless_of_case_and_empty_while_there_is_none) {
  scratch_folder railroad;
  EXPECT_EQ(paperwork_folder_of(railroad.path), "");
  write_bytes(railroad.path + "/PAPERWORK", "a file, not a folder");
  EXPECT_EQ(paperwork_folder_of(railroad.path), "");
  ASSERT_EQ(::unlink((railroad.path + "/PAPERWORK").c_str()), 0);
  ASSERT_EQ(::mkdir((railroad.path + "/Paperwork").c_str(), 0755), 0);
  EXPECT_EQ(paperwork_folder_of(railroad.path), railroad.path + "/Paperwork");
  // Reading a folder that does not exist gives a catalogue without sessions rather than a failure.
  EXPECT_TRUE(paperwork_read(railroad.path + "/missing").sessions.empty());
}

}  // namespace

namespace {

// A reading with a memo parses only the sessions with a file it does not know as it is (by
// name, size and time): one changed behind an unchanged size and time still shows as it was
// read, one of another size shows anew, one removed is gone, and what cannot be shown is told
// again.
TEST(paperwork_read, a_memo_reads_only_new_or_changed_files) {
  scratch_folder railroad;
  std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  write_bytes(folder + "/SWITCHLIST-3.TXT", two_line_switchlist(3, "COAL           "));
  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "COAL           "));
  write_bytes(folder + "/WHEELERS-5.TXT", "no list at all\r\n");
  // A fixed time, so that the rewrite further down can be given the very same one.
  set_modified(folder + "/SWITCHLIST-3.TXT", 5000);
  // The memo carries what one reading learned to the next, so the same object has to be passed to
  // each of them.
  paperwork_memo memo;
  catalogue first = paperwork_read(folder, &memo);
  ASSERT_EQ(first.sessions.size(), 2u);
  // Three files are remembered for two sessions: the one that is no list is kept in mind as well.
  EXPECT_EQ(memo.listing.size(), 3u);

  // Joins the lines of a session's switchlist, so one string shows whether its text changed. A
  // missing session or switchlist gives "(none)" instead of a null pointer being followed. The
  // lists are taken from pages.whole and not from the listed session itself.
  auto commodity_of = [](const catalogue& pages, int number) {
    const session* listed = pages.find(number);
    if (!listed) return std::string("(none)");
    const std::shared_ptr<const session> s = pages.whole(*listed);
    if (!s->find(list_kind::switchlist)) return std::string("(none)");
    std::string all;
    for (const list_line& line : s->find(list_kind::switchlist)->lines) all += line.text + "|";
    return all;
  };
  const std::string coal_3 = commodity_of(first, 3);
  ASSERT_NE(coal_3.find("COAL"), std::string::npos);
  write_bytes(folder + "/SWITCHLIST-3.TXT", two_line_switchlist(3, "COKE           "));
  set_modified(folder + "/SWITCHLIST-3.TXT", 5000);  // the same size and time: not read again
  // No time is set after this write, so the file carries the time of the write itself.
  write_bytes(folder + "/SWITCHLIST-4.TXT", two_line_switchlist(4, "COKE AND COAL  "));
  catalogue second = paperwork_read(folder, &memo);
  EXPECT_EQ(commodity_of(second, 3), coal_3);
  EXPECT_NE(commodity_of(second, 4).find("COKE AND COAL"), std::string::npos);
  ASSERT_EQ(second.left_out.size(), 1u);
  EXPECT_EQ(second.left_out[0].file_name, "WHEELERS-5.TXT");
  // The fresh reading finds COKE in session 3 while the memo still gives COAL, and yet the ETags
  // must be equal: the ETag does not follow the text of the lists.
  EXPECT_EQ(second.etag, paperwork_read(folder).etag);  // the same catalogue as a fresh reading

  ASSERT_EQ(::unlink((folder + "/SWITCHLIST-4.TXT").c_str()), 0);
  catalogue third = paperwork_read(folder, &memo);
  EXPECT_EQ(third.find(4), nullptr);
  // SWITCHLIST-3.TXT and WHEELERS-5.TXT remain; a removed file must leave the memo too.
  EXPECT_EQ(memo.listing.size(), 2u);
  // The bytes have been COKE since the rewrite above. Only the new time makes the reader look at
  // them.
  set_modified(folder + "/SWITCHLIST-3.TXT", 6000);  // a new time: read again
  EXPECT_NE(commodity_of(paperwork_read(folder, &memo), 3).find("COKE"), std::string::npos);
}

}  // namespace

namespace {

// All a catalogue shows: its sessions in order with their lists whole, the files left out, the
// ETag.
std::string everything_in(const catalogue& pages) {
  // Flattens a catalogue into one string, so two of them can be compared at once and a mismatch
  // shows where they part. The roles of the lines are not included, and of a train's own lines
  // only their number is.
  std::string text = pages.etag + "\n";
  for (const session& listed : pages.sessions) {
    // Sessions from a reading with a memo and from one without go through the same call, so both
    // are compared with their lists present.
    const std::shared_ptr<const session> s = pages.whole(listed);
    text += "session " + std::to_string(s->number) + " " + s->date + " " + s->railroad_name + " " +
            std::to_string(s->modified_ns) + "\n";
    for (const kept_list& list : s->lists) {
      text += std::string(list_kind_slug(list.kind)) + " " + list.file_name + "\n";
      for (const list_line& line : list.lines) text += line.text + "|";
      for (const train_list& train : list.trains)
        text += "\ntrain " + train.code + " " + train.name + " " + std::to_string(train.setouts) +
                "/" + std::to_string(train.pickups) + " " + std::to_string(train.lines.size());
      text += "\n";
    }
  }
  for (const left_out_file& file : pages.left_out) text += file.file_name + ": " + file.why + "\n";
  return text;
}

// Told which files changed, a reading looks at those alone: after each change below it shows
// what a reading of the whole folder shows.
TEST(paperwork_read, a_reading_told_the_changed_names_shows_what_a_listing_shows) {
  scratch_folder railroad;
  const std::string folder = railroad.path + "/PAPERWORK";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  for (const char* name : {"SWITCHLIST-2.TXT", "WHEELERS-2.TXT", "CARSTATUS-2.TXT"})
    write_bytes(folder + "/" + name, fixture_file(name));
  write_bytes(folder + "/SWITCHLIST-1.TXT", two_line_switchlist(1, "COAL           "));
  set_modified(folder + "/SWITCHLIST-1.TXT", 5000);
  paperwork_memo memo;
  // The first reading lists the whole folder and fills the memo. The later ones build on it, so
  // the steps below depend on their order.
  paperwork_read(folder, &memo);

  const std::string wheelers = fixture_file("WHEELERS-2.TXT");
  // One change to the folder, with the names the reader is then told. The names may include files
  // that do not exist or are no kept files.
  struct step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> names;
  } steps[] = {
      {"a new session's first file",
       [&] {
         write_bytes(folder + "/SWITCHLIST-3.TXT", two_line_switchlist(3, "COKE           "));
       },
       {"SWITCHLIST-3.TXT"}},
      {"its wheeler lists, named from its switchlist, and a file that is no list",
       [&] {
         std::string next = wheelers;
         // The search goes on from the place just replaced. "#3" no longer matches there, so each
         // round finds the next "#2" and the loop ends.
         for (size_t at = next.find("#2"); at != std::string::npos; at = next.find("#2", at))
           next.replace(at, 2, "#3");
         write_bytes(folder + "/WHEELERS-3.TXT", next);
         write_bytes(folder + "/CUSTOMERS-3.TXT", "no list at all\r\n");
       },
       {"WHEELERS-3.TXT", "CUSTOMERS-3.TXT"}},
      {"its switchlist printed again, naming its trains otherwise",
       [&] {
         std::string next = two_line_switchlist(3, "COKE AND COAL  ");
         // The file of the wheeler lists is neither changed nor named in this step, yet its EAST
         // train must take the new name, because train names come from the switchlist.
         next.replace(next.find("EASTBOUND"), 9, "EAST LOCAL");
         write_bytes(folder + "/SWITCHLIST-3.TXT", next);
       },
       {"SWITCHLIST-3.TXT"}},
      {"a later copy, a link and names that are no kept file",
       [&] {
         write_bytes(folder + "/SWITCHLIST-3-2.TXT", two_line_switchlist(3, "SAND           "));
         // The link has a kept name, so it must turn up among the files left out, just as a
         // listing would report it.
         ASSERT_EQ(::symlink("SWITCHLIST-3.TXT", (folder + "/CARSTATUS-3.TXT").c_str()), 0);
         write_bytes(folder + "/notes.txt", "not kept");
       },
       {"SWITCHLIST-3-2.TXT", "CARSTATUS-3.TXT", "notes.txt", ".SWITCHLIST-4.TXT.partial"}},
      {"an older session's file changed and another removed",
       [&] {
         write_bytes(folder + "/SWITCHLIST-1.TXT", two_line_switchlist(1, "GRAIN          "));
         // GRAIN is padded to the same length as COAL, so the size stays as it was and the new
         // time marks the change.
         set_modified(folder + "/SWITCHLIST-1.TXT", 6000);
         ASSERT_EQ(::unlink((folder + "/CARSTATUS-2.TXT").c_str()), 0);
       },
       {"SWITCHLIST-1.TXT", "CARSTATUS-2.TXT"}},
      {"the newest session's files removed, one named twice",
       [&] {
         // Removes all that session 3 has, including the link, which unlink takes away itself
         // without touching its target.
         for (const char* name : {"SWITCHLIST-3.TXT", "SWITCHLIST-3-2.TXT", "WHEELERS-3.TXT",
                                  "CUSTOMERS-3.TXT", "CARSTATUS-3.TXT"})
           ASSERT_EQ(::unlink((folder + "/" + name).c_str()), 0) << name;
       },
       {"SWITCHLIST-3.TXT", "SWITCHLIST-3-2.TXT", "WHEELERS-3.TXT", "CUSTOMERS-3.TXT",
        "CARSTATUS-3.TXT", "WHEELERS-3.TXT"}},
  };
  for (step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // The change has to come before this reading, which keeps the memo up to date for the next
    // step.
    const catalogue told = paperwork_read(folder, &memo, &s.names);
    // Compared first with a reading without a memo, then with one that fills an empty memo, so
    // both ways of reading have to agree with the told one.
    EXPECT_EQ(everything_in(told), everything_in(paperwork_read(folder)));
    paperwork_memo fresh;
    EXPECT_EQ(everything_in(told), everything_in(paperwork_read(folder, &fresh)));
  }
  // Left are SWITCHLIST-1.TXT, SWITCHLIST-2.TXT and WHEELERS-2.TXT, which make two sessions. The
  // notes.txt written above is still in the folder but is not remembered.
  EXPECT_EQ(memo.listing.size(), 3u);  // what is gone is forgotten
  EXPECT_EQ(memo.sessions.size(), 2u);
}

}  // namespace
