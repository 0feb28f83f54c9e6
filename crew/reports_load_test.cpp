// 200 phones polling their session's reports and 20 reporting at once, for ten seconds, on
// loopback through the real server: every poll is answered with the state, every report is
// answered kept and is in the journal exactly once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "crew/crew_testing.h"
#include "crew/reports.h"
#include "crew/server.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// A poller is one thread with one connection that it keeps for the whole run, so 220 connections
// are open at once with the reporters' 20.
constexpr int pollers = 200;
constexpr int reporters = 20;
constexpr auto load_time = 10s;

// A thread writes its own tally alone, and the tallies are read after the threads are joined, so
// the counters need no lock.
struct tally {
  long answered = 0;
  long wrong = 0;         ///< an answer that was not right
  long lost = 0;          ///< sent and never answered
  std::vector<int> kept;  ///< the numbers the journal gave this phone's reports
};

// One request on the connection `fd` and its whole answer; false when none came.
bool exchange(int fd, const std::string& request, http_response& response) {
  // The request has to go out in one send: a short count is treated as a failure and the rest is
  // not sent. MSG_NOSIGNAL makes a closed connection an error return here, where SIGPIPE would end
  // the whole test.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size()))
    return false;
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero is a connection the server closed, a negative count an error or the receive timeout of
    // open_connection. Either way the answer is incomplete.
    if (got <= 0) return false;
    bytes.append(buffer, static_cast<size_t>(got));
    // An answer may arrive in pieces, so the split is tried again on all the bytes so far after
    // each piece.
    if (http_split(bytes, response)) return true;
  }
}

// Gives a negative number when the connection fails, which the callers check. The 20 second
// receive timeout turns an answer that never comes into a lost one; without it the join at the end
// could wait forever.
int open_connection(int port) {
  int fd = http_connect(port);
  timeval wait{20, 0};
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}

