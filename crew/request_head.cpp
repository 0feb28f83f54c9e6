// Request heads by the rules of HTTP/1.1, strictly: lines end in CR LF, one blank between the
// three parts of the request line, header names are tokens, no folded lines, at most one
// Content-Length and never one beside Transfer-Encoding, exactly one Host in HTTP/1.1.
#include "crew/request_head.h"

#include <strings.h>

#include <string>

namespace {

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61, while '@' becomes
  // 0x60 and '[' 0x7b, both just outside the range. Bytes from 0x80 up keep their high bit and
  // fail.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!is_token_char(c)) return false;
  return true;
}

bool same_name(std::string_view a, const char* b) {
  // The sizes must agree first: a view has no NUL at its end, and a bare prefix such as "Hos"
  // would otherwise match.
  return a.size() == std::char_traits<char>::length(b) && ::strncasecmp(a.data(), b, a.size()) == 0;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The request line's three parts; the status of its refusal, or 200.
int check_request_line(std::string_view line, bool& http11) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return 400;
  // Two blanks in a row leave the target empty, and a third blank later makes the version longer
  // than 8 bytes; both end in 400.
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return 400;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  const std::string_view version = line.substr(second + 1);
  if (!is_token(method) || target.empty() || target[0] != '/') return 400;
  for (unsigned char c : target)
    if (c <= ' ' || c >= 0x7f) return 400;
  // Shape comes before number: "http/1.1" is malformed and gets 400, while "HTTP/2.0" is well
  // formed and gets 505 below.
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9')
    return 400;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return 505;
  http11 = version == "HTTP/1.1";
  return 200;
}

}  // namespace

int request_head_check(std::string_view bytes, size_t limit) {
  // Empty lines before a request are allowed (a client's leftover line end).
  size_t at = 0;
  while (bytes.substr(at, 2) == "\r\n") at += 2;
  const size_t line_end = bytes.find("\r\n", at);
  // No state is kept between calls: on 0 the caller asks again with the same bytes and more after
  // them. Past the limit, more bytes could not help.
  if (line_end == std::string_view::npos) return bytes.size() - at > limit ? 414 : 0;
  if (line_end - at > limit) return 414;
  bool http11 = false;
  const int line_status = check_request_line(bytes.substr(at, line_end - at), http11);
  if (line_status != 200) return line_status;

  // The search starts at the request line's own CR LF, not after it, so a head without headers is
  // found too; `headers` is then empty.
  const size_t head_end = bytes.find("\r\n\r\n", line_end);
  if (head_end == std::string_view::npos) return bytes.size() - at > limit ? 431 : 0;
  if (head_end + 4 - at > limit) return 431;
  int lengths = 0, hosts = 0;
  bool chunks = false;
  // The last header keeps its CR LF, so each find in the loop succeeds and `end + 2` stays within
  // the view.
  std::string_view headers = bytes.substr(line_end + 2, head_end + 2 - (line_end + 2));
  while (!headers.empty()) {
    const size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end + 2);
    const size_t colon = line.find(':');
    // The token test also refuses "Host : x" and a folded line, whose leading blank would be part
    // of the name.
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return 400;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    for (unsigned char c : value)
      if ((c < ' ' && c != '\t') || c == 0x7f) return 400;
    if (same_name(name, "Content-Length")) {
      ++lengths;
      if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
        return 400;
    } else if (same_name(name, "Transfer-Encoding")) {
      chunks = true;
    } else if (same_name(name, "Host")) {
      ++hosts;
    }
  }
  // Judged after the loop, so the order of the headers does not matter. Two equal lengths are
  // refused as well.
  if (lengths > 1 || (lengths == 1 && chunks)) return 400;
  if (hosts > 1 || (http11 && hosts == 0)) return 400;
  return 200;
}

const char* request_head_reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Error";
  }
}
