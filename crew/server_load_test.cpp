// 200 clients at once on loopback for ten seconds, each asking for a train page again and again
// on its kept-alive connection, while one more client sends its request a byte a second: every
// request is answered, whole and right, and the slow client is cut off.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "crew/crew_testing.h"
#include "crew/server.h"

namespace {

using namespace std::chrono_literals;

constexpr int clients = 200;
constexpr auto load_time = 10s;
const char page[] = "/session/2/train/1";

struct client_tally {
  long answered = 0;
  long wrong = 0;  ///< a status, a body or a connection that was not right
  long lost = 0;   ///< sent and never answered
};

// One client: requests on one connection until the time is up.
client_tally run_client(int port, const std::string& expected,
                        std::chrono::steady_clock::time_point end) {
  client_tally tally;
  const std::string request = std::string("GET ") + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  int fd = http_connect(port);
  if (fd < 0) {
    ++tally.wrong;
    return tally;
  }
  timeval wait{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string bytes;
  char buffer[16384];
  while (std::chrono::steady_clock::now() < end) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      ++tally.lost;
      break;
    }
    bytes.clear();
    http_response response;
    bool whole = false;
    while (!whole) {
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
      whole = http_split(bytes, response);
    }
    if (!whole) {
      ++tally.lost;
      break;
    }
    ++tally.answered;
    if (response.status != 200 || response.body != expected) ++tally.wrong;
  }
  ::close(fd);
  return tally;
}

TEST(crew_server_load, two_hundred_clients_for_ten_seconds_and_a_slow_one) {
  scratch_folder railroad;
  std::string error;
  crew_server* server = start_fixture_server(railroad.path, error);
  ASSERT_NE(server, nullptr) << error;
  int port = crew_server_port(server);
  http_response reference = http_request(port, "GET", page);
  ASSERT_EQ(reference.status, 200);
  ASSERT_NE(reference.body.find("EAST WHEELER LIST #2"), std::string::npos);

  // The slow client: a byte a second; the server's limit on a request's time cuts it off.
  std::atomic<bool> slow_cut{false};
  std::thread slow([&] {
    int fd = http_connect(port);
    std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: trickling\r\n\r\n";
    for (char c : request) {
      if (fd < 0 || ::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
      char byte;
      if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 0) {
        slow_cut = true;
        break;
      }
      std::this_thread::sleep_for(1s);
    }
    if (fd >= 0) ::close(fd);
  });

  auto end = std::chrono::steady_clock::now() + load_time;
  std::vector<client_tally> tallies(clients);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] { tallies[i] = run_client(port, reference.body, end); });
  }
  for (std::thread& t : threads) t.join();
  client_tally total;
  int idle_clients = 0;
  for (const client_tally& t : tallies) {
    total.answered += t.answered;
    total.wrong += t.wrong;
    total.lost += t.lost;
    if (t.answered == 0) ++idle_clients;
  }
  std::printf(
      "load: %ld requests answered by %d clients in %lld s\n", total.answered, clients,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(load_time).count()));
  EXPECT_EQ(total.wrong, 0);
  EXPECT_EQ(total.lost, 0);
  EXPECT_EQ(idle_clients, 0);
  EXPECT_GT(total.answered, 0);

  slow.join();
  EXPECT_TRUE(slow_cut.load()) << "the slow client was never cut off";
  // Still answering after all that.
  EXPECT_EQ(http_request(port, "GET", page).status, 200);
  crew_server_stop(server);
}

}  // namespace
