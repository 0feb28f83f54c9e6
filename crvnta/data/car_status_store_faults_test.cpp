// The store of a new car status file under faults: the process killed at every moment of the
// store, and a disk that fills up. After any of them LASTRUN.FIL names a complete car status file
// and every older file is as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/testing/program_fixture.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// The sample railroad loaded in the current directory.
void load_sample_railroad() {
  copy_sample_railroad();
  reader_test_start();
  read_railroad_name_file();
  read_train_file();
  read_location_file();
  read_waybill_file();
  test_keys_type("\r");
  prompt_and_load_car_status();
}

// Every file of the current directory and of its folders (as "HISTORY/CRVNTA.2...") and its
// bytes.
std::map<std::string, std::string> directory_files() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), ".").string()] = test_read_file(entry.path().string());
  return files;
}

void restore_directory(const std::map<std::string, std::string>& files) {
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    if (fs::path(name).has_parent_path()) fs::create_directories(fs::path(name).parent_path());
    test_write_file(name, bytes);
  }
}

int steps_before_kill = 0;

void kill_at_step() {
  if (--steps_before_kill == 0) ::raise(SIGKILL);
}

// Runs the store in a child process killed just before its `kill_step`-th change to a file or
// directory (0: never). True when the child was killed, false when it finished the store.
bool store_in_child(int kill_step, void (*store)() = store_new_car_status) {
  pid_t pid = ::fork();
  if (pid == 0) {
    steps_before_kill = kill_step;
    if (kill_step > 0) files_before_change = kill_at_step;
    try {
      store();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return false;
}

class CarStatusStoreFaults : public platform_test {};

// Two stores give a history CRVNTA.1 to CRVNTA.3; then a store of CRVNTA.4 is killed before each
// of its file steps in turn, until one runs to the end.
TEST_F(CarStatusStoreFaults, AStoreKilledAtAnyMomentLeavesACompleteCurrentFile) {
  load_sample_railroad();
  for (int store = 2; store <= 3; ++store) {
    car_status_table[store].interim_status = "SL";  // each file of the history its own
    store_new_car_status();
  }
  ASSERT_EQ(car_status_file_name, "CRVNTA.3");
  const std::map<std::string, std::string> before = directory_files();

  ASSERT_FALSE(store_in_child(0));
  const std::string complete = test_read_file("CRVNTA.4");
  ASSERT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.4\r\n");
  restore_directory(before);

  int kills = 0;
  bool saw_new_current = false;
  for (int step = 1; step < 10000; ++step) {
    SCOPED_TRACE(step);
    bool killed = store_in_child(step);
    std::map<std::string, std::string> after = directory_files();
    for (const auto& [name, bytes] : before) {
      if (name == "LASTRUN.FIL") continue;
      EXPECT_EQ(after[name], bytes) << name << " changed";
    }
    const std::string last_run = after["LASTRUN.FIL"];
    if (last_run == "CRVNTA.4\r\n") {
      EXPECT_EQ(after["CRVNTA.4"], complete) << "LASTRUN.FIL names an incomplete file";
      saw_new_current = true;
    } else {
      EXPECT_EQ(last_run, "CRVNTA.3\r\n");
      EXPECT_TRUE(after.count("CRVNTA.4") == 0 || after["CRVNTA.4"] == complete)
          << "a partial file under the new name";
    }
    if (!killed) break;
    ++kills;
    restore_directory(before);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(kills, car_count + 14) << "every line is a write of its own";
  EXPECT_TRUE(saw_new_current);

  // What the last run left loads as the current file, with every car.
  const int cars = car_count;
  test_keys_type("\r");
  prompt_and_load_car_status();
  EXPECT_EQ(car_status_file_name, "CRVNTA.4");
  EXPECT_EQ(car_count, cars);
}

// Loading CRVNTA.1 again once CRVNTA.2 and CRVNTA.3 exist: the store replaces CRVNTA.2, which
// goes to HISTORY first. Killed before each of its file steps in turn, the store never loses the
// old CRVNTA.2: it is in place or in HISTORY, byte for byte, and every other file is as it was.
TEST_F(CarStatusStoreFaults, AReplacingStoreKilledAtAnyMomentLosesNoFileOfTheHistory) {
  load_sample_railroad();
  for (int store = 2; store <= 3; ++store) {
    car_status_table[store].interim_status = "SL";
    store_new_car_status();
  }
  test_keys_type("CRVNTA.1\r");
  prompt_and_load_car_status();
  car_status_table[5].interim_status = "PL";  // the new CRVNTA.2 differs from the old one
  const std::map<std::string, std::string> before = directory_files();
  const std::string replaced = before.at("CRVNTA.2");
  const std::string kept = "HISTORY/CRVNTA.2." + std::string(test_stamp);

  ASSERT_FALSE(store_in_child(0));
  const std::string complete = test_read_file("CRVNTA.2");
  ASSERT_NE(complete, replaced);
  ASSERT_EQ(test_read_file(kept), replaced);
  restore_directory(before);

  int kills = 0;
  for (int step = 1; step < 10000; ++step) {
    SCOPED_TRACE(step);
    bool killed = store_in_child(step);
    std::map<std::string, std::string> after = directory_files();
    for (const auto& [name, bytes] : before) {
      if (name == "LASTRUN.FIL" || name == "CRVNTA.2") continue;
      EXPECT_EQ(after[name], bytes) << name << " changed";
    }
    const bool in_place = after["CRVNTA.2"] == replaced;
    const bool in_history = after.count(kept) == 1 && after[kept] == replaced;
    EXPECT_TRUE(in_place || in_history) << "the replaced CRVNTA.2 is lost";
    for (const auto& [name, bytes] : after) {
      if (name.rfind("HISTORY/", 0) == 0) {
        EXPECT_EQ(name, kept) << "a stray file in HISTORY";
      }
    }
    if (after["LASTRUN.FIL"] == "CRVNTA.2\r\n") {
      EXPECT_EQ(after["CRVNTA.2"], complete) << "LASTRUN.FIL names an incomplete file";
    } else {
      EXPECT_EQ(after["LASTRUN.FIL"], "CRVNTA.3\r\n");
      EXPECT_TRUE(in_place || after["CRVNTA.2"] == complete) << "a partial file as CRVNTA.2";
    }
    if (!killed) break;
    ++kills;
    restore_directory(before);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(kills, car_count + 14);
}

// Option 5 of the main menu: the corrections found at Harbor Warehouse, then the store, killed
// before each of its file steps in turn. LASTRUN.FIL names a complete file every time.
void option_5_corrections() {
  test_keys_type("\rPAW\r4004\r2001\r4030\rq\rn");
  run_menu_choice(5);
}

TEST_F(CarStatusStoreFaults, TheInventoryStoreKilledAtAnyMomentLeavesACompleteCurrentFile) {
  copy_sample_railroad();
  program_test_start();
  const std::map<std::string, std::string> before = directory_files();
  ASSERT_FALSE(store_in_child(0, option_5_corrections));
  const std::string complete = test_read_file("CRVNTA.2");
  ASSERT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
  ASSERT_NE(complete.find("BOXCAR  CWR   4030       --- PAW    DR   "), std::string::npos);
  restore_directory(before);

  int kills = 0;
  for (int step = 1; step < 10000; ++step) {
    SCOPED_TRACE(step);
    bool killed = store_in_child(step, option_5_corrections);
    std::map<std::string, std::string> after = directory_files();
    EXPECT_EQ(after["CRVNTA.1"], before.at("CRVNTA.1"));
    if (after["LASTRUN.FIL"] == "CRVNTA.2\r\n") {
      EXPECT_EQ(after["CRVNTA.2"], complete) << "LASTRUN.FIL names an incomplete file";
    } else {
      EXPECT_EQ(after["LASTRUN.FIL"], "CRVNTA.1\r\n");
      EXPECT_TRUE(after.count("CRVNTA.2") == 0 || after["CRVNTA.2"] == complete);
    }
    if (!killed) break;
    ++kills;
    restore_directory(before);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(kills, 14) << "the header lines alone are fourteen writes";
}

// A size-limited memory file system in ./disk for the test's working files.
class SmallDisk : public platform_test {
 protected:
  void SetUp() override {
    platform_test::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "the disk-full test mounts a small tmpfs: run as root";
    fs::create_directory("disk");
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs for the disk-full test: " << std::strerror(errno);
    mounted_ = true;
    ASSERT_EQ(::chdir("disk"), 0);
  }
  void TearDown() override {
    files_close_all();
    if (mounted_) {
      EXPECT_EQ(::chdir(".."), 0);
      ::umount2("disk", MNT_DETACH);
    }
    platform_test::TearDown();
  }
  // Fills the disk, then frees `free_pages` pages of it again.
  static void fill_disk(int free_pages) {
    const std::string page(4096, 'F');
    FILE* filler = std::fopen("FILLER", "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(page.data(), 1, page.size(), filler) == page.size()) {
    }
    std::fclose(filler);
    fs::resize_file("FILLER", fs::file_size("FILLER") / 4096 * 4096 - 4096u * free_pages);
  }
  bool mounted_ = false;
};

// The disk fills at the first line of the new file, in the middle of it, and at LASTRUN.FIL:
// the notice shows, nothing under the new name is current, and after the key that follows
// freeing space the store completes with every line once.
TEST_F(SmallDisk, AFullDiskShowsTheNoticeAndTheKeyRetriesTheStore) {
  for (int free_pages : {0, 1, 2}) {
    SCOPED_TRACE(free_pages);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    load_sample_railroad();
    const std::string old_current = test_read_file("CRVNTA.1");
    fill_disk(free_pages);

    int notices = 0;
    std::string notice;
    test_keys_type("x");
    test_keys_on_take([&](size_t) {
      ++notices;
      notice = test_screen_dump();
      EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.1\r\n");
      EXPECT_EQ(test_read_file("CRVNTA.1"), old_current);
      if (test_file_exists("CRVNTA.2")) {
        const std::string last_line = car_line(car_count) + "\r\n";
        const std::string written = test_read_file("CRVNTA.2");
        EXPECT_EQ(written.rfind(last_line), written.size() - last_line.size()) << "complete";
      }
      fs::remove("FILLER");
    });
    store_new_car_status();
    test_keys_on_take(nullptr);

    EXPECT_EQ(notices, 1);
    EXPECT_NE(notice.find("code is 12  <^C> to abort or <ENTER> to try again"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("No space left on device"), std::string::npos) << notice;
    EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
    const int cars = car_count;
    const std::string stored = test_read_file("CRVNTA.2");
    for (int car = 1; car <= cars; ++car) {
      const std::string line = car_line(car) + "\r\n";
      size_t at = stored.find(line);
      EXPECT_NE(at, std::string::npos) << "car " << car;
      EXPECT_EQ(stored.find(line, at + 1), std::string::npos) << "car " << car << " twice";
    }
    test_keys_type("\r");
    prompt_and_load_car_status();
    EXPECT_EQ(car_count, cars);
  }
}

// The run log on a disk that fills up: with logging on, the store's lines go to RUNTIME.LOG as
// well as to the new file. Whichever write finds the disk full shows the notice; after the key
// that follows freeing space the store goes on, and the log and the file hold every line once.
TEST_F(SmallDisk, AFullDiskUnderTheRunLogShowsTheNoticeAndTheKeyRetriesTheLine) {
  for (int free_pages : {0, 1, 2}) {
    SCOPED_TRACE(free_pages);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    load_sample_railroad();
    ASSERT_TRUE(open_run_log());
    fill_disk(free_pages);

    std::vector<std::string> notices;  // the screen at each key the store waited for
    test_keys_type("x");
    test_keys_on_take([&](size_t) {
      notices.push_back(test_screen_dump());
      fs::remove("FILLER");
    });
    store_new_car_status();
    test_keys_on_take(nullptr);
    close_run_log();
    run_log_flag = false;

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("code is 12  <^C> to abort"), std::string::npos) << notices[0];
    if (free_pages == 0) {
      EXPECT_NE(notices[0].find("Error in device RUNTIME.LOG code is 12"), std::string::npos)
          << "the log is written first\n"
          << notices[0];
    }
    const std::string log = test_read_file("RUNTIME.LOG");
    const std::string stored = test_read_file("CRVNTA.2");
    for (const std::string& line : file_lines(stored)) {
      SCOPED_TRACE(line);
      size_t at = log.find(line + "\r\n");
      EXPECT_NE(at, std::string::npos) << "missing from the log";
      if (line.rfind(";", 0) != 0) {  // car lines are unique; some header lines are not
        EXPECT_EQ(log.find(line + "\r\n", at + 1), std::string::npos) << "twice in the log";
      }
    }
    EXPECT_NE(stored.find(car_line(car_count) + "\r\n"), std::string::npos) << "stored whole";
    EXPECT_EQ(test_read_file("LASTRUN.FIL"), "CRVNTA.2\r\n");
  }
}

}  // namespace