TEST(crew_reports_load, two_hundred_phones_polling_and_twenty_reporting_for_ten_seconds) {
  scratch_folder railroad;
  copy_fixture_paperwork(railroad.path);
  std::string error;
  crew_reports_settings settings;
  // Large enough not to fill: 20 reporters would each have to send 5000 reports a second for ten
  // seconds to reach it, and a full journal would count as wrong answers.
  settings.capacity = 1000000;
  crew_reports* reports = crew_reports_start(railroad.path, settings, error);
  ASSERT_NE(reports, nullptr) << error;
  listen_address address;
  // Port 0 lets the system choose a free port; the one it chose is asked of the server below.
  ASSERT_TRUE(listen_address_parse("127.0.0.1:0", address, error));
  crew_server* server = crew_server_start(railroad.path, address, {}, error, reports);
  ASSERT_NE(server, nullptr) << error;
  const int port = crew_server_port(server);
  const std::string host = "127.0.0.1:" + std::to_string(port);
  const std::string cookie =
      std::string(crew_key_cookie) + "=" + crew_reports_key_address(*reports).substr(5);

  const auto end = std::chrono::steady_clock::now() + load_time;
  // Both vectors get their full size before a thread starts, because the threads hold references
  // to the elements and a later growth would move them.
  std::vector<tally> polled(pollers), reported(reporters);
  std::vector<std::thread> threads;
  for (int i = 0; i < pollers; ++i) {
    threads.emplace_back([&, i] {
      tally& t = polled[i];
      int fd = open_connection(port);
      std::string etag;
      while (fd >= 0 && std::chrono::steady_clock::now() < end) {
        // Half of them ask as the pages do, with the state they have.
        std::string request =
            "GET /session/2/reports.json HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie +
            "\r\n" + (i % 2 && !etag.empty() ? "If-None-Match: " + etag + "\r\n" : "") + "\r\n";
        http_response response;
        // After a missing answer the connection is given up: a late answer could otherwise be
        // taken for that of the next request.
        if (!exchange(fd, request, response)) {
          ++t.lost;
          break;
        }
        ++t.answered;
        // A full answer must be the JSON state of session 2. A 304 has no body to check, and the
        // etag from the last full answer stays in use.
        if (response.status == 200) {
          json state = json::parse(response.body, nullptr, false);
          if (state.is_discarded() || state.value("session", 0) != 2) ++t.wrong;
          etag = response.headers["etag"];
        } else if (response.status != 304) {
          ++t.wrong;
        }
        // With this pause a phone polls at most 20 times a second, so all 200 together make at
        // most 4000 polls a second.
        std::this_thread::sleep_for(50ms);
      }
      if (fd < 0) ++t.wrong;
      if (fd >= 0) ::close(fd);
    });
  }
  const char* cars[] = {"TVN 10032", "HRTX 7080", "TVN 15002", "CWR 42010", "TVN 15039"};
  for (int i = 0; i < reporters; ++i) {
    threads.emplace_back([&, i] {
      tally& t = reported[i];
      int fd = open_connection(port);
      http_response response;
      std::string token;
      if (fd >= 0 && exchange(fd,
                              "GET /session/2/reports.json?token=new HTTP/1.1\r\nHost: " + host +
                                  "\r\nCookie: " + cookie + "\r\n\r\n",
                              response))
        token = json::parse(response.body, nullptr, false).value("token", "");
      // Covers a failed connection, a missing answer and a state without a token; the loop below
      // then sends nothing.
      if (token.empty()) ++t.wrong;
      for (int k = 0; !token.empty() && std::chrono::steady_clock::now() < end; ++k) {
        // Five cars among 20 phones means four phones report on the same car at the same time. The
        // phone name holds the thread's number, so the journal can later be matched to the sender.
        json body = {{"session", 2},
                     {"token", token},
                     {"phone", "phone " + std::to_string(i)},
                     {"report", k % 2 ? "untick" : "tick"},
                     {"car", cars[i % 5]}};
        std::string text = body.dump();
        std::string request =
            "POST /report HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
            "\r\nCookie: " + cookie +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) +
            "\r\n\r\n" + text;
        if (!exchange(fd, request, response)) {
          ++t.lost;
          break;
        }
        ++t.answered;
        json answer = json::parse(response.body, nullptr, false);
        if (response.status != 200 || answer.is_discarded() || !answer.value("kept", false)) {
          ++t.wrong;
          continue;
        }
        t.kept.push_back(answer.value("n", 0));
      }
      if (fd >= 0) ::close(fd);
    });
  }
  for (std::thread& thread : threads) thread.join();

  tally polls, sent;
  for (const tally& t : polled) {
    polls.answered += t.answered;
    polls.wrong += t.wrong;
    polls.lost += t.lost;
    EXPECT_GT(t.answered, 0);
  }
  std::map<int, std::string> kept;  // report number -> phone
  for (int i = 0; i < reporters; ++i) {
    sent.answered += reported[i].answered;
    sent.wrong += reported[i].wrong;
    sent.lost += reported[i].lost;
    EXPECT_GT(reported[i].kept.size(), 0u);
    // The emplace fails when the number is already in the map, whether the same phone or another
    // one was given it before.
    for (int n : reported[i].kept)
      EXPECT_TRUE(kept.emplace(n, "phone " + std::to_string(i)).second)
          << "number " << n << " twice";
  }
  std::printf(
      "load: %ld polls and %ld reports answered in %lld s, %zu reports kept\n", polls.answered,
      sent.answered,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(load_time).count()),
      kept.size());
  EXPECT_EQ(polls.wrong, 0);
  EXPECT_EQ(polls.lost, 0);
  EXPECT_EQ(sent.wrong, 0);
  EXPECT_EQ(sent.lost, 0);

  // Every kept report is in the journal once, under its phone, and nothing else is.
  journal_contents contents;
  bool exists = false;
  // The journal is read while the server still runs, so the reports must already be in the file
  // without the help of an orderly stop.
  ASSERT_TRUE(journal_read(railroad.path, 2, contents, exists, error)) << error;
  EXPECT_TRUE(contents.damaged.empty());
  EXPECT_FALSE(contents.torn);
  ASSERT_EQ(contents.reports.size(), kept.size());
  for (const journal_report& r : contents.reports) {
    auto at = kept.find(r.n);
    ASSERT_NE(at, kept.end()) << "report " << r.n << " was never answered kept";
    EXPECT_EQ(r.phone, at->second);
  }
  // The server goes first, since it was given the pointer to the write side and may use it until
  // it has stopped.
  crew_server_stop(server);
  crew_reports_stop(reports);
}

}  // namespace
