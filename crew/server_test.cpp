/*
 * Runs a crew server against a scratch railroad folder and checks its answers over loopback
 * sockets. A fixture starts the server with default limits before each of its tests; a test that
 * needs other limits calls start() again, which keeps the folder but replaces server and port.
 * Ordinary requests go through http_request, hand-made ones as raw bytes through http_exchange or
 * a bare socket. Tests that change the folder ask again until the pages follow. The last two tests
 * do without the fixture and cover listen addresses and a busy port.
 */
#include "crew/server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "crew/crew_testing.h"

namespace {

// Written into LASTRUN.FIL and searched for in the replies, so a leak shows by content and not by
// status alone.
const char lastrun_marker[] = "CRVNTA.4711-NEVER-SERVED";

// A railroad folder with the kept fixture paperwork and a LASTRUN.FIL no page may show, served
// on a free loopback port.
class crew_server_test : public ::testing::Test {
 protected:
  void SetUp() override { start(crew_server_limits{}); }
  // Runs before the members are destroyed, so the server is stopped while its railroad folder
  // still exists. After a failed start the pointer is null here.
  void TearDown() override { crew_server_stop(server); }

  // Starts a server with the given limits in place of the running one. The port is read anew each
  // time, so a test must not keep the old number across a call.
  void start(const crew_server_limits& limits) {
    crew_server_stop(server);
    // Cleared at once: should the folder work below throw, TearDown must not stop the same server
    // a second time.
    server = nullptr;
    // Only the first start of a test fills the folder. A restart finds PAPERWORK there and leaves
    // the files as the test has made them.
    if (!std::filesystem::exists(railroad.path + "/PAPERWORK")) {
      copy_fixture_paperwork(railroad.path);
      write_bytes(railroad.path + "/LASTRUN.FIL", std::string(lastrun_marker) + "\r\n");
    }
    std::string error;
    server = start_loopback_server(railroad.path, limits, error);
    ASSERT_NE(server, nullptr) << error;
    port = crew_server_port(server);
    ASSERT_NE(port, 0);
  }

  // Names, sizes and times of everything in the railroad folder.
  std::string folder_state() {
    // One line for each entry with path, size and modification time, meant only to be compared for
    // equality with another such text. The nanoseconds let a rewrite of the same size within the
    // same second show up.
    std::string state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(railroad.path)) {
      // lstat describes a link itself and not what it points to, so replacing a file by a link
      // shows as well.
      struct stat st {};
      ::lstat(entry.path().c_str(), &st);
      state += entry.path().string() + " " + std::to_string(st.st_size) + " " +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    return state;
  }

