#include "crvnta/testing/session_test_fixture.h"

namespace {

class train_selection : public session_test {
 protected:
  void SetUp() override {
    session_test::SetUp();
    add_train(1, "LOC1", 10, train_local);
    add_train(2, "OUT2", 10, train_outbound_interchange);
    add_train(3, "IN3 ", 10, train_inbound_interchange);
    add_train(4, "DEAD", 0, train_local);  // capacity 0: cannot run
    for (int t = 5; t <= 9; ++t) add_train(t, "LC" + std::to_string(t) + " ", 5, train_local);
    add_train(10, "OUTX", 10, train_outbound_interchange);  // last: no inbound after it
  }
  static std::string state_text(int train) { return test_screen_row(train + 11).substr(67, 9); }
};

TEST_F(train_selection, KeySequencesGiveTheirRunStates) {
  struct {
    const char* keys;
    int states[11];  // trains 1 to 10
  } cases[] = {
      {"\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      {"a\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}},  // the cycle goes from 0 to 1
      {"aa\r", {0, 2, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      {"aaa\r", {0, 0, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      {"aaaa\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      {"Aa\r", {0, 2, 1, 1, 4, 1, 1, 1, 1, 1, 1}},   // either case
      {"aae\r", {0, 2, 1, 1, 4, 0, 1, 1, 1, 1, 1}},  // E after a cancel: no action
      // other keys change nothing, not even the cycle
      {"x1 *a\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      // cancelling the inbound gives no action, and takes its running outbound along
      {"cc\r", {0, 1, 0, 0, 4, 1, 1, 1, 1, 1, 1}},
      // an outbound set to run sets its inbound to run, whatever it was
      {"ccb\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1}},
      // an outbound set to cancel or no action leaves its inbound
      {"bb\r", {0, 1, 2, 1, 4, 1, 1, 1, 1, 1, 1}},
      {"bbb\r", {0, 1, 0, 1, 4, 1, 1, 1, 1, 1, 1}},
      // the inbound alone to no action leaves a cancelled outbound alone
      {"bbc\r", {0, 1, 2, 0, 4, 1, 1, 1, 1, 1, 1}},
      // a train that cannot run keeps its state; the next letter then gives no action
      {"de\r", {0, 1, 1, 1, 4, 0, 1, 1, 1, 1, 1}},
      // an outbound in the last position has no inbound to set
      {"jj\r", {0, 1, 1, 1, 4, 1, 1, 1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
    train_selection_reset();
    test_keys_type(c.keys);
    select_trains();
    EXPECT_EQ(test_keys_left(), 0u);
    const char* texts[] = {"no action", "will run ", "cancel   ", "", "---------"};
    for (int t = 1; t <= train_count; ++t) {
      EXPECT_EQ(train_table[t].run_state, c.states[t]) << "train " << t;
      if (c.states[t] != run_cannot) {
        EXPECT_EQ(state_text(t), texts[c.states[t]]) << "train " << t;
      }
    }
  }
}

TEST_F(train_selection, TheCycleCarriesOverIntoTheNextSession) {
  test_keys_type("a\r");
  select_trains();
  EXPECT_EQ(train_table[1].run_state, run_will_run);
  test_keys_type("a\r");
  select_trains();  // every train opens at will run, but the cycle goes on to 2
  EXPECT_EQ(train_table[1].run_state, run_cancel);
}

TEST_F(train_selection, ScreenShowsInstructionsTrainLinesAndTheBlinkingLetter) {
  train_table[1].train_car_count = 3;
  train_table[2].train_car_count = 12;
  train_table[3].train_car_count = 2;
  train_table[5].train_car_count = 100;
  test_keys_type("ad\r");
  select_trains();

  EXPECT_EQ(test_screen_row_trimmed(2), std::string(27, ' ') + "SELECT THE TRAINS TO RUN");
  EXPECT_EQ(rows(3, 9),
            "     You may:\n"
            "             RUN the train.  Some empties will likely be added.\n"
            "             NO ACTION- loaded cars will remain in the yard.\n"
            "             CANCEL the train. Cars are emptied & returned to pool.\n"
            "                      INBOUNDS  can NOT be cancelled.\n"
            "\n"
            "             If an OUTBOUND INTERCHANGE runs, the INBOUND must also run.\n");
  EXPECT_EQ(test_cell_back(4, 14), colour_white);
  EXPECT_EQ(test_cell_back(4, 17), colour_blue);
  EXPECT_EQ(test_cell_back(5, 23), colour_white);
  EXPECT_EQ(test_cell_back(5, 24), colour_blue);
  EXPECT_EQ(test_screen_row_trimmed(23),
            "          select the train and change by <LETTER>,   <RET> when done");
  EXPECT_EQ(test_cell_back(23, 11), colour_white);

  auto train_row = [](const std::string& line, const char* letter) {
    std::string row = "   " + line;
    row.resize(65, ' ');
    return row + letter + " will run";
  };
  EXPECT_EQ(test_screen_row_trimmed(12),
            train_row(" 3 loads in yard for next LOC1, TRAIN LOC1", "A"));
  EXPECT_EQ(test_screen_row_trimmed(13),
            train_row("12 loads in yard for next OUT2, TRAIN OUT2", "B"));
  EXPECT_EQ(test_screen_row_trimmed(14),
            train_row(" 2 incoming cars from     IN3 , TRAIN IN3", "C"));
  // a train that cannot run has an empty row until its letter is pressed
  EXPECT_EQ(test_screen_row_trimmed(15), std::string(65, ' ') + "D ---------");
  EXPECT_EQ(test_screen_row(16).substr(3, 3), "00 ");  // the last two characters of the count

  // the letter last pressed blinks bright white; the one before is steady again
  EXPECT_TRUE(test_cell_blink(15, 66));
  EXPECT_EQ(test_cell_text(15, 66), colour_bright_white);
  EXPECT_FALSE(test_cell_blink(12, 66));
  EXPECT_EQ(test_cell_text(12, 66), colour_bright_white);
  EXPECT_EQ(test_cell_text(12, 68), colour_white);
}

}  // namespace
