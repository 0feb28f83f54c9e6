// 512 kept-alive connections from one address at once, well inside the server's limits, each
// asking again as soon as its answer is in (as a benchmark's clients do): every request is
// answered, whole and right, and none waits anywhere near the idle time for its answer.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "crew/crew_testing.h"
#include "crew/server.h"

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

constexpr int connections = 512;
constexpr int requests_each = 200;
// The server's idle time here is 30 s; a request standing unanswered for a third of that is
// a server that has stopped serving, not a slow one.
constexpr unsigned idle_seconds = 30;
constexpr auto longest_wait = 10s;
const char page[] = "/session/2/train/1";

struct client {
  int fd = -1;
  int answered = 0;
  std::string bytes;
  steady::time_point asked;
};

TEST(crew_server_many_connections, five_hundred_and_twelve_from_one_address_are_all_answered) {
  scratch_folder railroad;
  copy_fixture_paperwork(railroad.path);
  std::string error;
  crew_server_limits limits;
  limits.idle_seconds = idle_seconds;
  ASSERT_LE(static_cast<unsigned>(connections), limits.connections);
  crew_server* server = start_loopback_server(railroad.path, limits, error);
  ASSERT_NE(server, nullptr) << error;
  const int port = crew_server_port(server);
  const http_response reference = http_request(port, "GET", page);
  ASSERT_EQ(reference.status, 200);

  const std::string request = std::string("GET ") + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<client> clients(connections);
  std::vector<pollfd> watched(connections);
  for (int i = 0; i < connections; ++i) {
    clients[i].fd = http_connect(port);
    ASSERT_GE(clients[i].fd, 0) << "connection " << i;
    watched[i] = {clients[i].fd, POLLIN, 0};
  }
  // Every connection asks at once.
  for (client& c : clients) {
    c.asked = steady::now();
    ASSERT_EQ(::send(c.fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  }

  int wrong = 0, closed = 0, done = 0;
  steady::duration slowest{};
  bool stalled = false;
  char buffer[16384];
  while (done + closed < connections && !stalled) {
    ::poll(watched.data(), watched.size(), 100);
    const steady::time_point now = steady::now();
    for (int i = 0; i < connections; ++i) {
      client& c = clients[i];
      if (watched[i].fd < 0) continue;
      if (watched[i].revents != 0) {
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
          ++closed;
          watched[i].fd = -1;
          continue;
        }
        if (got > 0) c.bytes.append(buffer, static_cast<size_t>(got));
        http_response response;
        if (http_split(c.bytes, response)) {
          slowest = std::max(slowest, now - c.asked);
          if (response.status != 200 || response.body != reference.body) ++wrong;
          c.bytes.clear();
          if (++c.answered == requests_each) {
            ++done;
            watched[i].fd = -1;
            continue;
          }
          c.asked = now;
          if (::send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
              static_cast<ssize_t>(request.size())) {
            ++closed;
            watched[i].fd = -1;
            continue;
          }
        }
      }
      if (now - c.asked > longest_wait) stalled = true;
    }
  }
  long answered = 0;
  for (const client& c : clients) {
    answered += c.answered;
    ::close(c.fd);
  }
  std::printf("many connections: %ld of %d requests answered, the slowest in %lld ms\n", answered,
              connections * requests_each,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
  EXPECT_FALSE(stalled) << "a request waited more than "
                        << std::chrono::duration_cast<std::chrono::seconds>(longest_wait).count()
                        << " s for its answer";
  EXPECT_EQ(answered, static_cast<long>(connections) * requests_each);
  EXPECT_EQ(done, connections);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(wrong, 0);
  // Still answering a newcomer afterwards.
  EXPECT_EQ(http_request(port, "GET", page).status, 200);
  crew_server_stop(server);
}

}  // namespace