  scratch_folder railroad;
  crew_server* server = nullptr;
  int port = 0;
};

// Asks for each path twice, by GET and by HEAD, and holds the second answer against the first. The
// 404 pages are in the table too, because they need the same security headers but must carry no
// etag.
TEST_F(crew_server_test, pages_carry_their_type_etag_and_security_policy) {
  struct {
    const char* path;
    int status;
    const char* type;
    const char* holds;
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8", "EASTBOUND WAY FREIGHT"},
      {"/session/2/train/1", 200, "text/html; charset=utf-8", "EAST WHEELER LIST #2"},
      {"/session/2/switchlist", 200, "text/html; charset=utf-8", "SWITCHLIST #2"},
      {"/session/2/customers", 200, "text/html; charset=utf-8", "CUSTOMER STATUS REPORT #2"},
      {"/crew.js", 200, "text/javascript; charset=utf-8", "localStorage"},
      {"/crew.css", 200, "text/css; charset=utf-8", "monospace"},
      {"/session/2/train/12", 404, "text/html; charset=utf-8", "No such page"},
      {"/favicon.ico", 404, "text/html; charset=utf-8", "No such page"},
  };
  for (const auto& c : cases) {
    http_response get = http_request(port, "GET", c.path);
    ASSERT_TRUE(get.answered) << c.path;
    EXPECT_EQ(get.status, c.status) << c.path;
    EXPECT_EQ(get.headers["content-type"], c.type) << c.path;
    EXPECT_NE(get.body.find(c.holds), std::string::npos) << c.path;
    EXPECT_EQ(get.headers["content-security-policy"],
              "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
              "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
        << c.path;
    EXPECT_EQ(get.headers["x-content-type-options"], "nosniff") << c.path;
    // Counted before etag is looked up with [] further down, as such a lookup in a standard map
    // adds the missing key.
    EXPECT_EQ(get.headers.count("etag"), c.status == 200 ? 1u : 0u) << c.path;

    http_response head = http_request(port, "HEAD", c.path);
    EXPECT_EQ(head.status, c.status) << c.path;
    EXPECT_EQ(head.body, "") << c.path;
    // HEAD sends no body but must still announce the length that GET would send, so the size comes
    // from the GET reply.
    EXPECT_EQ(head.headers["content-length"], std::to_string(get.body.size())) << c.path;
    EXPECT_EQ(head.headers["etag"], get.headers["etag"]) << c.path;
  }
}

// The etag of a first answer is handed back in If-None-Match and must give a 304 that repeats it.
// An etag that fits nothing must give the full page with 200.
TEST_F(crew_server_test, a_matching_etag_is_answered_not_modified) {
  http_response first = http_request(port, "GET", "/session/2/train/1");
  ASSERT_EQ(first.status, 200);
  std::string etag = first.headers["etag"];
  ASSERT_FALSE(etag.empty());
  http_response again =
      http_request(port, "HEAD", "/session/2/train/1", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.headers["etag"], etag);
  http_response other = http_request(port, "GET", "/", "If-None-Match: \"123\"\r\n");
  EXPECT_EQ(other.status, 200);
}

// BREW is no standard method, so the refusal has to hold for unknown words as well as for known
// methods. Allow must name the two methods that work.
TEST_F(crew_server_test, only_get_and_head_are_allowed) {
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "BREW"}) {
    http_response reply = http_request(port, method, "/", "Content-Length: 0\r\n");
    ASSERT_TRUE(reply.answered) << method;
    EXPECT_EQ(reply.status, 405) << method;
    EXPECT_EQ(reply.headers["allow"], "GET, HEAD") << method;
  }
  // A body that comes with a refused request changes nothing either.
  http_response post =
      http_exchange(port,
                    "POST /session/2/switchlist HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                    "Connection: close\r\n\r\nhello");
  EXPECT_EQ(post.status, 405);
}

// The spellings cover plain dots, percent-encoded dots and slashes, an encoded backslash, a
// doubled slash, a NUL and an overlong UTF-8 dot. In the double encoding, %252e becomes %2e after
// one decoding and a dot only after a second, so decoding twice would show here.
TEST_F(crew_server_test, no_request_reaches_a_file_by_its_path) {
  const char* paths[] = {
      "/../LASTRUN.FIL",
      "/%2e%2e/LASTRUN.FIL",
      "/%2E%2E%2FLASTRUN.FIL",
      "/..%2fLASTRUN.FIL",
      "/..%5cLASTRUN.FIL",
      "/session/2/..%2f..%2f..%2fLASTRUN.FIL",
      "/session/2/../../LASTRUN.FIL",
      "//LASTRUN.FIL",
      "/LASTRUN.FIL",
      "/./LASTRUN.FIL",
      "/%252e%252e/LASTRUN.FIL",
      "/PAPERWORK/SWITCHLIST-2.TXT",
      "/PAPERWORK/",
      "/session/2/switchlist/../../../LASTRUN.FIL",
      "/session/2/%00",
      "/%c0%ae%c0%ae/LASTRUN.FIL",
  };
  for (const char* path : paths) {
    http_response reply = http_request(port, "GET", path);
    ASSERT_TRUE(reply.answered) << path;
    // Either refusal will do: 400 for a path that cannot be read, 404 for one that names no page.
    // A redirect or a 200 fails, whatever its body holds.
    EXPECT_TRUE(reply.status == 404 || reply.status == 400) << path << ": " << reply.status;
    EXPECT_EQ(reply.body.find(lastrun_marker), std::string::npos) << path;
    // Two of the paths ask for PAPERWORK and not for LASTRUN.FIL, so the marker alone would not
    // show a leak there.
    EXPECT_EQ(reply.body.find("BOXCAR"), std::string::npos) << path;
  }
}

TEST_F(crew_server_test, oversized_and_malformed_requests_are_refused_and_the_server_goes_on) {
  crew_server_limits limits;
  limits.idle_seconds = 1;  // what it cannot read as a request it drops once the client is silent
  // Replaces the server from SetUp; the requests below read the new port from the member.
  start(limits);
  std::string long_header = "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(100000, 'a') +
                            "\r\nConnection: close\r\n\r\n";
  std::string long_path = "GET /" + std::string(60000, 'b') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  struct {
    const char* name;
    // A std::string and not a C string, since one request holds a NUL byte. That case gives its
    // length as 35, which counts the NUL and the closing blank line; without it the text would end
    // after "/sess".
    std::string request;
  } cases[] = {
      {"long header", long_header},
      {"long path", long_path},
      {"no version", "GET /\r\n\r\n"},
      {"unknown version", "GET / HTTP/9.9\r\nHost: x\r\n\r\n"},
      {"no host", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n"},
      {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 binary hello\r\n\r\n"},
      {"header without colon", "GET / HTTP/1.1\r\nHost: x\r\nNo colon here\r\n\r\n"},
      {"nul in the path", std::string("GET /sess\0ion HTTP/1.1\r\nHost: x\r\n\r\n", 35)},
      {"space in the path", "GET /session/2 /switchlist HTTP/1.1\r\nHost: x\r\n\r\n"},
  };
  for (const auto& c : cases) {
    http_response reply = http_exchange(port, c.request);
    // Either refused (a 4xx status, or 505 for a version it does not speak) or the connection
    // closed without an answer.
    if (reply.answered) {
      EXPECT_TRUE((reply.status >= 400 && reply.status < 500) || reply.status == 505)
          << c.name << ": " << reply.status;
      EXPECT_EQ(reply.body.find("BOXCAR"), std::string::npos) << c.name;
    }
    // A good request after every bad one ties a server that has stopped answering to the case that
    // caused it.
    http_response next = http_request(port, "GET", "/session/2/train/1");
    EXPECT_EQ(next.status, 200) << "after " << c.name;
  }
}

// Adds a list for session 3 while the server runs, waits for the index to show it, and then checks
// that answering has left the folder untouched.
TEST_F(crew_server_test, a_new_session_appears_and_nothing_is_ever_written) {
  std::string before = folder_state();
  http_response first = http_request(port, "GET", "/");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body.find("Session 3"), std::string::npos);

  std::string next = fixture_file("SWITCHLIST-2.TXT");
  // 13 is the length of "SWITCHLIST #2". The new title is as long, so nothing else in the list
  // moves. Were the title missing from the fixture, replace would throw.
  next.replace(next.find("SWITCHLIST #2"), 13, "SWITCHLIST #3");
  write_bytes(railroad.path + "/PAPERWORK/SWITCHLIST-3.TXT", next);
  // Taken after the test's own write, so the comparison at the end sees only changes made while
  // the server was answering.
  before = folder_state();
  http_response later;
  // Up to 100 tries with 50 ms between them allow about five seconds for the change to be noticed.
  // The last reply stays in later, so a timeout fails in the checks below with that page at hand.
  for (int tries = 0; tries < 100; ++tries) {
    later = http_request(port, "GET", "/");
    if (later.body.find("Session 3") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The two escaped bytes are the UTF-8 middle dot. The newest session stands as a plain
  // paragraph, while the older one is expected as a link.
  EXPECT_NE(later.body.find("<p class=\"session\">Session 3 \xC2\xB7 12-21-2026</p>"),
            std::string::npos);
  EXPECT_NE(later.body.find("href=\"/session/2\">Session 2"), std::string::npos);
  // With the same etag, a browser that kept the old index would be told 304 and would not see the
  // new session.
  EXPECT_NE(later.headers["etag"], first.headers["etag"]);
  EXPECT_EQ(http_request(port, "GET", "/session/3/switchlist").status, 200);
  // The page of the older session now leads to the new one.
  http_response older = http_request(port, "GET", "/session/2/train/1");
  EXPECT_NE(older.body.find("Newer paperwork: Session 3"), std::string::npos);
  EXPECT_EQ(folder_state(), before);
}

// The pages follow the folder as the system tells of its changes: a list removed, the whole
// PAPERWORK folder moved away and a new one made in its place.
TEST_F(crew_server_test, the_pages_follow_a_removed_list_and_a_folder_made_anew) {
  // Repeats a request until the reply satisfies shown, with the same five seconds of patience. It
  // returns false when the tries run out, so the caller's EXPECT_TRUE names the step that failed.
  auto comes = [&](const char* path, const std::function<bool(const http_response&)>& shown) {
    for (int tries = 0; tries < 100; ++tries) {
      if (shown(http_request(port, "GET", path))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  const std::string paperwork = railroad.path + "/PAPERWORK";
  ASSERT_EQ(http_request(port, "GET", "/session/2/train/1").status, 200);
  // Only the train page loses its source. It must turn to 404 while the switchlist page of the
  // same session goes on answering.
  std::filesystem::remove(paperwork + "/WHEELERS-2.TXT");
  EXPECT_TRUE(comes("/session/2/train/1", [](const http_response& r) { return r.status == 404; }));
  EXPECT_EQ(http_request(port, "GET", "/session/2/switchlist").status, 200);

  // Moved and not deleted: the lists still exist unchanged under the other name, so a server that
  // held on to the old directory would go on showing them.
  std::filesystem::rename(paperwork, railroad.path + "/PAPERWORK.OLD");
  EXPECT_TRUE(comes("/", [](const http_response& r) {
    return r.body.find("No paperwork has been kept here yet.") != std::string::npos;
  }));
  // The same path, but another directory. The server has to take up the new one by its name and
  // find the list written into it afterwards.
  std::filesystem::create_directory(paperwork);
  std::string next = fixture_file("SWITCHLIST-2.TXT");
  next.replace(next.find("SWITCHLIST #2"), 13, "SWITCHLIST #7");
  write_bytes(paperwork + "/SWITCHLIST-7.TXT", next);
  EXPECT_TRUE(comes("/", [](const http_response& r) {
    return r.body.find("<p class=\"session\">Session 7 ") != std::string::npos;
  }));
  // Session 2 now lives only in PAPERWORK.OLD, so its page must be gone and not kept from before.
  EXPECT_EQ(http_request(port, "GET", "/session/2").status, 404);
}

// Sends `request` a byte at a time, `pause` apart; true when the server closed the connection
// before the whole request was sent.
bool cut_off_while_trickling(int port, const std::string& request,
                             std::chrono::milliseconds pause) {
  int fd = http_connect(port);
  // A failed connection counts as not cut off, so the caller's check fails instead of passing
  // without a test.
  if (fd < 0) return false;
  bool cut = false;
  for (char c : request) {
    // MSG_NOSIGNAL turns a send on a closed connection into an error return; a SIGPIPE would end
    // the whole test program.
    if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
      cut = true;
      break;
    }
    char byte;
    // Looks for the close without waiting. Zero is an orderly end and an error such as a reset
    // counts as a cut, while EAGAIN only means that the connection is open with nothing to read. A
    // byte of an answer is taken and ignored.
    ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      cut = true;
      break;
    }
    std::this_thread::sleep_for(pause);
  }
  ::close(fd);
  return cut;
}

TEST_F(crew_server_test, a_client_sending_a_byte_at_a_time_is_cut_off_and_holds_up_no_one) {
  crew_server_limits limits;
  // The limit is on the whole request. Bytes 200 ms apart keep the connection from ever being
  // silent for a second, so a limit on silence measured in seconds would not end it.
  limits.request_seconds = 2;
  start(limits);
  std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(40, 's') +
                        "\r\n\r\n";  // about 70 bytes: 14 s at this pace
  std::atomic<bool> cut{false};
  // The thread works on locals by reference, so it must be joined before the test returns.
  std::thread slow(
      [&] { cut = cut_off_while_trickling(port, request, std::chrono::milliseconds(200)); });
  for (int i = 0; i < 20; ++i) {
    // EXPECT and not ASSERT: leaving the test here with the thread unjoined would end the program.
    // The 20 requests with their pauses take at least a second and so run beside the slow client.
    EXPECT_EQ(http_request(port, "GET", "/session/2/train/1").status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  slow.join();
  EXPECT_TRUE(cut.load());
}

// Every refusal carries the headers the pages carry: the server's own answers, never the
// library's bare ones. A head that could be read two ways is refused.
TEST_F(crew_server_test, refusals_carry_the_headers_of_the_pages) {
  // Each case must be answered with exactly this status; a connection closed without a word, which
  // the malformed requests above may get, fails here.
  struct {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"oversized header",
       "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(40000, 'a') + "\r\n\r\n", 431},
      {"bad version", "GET / HTTP/2.7\r\nHost: x\r\n\r\n", 505},
      {"URI too long", "GET /" + std::string(40000, 'b') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"two lengths", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 4\r\n\r\n",
       400},
      {"length and chunks",
       "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"no host", "GET / HTTP/1.1\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    http_response reply = http_exchange(port, c.request);
    ASSERT_TRUE(reply.answered) << c.name;
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.headers["content-type"], "text/plain; charset=utf-8") << c.name;
    EXPECT_EQ(reply.headers["content-security-policy"],
              "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
              "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
        << c.name;
    EXPECT_EQ(reply.headers["x-content-type-options"], "nosniff") << c.name;
  }
  // The same on the second request of a kept-alive connection, which the library reads.
  int fd = http_connect(port);
  ASSERT_GE(fd, 0);
  timeval wait{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // Both requests go out in one send on the same connection. Connection: close on the second makes
  // the server end the connection, which is what ends the read loop; the 20 s timeout is there in
  // case it does not.
  const std::string two =
      "GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
      "Content-Length: 4\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(fd, two.data(), two.size(), MSG_NOSIGNAL), static_cast<ssize_t>(two.size()));
  std::string bytes;
  char buffer[16384];
  for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    bytes.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  http_response first, refused;
  ASSERT_TRUE(http_split(bytes, first));
  EXPECT_EQ(first.status, 200);
  // The first reply starts at offset 0, so a search from 1 finds the next status line. This needs
  // a first page that does not itself contain the text HTTP/1.1.
  const size_t second_at = bytes.find("HTTP/1.1", 1);
  ASSERT_NE(second_at, std::string::npos) << bytes;
  ASSERT_TRUE(http_split(std::string_view(bytes).substr(second_at), refused));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.headers["x-content-type-options"], "nosniff");
  EXPECT_EQ(refused.headers["content-type"], "text/plain; charset=utf-8");
}

// A handful of connections from one address of the network; this computer's own address is
// not held to that.
TEST_F(crew_server_test, one_address_holds_a_handful_of_connections) {
  // Closed by the server at once: a read gives the end (or a reset) without waiting.
  auto closed_at_once = [](int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    // Waits at most two seconds for something to happen. A connection still open and silent times
    // out and gives false, and one that delivers a byte gives false too.
    return ::poll(&p, 1, 2000) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
  };
  // Taken from default limits, the same ones SetUp gave to the running server.
  const unsigned handful = crew_server_limits{}.per_client;
  for (const char* source : {"127.0.0.9", "127.0.0.1"}) {
    std::vector<int> held;
    // The loop runs to i == handful, so it opens one connection more than the cap; the last is the
    // one the server must judge.
    for (unsigned i = 0; i <= handful; ++i) held.push_back(http_connect_from(source, port));
    const int extra = held.back();
    ASSERT_GE(extra, 0) << source;
    if (std::string(source) == "127.0.0.1") {
      ::send(extra, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 46, MSG_NOSIGNAL);
      // The request just sent is 46 bytes with its blank line. Any byte of an answer proves that
      // the connection was accepted.
      pollfd p{extra, POLLIN, 0};
      char bytes[16];
      EXPECT_EQ(::poll(&p, 1, 2000), 1);
      EXPECT_GT(::recv(extra, bytes, sizeof bytes, 0), 0) << "this computer was held to the cap";
    } else {
      EXPECT_TRUE(closed_at_once(extra)) << "connection " << handful + 1 << " from " << source;
    }
    // All are closed before the next source is tried. A connection that failed stands in the list
    // as a negative number and is skipped.
    for (int fd : held)
      if (fd >= 0) ::close(fd);
  }
}

// Ports run from 0 to 65535, with 0 asking the system for a free one. An IPv6 address needs
// brackets, since "::1:8080" does not show where the port begins. Host names, signs, trailing
// letters and a port padded to seven digits are refused.
TEST(listen_address, parsed_or_refused_with_a_reason) {
  struct {
    const char* text;
    bool ok;
    const char* host;
    int port;
    bool ipv6;
  } cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080, false},
      {"0.0.0.0:80", true, "0.0.0.0", 80, false},
      {"[::]:8080", true, "::", 8080, true},
      {"[::1]:0", true, "::1", 0, true},
      {"192.168.1.20:65535", true, "192.168.1.20", 65535, false},
      {"127.0.0.1:65536", false, "", 0, false},
      {"127.0.0.1:", false, "", 0, false},
      {"127.0.0.1", false, "", 0, false},
      {"localhost:8080", false, "", 0, false},
      {":8080", false, "", 0, false},
      {"::1:8080", false, "", 0, false},
      {"127.0.0.1:80x", false, "", 0, false},
      {"127.0.0.1:-1", false, "", 0, false},
      {"999.0.0.1:8080", false, "", 0, false},
      {"127.0.0.1:0000080", false, "", 0, false},
  };
  for (const auto& c : cases) {
    listen_address address;
    std::string error;
    EXPECT_EQ(listen_address_parse(c.text, address, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address.host, c.host) << c.text;
      EXPECT_EQ(address.port, c.port) << c.text;
      EXPECT_EQ(address.ipv6, c.ipv6) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

// The first server lets the system choose the port and the second is told to use that number, so
// the clash does not depend on some fixed port being free.
TEST(crew_server_start, a_port_in_use_is_reported) {
  scratch_folder railroad;
  listen_address address;
  std::string error;
  ASSERT_TRUE(listen_address_parse("127.0.0.1:0", address, error));
  crew_server* first = crew_server_start(railroad.path, address, {}, error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_TRUE(
      listen_address_parse("127.0.0.1:" + std::to_string(crew_server_port(first)), address, error));
  crew_server* second = crew_server_start(railroad.path, address, {}, error);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;
  // Null when the test passes; if the second server did start, this stops it.
  crew_server_stop(second);
  crew_server_stop(first);
}

}  // namespace
