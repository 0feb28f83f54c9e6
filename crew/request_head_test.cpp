/*
 * Runs request_head_check over a table of heads, each with the status it must get under one limit
 * of 100 bytes. The table goes from heads that pass, through unfinished ones that give 0, to the
 * refusals 400, 505, 414 and 431. Each case is a single call on a whole string, so the cases share
 * no state and their order is free.
 */
#include "crew/request_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(request_head, each_head_gets_its_status) {
  // The request line is 5 + 100 + 9 = 114 bytes without its CR LF, over the limit of 100, so the
  // answer is 414 even though the head is complete.
  const std::string long_line = "GET /" + std::string(100, 'a') + " HTTP/1.1\r\n";
  struct {
    const char* name;
    // A std::string rather than a C string, so that a head can hold a NUL byte and still reach the
    // check with its full length.
    std::string head;
    int status;
  } cases[] = {
      {"a good head", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"HTTP/1.0 needs no host", "HEAD /crew.css HTTP/1.0\r\n\r\n", 200},
      {"an empty line before it", "\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"a body may follow", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 200},
      {"the same name in any case", "GET / HTTP/1.1\r\nhost: x\r\ncontent-length: 0\r\n\r\n", 200},
      {"not yet whole", "GET / HTTP/1.1\r\nHost: x\r\n", 0},
      {"not yet a line", "GET /sess", 0},
      {"nothing yet", "", 0},
      {"two lengths", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\ncontent-length: 2\r\n\r\n",
       400},
      {"two equal lengths",
       "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\n", 400},
      {"a length beside chunks",
       "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 1\r\n\r\n", 400},
      {"a length that is no number", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n",
       400},
      {"no host in 1.1", "GET / HTTP/1.1\r\n\r\n", 400},
      {"two hosts", "GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},
      {"a folded line", "GET / HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", 400},
      {"a header without colon", "GET / HTTP/1.1\r\nHost: x\r\nNo colon\r\n\r\n", 400},
      {"a blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", 400},
      {"a control code in a value", "GET / HTTP/1.1\r\nHost: x\x01y\r\n\r\n", 400},
      {"no version", "GET /\r\n\r\n", 400},
      {"two blanks", "GET  / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a target that is no path", "GET http://x/ HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a NUL in the target", std::string("GET /a\0b HTTP/1.1\r\nHost: x\r\n\r\n", 31), 400},
      {"no HTTP at all", "\x16\x03\x01\x02\x01 hello\r\n\r\n", 400},
      {"lower-case version", "GET / http/1.1\r\nHost: x\r\n\r\n", 400},
      {"another version", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", 505},
      {"version 0.9", "GET / HTTP/0.9\r\nHost: x\r\n\r\n", 505},
      {"a request line too long", long_line + "Host: x\r\n\r\n", 414},
      {"a request line too long, unfinished", "GET /" + std::string(100, 'a'), 414},
      {"a head too long", "GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(80, 'a') + "\r\n\r\n",
       431},
      {"a head too long, unfinished", "GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(80, 'a'),
       431},
  };
  // The limit separates the last cases: the finished long head is 16 + 9 + 83 + 4 = 112 bytes, but
  // its request line only 14, hence 431 and not 414. EXPECT_EQ lets the loop go on after a
  // failure, and the name tells which case it was.
  for (const auto& c : cases) EXPECT_EQ(request_head_check(c.head, 100), c.status) << c.name;
}

}  // namespace
