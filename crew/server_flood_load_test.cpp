// The layout's network turned hostile, on loopback addresses 127.0.0.2 to 127.0.0.201: 200
// addresses with 3 connections each that trickle their heads a byte at a time, and 2,000
// kept-alive connections that sit idle after an answer, each flood kept up (a connection the
// server ends is opened again at once). Meanwhile a client on 127.0.0.1 fetches the index 25
// times: at least 24 are answered within a second.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "crew/crew_testing.h"
#include "crew/server.h"

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

const std::string trickled_head =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 's') + "\r\n\r\n";
const std::string idle_request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// One connection of a flood.
struct flood_connection {
  int fd = -1;
  std::string source;
  size_t sent = 0;  // bytes of its request sent
  steady::time_point next_byte;
};

// Keeps `count` connections from `addresses` source addresses open until `stop`: trickling sends
// the head a byte every 200 ms; otherwise each sends a whole request, reads its answer and sits.
// A connection the server ends is opened again. Counts the connections opened.
void run_flood(int port, int addresses, int count, bool trickling, const std::atomic<bool>& stop,
               std::atomic<long>& opened) {
  std::vector<flood_connection> flood(static_cast<size_t>(count));
  for (size_t i = 0; i < flood.size(); ++i)
    flood[i].source = "127.0.0." + std::to_string(2 + static_cast<int>(i) % addresses);
  const std::string& request = trickling ? trickled_head : idle_request;
  char scrap[65536];
  while (!stop) {
    const steady::time_point now = steady::now();
    std::vector<pollfd> watched;
    for (flood_connection& c : flood) {
      if (c.fd < 0) {
        c.fd = http_connect_from(c.source, port, false);
        c.sent = 0;
        c.next_byte = now;
        if (c.fd >= 0) ++opened;
      }
      if (c.fd >= 0 && c.sent < request.size() && now >= c.next_byte) {
        const size_t piece = trickling ? 1 : request.size() - c.sent;
        const ssize_t n = ::send(c.fd, request.data() + c.sent, piece, MSG_NOSIGNAL);
        if (n > 0) c.sent += static_cast<size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != ENOTCONN) {
          ::close(c.fd);
          c.fd = -1;
          continue;
        }
        c.next_byte = now + 200ms;
      }
      if (c.fd >= 0) watched.push_back({c.fd, POLLIN, 0});
    }
    ::poll(watched.data(), watched.size(), 20);
    for (const pollfd& p : watched) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(p.fd, scrap, sizeof scrap, 0);
      if (n > 0 || (n < 0 && errno == EAGAIN)) continue;  // an answer read and dropped
      auto at = std::find_if(flood.begin(), flood.end(),
                             [&](const flood_connection& c) { return c.fd == p.fd; });
      ::close(p.fd);
      if (at != flood.end()) at->fd = -1;
    }
  }
  for (flood_connection& c : flood)
    if (c.fd >= 0) ::close(c.fd);
}

struct fetch_tally {
  int within_a_second = 0;
  double slowest = 0;
};

// The index fetched 25 times from 127.0.0.1, each given up on after a second.
fetch_tally fetch_index_25_times(int port) {
  fetch_tally tally;
  for (int i = 0; i < 25; ++i) {
    const steady::time_point start = steady::now();
    int fd = http_connect(port);
    timeval wait{1, 0};
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string bytes;
    http_response response;
    if (fd >= 0 && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
      char buffer[16384];
      ssize_t got;
      while (!http_split(bytes, response) && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    }
    if (fd >= 0) ::close(fd);
    const double took = std::chrono::duration<double>(steady::now() - start).count();
    tally.slowest = std::max(tally.slowest, took);
    if (http_split(bytes, response) && response.status == 200 && took <= 1.0)
      ++tally.within_a_second;
    std::this_thread::sleep_for(40ms);
  }
  return tally;
}

void expect_service_under(int addresses, int count, bool trickling, const char* name) {
  scratch_folder railroad;
  std::string error;
  crew_server* server = start_fixture_server(railroad.path, error);
  ASSERT_NE(server, nullptr) << error;
  const int port = crew_server_port(server);

  std::atomic<bool> stop{false};
  std::atomic<long> opened{0};
  std::thread flood([&] { run_flood(port, addresses, count, trickling, stop, opened); });
  std::this_thread::sleep_for(2s);  // the flood holds every slot by now
  const fetch_tally tally = fetch_index_25_times(port);
  stop = true;
  flood.join();
  std::printf("%s: %d of 25 answered within a second (slowest %.3f s); %ld flood connections\n",
              name, tally.within_a_second, tally.slowest, opened.load());
  EXPECT_GE(tally.within_a_second, 24) << name;
  EXPECT_GE(opened.load(), count) << name << ": the flood never stood whole";
  crew_server_stop(server);
}

TEST(crew_server_flood, two_hundred_addresses_trickling_three_connections_each) {
  expect_service_under(200, 600, true, "200 addresses x 3 trickling");
}

TEST(crew_server_flood, two_thousand_idle_kept_alive_connections) {
  expect_service_under(200, 2000, false, "2,000 idle kept-alive");
}

}  // namespace
