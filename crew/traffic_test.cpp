// The traffic page through the server: read from the railroad folder's car status files, its
// ETag answered "not modified" while they stay, a new car status file shown by the next look,
// and nothing of the folder ever written.
#include "crew/traffic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "crew/crew_testing.h"
#include "crew/server.h"

namespace {

// Gives one line per entry, at any depth, with path, size and last write time in clock ticks, so
// two equal strings mean nothing was added, removed, resized or rewritten between the calls. A
// directory counts as size 0, since file_size() is meant for files.
std::string folder_state(const std::string& folder) {
  std::string state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    state += entry.path().string() + " " +
             std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + " " +
             std::to_string(entry.last_write_time().time_since_epoch().count()) + "\n";
  return state;
}

TEST(crew_traffic, served_from_the_car_status_files_and_read_again_when_they_change) {
  scratch_folder railroad;
  const std::string fixture = std::string(CREW_TESTDATA) + "/railroad";
  // The test adds files later, so it works on a scratch copy and leaves the fixture as it was.
  // Subfolders are not copied.
  for (const auto& entry : std::filesystem::directory_iterator(fixture))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(),
                                 railroad.path + "/" + entry.path().filename().string());
  std::string error;
  crew_server* server = start_loopback_server(railroad.path, crew_server_limits{}, error);
  ASSERT_NE(server, nullptr) << error;
  const int port = crew_server_port(server);

  http_response first = http_request(port, "GET", "/traffic");
  EXPECT_EQ(first.status, 200);
  EXPECT_NE(first.body.find("13 sessions, CRVNTA.1 to CRVNTA.13."), std::string::npos);
  EXPECT_NE(first.headers["content-security-policy"].find("default-src 'none'"), std::string::npos);
  const std::string etag = first.headers["etag"];
  // An empty tag would leave the 304 check and the wait for a different tag below with nothing to
  // compare.
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ(http_request(port, "GET", "/traffic", "If-None-Match: " + etag + "\r\n").status, 304);

  // The next session: CRVNTA.14, and LASTRUN.FIL naming it.
  const std::string before = folder_state(railroad.path);
  write_bytes(railroad.path + "/CRVNTA.14", read_bytes(railroad.path + "/CRVNTA.13"));
  write_bytes(railroad.path + "/LASTRUN.FIL", "CRVNTA.14\r\n");
  // Taken after the test's own two writes, so any later difference comes from elsewhere.
  const std::string after = folder_state(railroad.path);
  http_response next;
  // Looks up to 50 times, 100 ms apart, so about 5 seconds plus the requests, and stops at the
  // first new tag.
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    next = http_request(port, "GET", "/traffic");
    if (next.headers["etag"] != etag) break;
  }
  EXPECT_NE(next.headers["etag"], etag);
  EXPECT_NE(next.body.find("14 sessions, CRVNTA.1 to CRVNTA.14."), std::string::npos);
  EXPECT_EQ(http_request(port, "HEAD", "/traffic").status, 200);
  crew_server_stop(server);
  // Proves that folder_state() notices a change, without which the equality below would mean
  // little.
  EXPECT_NE(before, after);
  EXPECT_EQ(folder_state(railroad.path), after) << "the server wrote into the railroad's folder";
}

}  // namespace
