// Whole sessions on a small railroad, from main menu option 1 to the stored car status file.
#include <fstream>
#include <sstream>

#include "crvnta/shell/main_menu.h"
#include "crvnta/testing/session_test_fixture.h"
#include "platform/platform.h"

namespace {

const std::vector<std::string>& header_lines = expected_car_status_header;

class whole_session : public session_test {
 protected:
  void SetUp() override {
    session_test::SetUp();
    copy_scenario();
  }
  static void copy_scenario() {
    copy_scenario_files(
        {"RLRDNAME.DAT", "TRNNAMES.DAT", "LCTNCODE.DAT", "WAYBILL.DAT", "CRVNTA.7", "LASTRUN.FIL"});
  }
  /// Main menu option 1 with the generator seeded to `seed`; `session_keys` answer every key
  /// wait of the session, then the lists are declined and the program ends with option 7.
  static void run_session(int seed, const std::string& session_keys) {
    test_keys_idle(seed - 1);  // the seed is the key-wait counter: these polls and the "1"
    test_keys_type("1");
    test_keys_type("\r");  // load the file LASTRUN.FIL names
    test_keys_type(session_keys);
    test_keys_type("nn7");  // no switchlist, no wheeler lists, end
    EXPECT_THROW(run_main_menu(), program_exit);
  }
  static std::string stored_file(const std::string& number, const char* cars[]) {
    std::string text =
        ";SCENARIO SHORT LINE\r\n;CAR STATUS RECORD #" + number + "  " + test_date + "\r\n";
    for (const std::string& line : header_lines) text += line + "\r\n";
    for (int i = 0; cars[i]; ++i) text += std::string(cars[i]) + "\r\n";
    return text;
  }
};

// The session keys: the yard scan pause, the train selection, the loads pause, the calls' opening
// key, then the pauses of calls, return size, priority, random, inbounds, run and store.
TEST_F(whole_session, StoresTheCarStatusTheRulesGive) {
  // Train 4 cancelled ("dd"); the calls run without single stepping ("x"). With seed 1987 the
  // calls draw waybills 1, 1, 2, 2: a box to AAA (the third of three boxes), AAA full, a tank to
  // BBB, no tank left. Return size 5; BBB overflows by one, the random walk takes the DR car
  // at BBB and finds nothing more. Train 3 brings back the XS and XR cars.
  run_session(1987, "kdd\rkxkkkkkkk");
  // clang-format off
  const char* cars[] = {
      "BOX     HVN      101                YE   ",
      "BOX     HVN      102         AAA    YE   ",  // emptied by the yard scan, consignee kept
      "BOX     HVN      103   1 AAA BBB SL DR 1 ",
      "TANK    HVN      201   2 BBB XOF SE DS 1 ",
      "TANK    HVN      202   2 BBB XOF PL YL 1 ",  // priority pickup at the overfull BBB
      "BOX     HVN      104         BBB PE YE 1 ",  // random pickup, emptied by the run
      "BOX     HVN      105   3 XOF CCC PL YL 3 ",  // back from off-line on the inbound
      "HOPPER  HVN      301   4 CCC AAA SL DR 1 ",
      "HOPPER  HVN      302         RIP    --   ",
      "BOX     HVN      106   1 AAA BBB SE DS 1 ",  // a cancelled load, then a call's empty
      "TANK    HVN      203         XOF PE YE 3 ",
      nullptr,
  };
  // clang-format on
  EXPECT_EQ(test_read_file("CRVNTA.8"), stored_file("8", cars));
  EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.8\r\n");
  EXPECT_EQ(test_keys_left(), 0u);
}

TEST_F(whole_session, NoTrainRunningStoresOnlyTheYardScan) {
  // Each train to no action: three presses each, two for the inbound C; J cannot run.
  run_session(5, "kaaabbbccdddeeefffggghhhiii\rkxkkkkkkk");
  const char* cars[] = {
      "BOX     HVN      101                YE   ", "BOX     HVN      102         AAA    YE   ",
      "BOX     HVN      103   1 AAA BBB    YL   ", "TANK    HVN      201                YE   ",
      "TANK    HVN      202   2 BBB XOF    DS   ", "BOX     HVN      104   1 AAA BBB    DR   ",
      "BOX     HVN      105   3 XOF CCC    XS   ", "HOPPER  HVN      301   4 CCC AAA    YL   ",
      "HOPPER  HVN      302         RIP    --   ", "BOX     HVN      106   3 XOF CCC    YL   ",
      "TANK    HVN      203   2 BBB XOF    XR   ", nullptr,
  };
  EXPECT_EQ(test_read_file("CRVNTA.8"), stored_file("8", cars));
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(train_table[t].run_state, run_no_action) << t;
}

TEST_F(whole_session, CtrlCAtAPauseLeavesThePreviousFileCurrent) {
  const std::string before = test_read_file("CRVNTA.7");
  // Ctrl-C at the first pause, at the train selection, at the pause after the run.
  for (const char* keys : {"\x03", "k\x03", "k\rkxkkkkk\x03"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(keys)));
    main_menu_reset();
    test_keys_type("1\r");
    test_keys_type(keys);
    EXPECT_THROW(run_main_menu(), program_exit);
    EXPECT_FALSE(test_file_exists("CRVNTA.8"));
    EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.7\r\n");
    EXPECT_EQ(test_read_file("CRVNTA.7"), before);
  }
}

TEST_F(whole_session, PauseTextsInTheirOrder) {
  const char* pauses[] = {
      "preliminary yard scan done", "loads are assembled",       " 4 customer calls serviced",
      "return size computed",       "priority pickups are done", "random pickups are done",
      "interchange inbounds done",  "trains have ran",           "car status is stored"};
  // The whole session's keys, and where in them each pause takes its key.
  const std::string keys = "k\rkxkkkkkkk";
  const size_t pause_key[] = {0, 2, 4, 5, 6, 7, 8, 9, 10};
  for (int shown = 0; shown < 9; ++shown) {
    SCOPED_TRACE(pauses[shown]);
    copy_scenario();
    test_keys_idle(1986);
    test_keys_type("1\r");
    test_keys_type(keys.substr(0, pause_key[shown]));
    test_keys_push(3);  // Ctrl-C at the pause, with its texts on the screen
    EXPECT_THROW(run_main_menu(), program_exit);
    EXPECT_EQ(test_screen_row(20).substr(49, std::string(pauses[shown]).size()), pauses[shown]);
    EXPECT_EQ(test_cell_text(20, 50), colour_yellow);
    EXPECT_EQ(test_screen_row(21).substr(49, 25), "hit any key to continue  ");
    EXPECT_EQ(test_cell_back(21, 50), colour_white);
  }
}

}  // namespace
