// Test helpers of the crew tests (see crew_testing.h).
#include "crew/crew_testing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Gives tests a temporary railroad folder, fixture files, a server on loopback and raw sockets to
// talk to it. A test makes a scratch folder, has the fixture's paperwork copied into it and a
// server started on it, then sends a request. A request goes out as exact bytes, the reply is read
// until the connection ends, and http_split turns those bytes into status, headers and body.
// Failures come back as an empty path, -1, nullptr or an unanswered response, so a test has to
// look at these before going on.
scratch_folder::scratch_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "crew-test.XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer. On
  // failure path stays empty.
  if (::mkdtemp(pattern.data())) path = pattern;
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor; an empty
  // path means no folder was made.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fixture_file(const std::string& name) {
  return read_bytes(std::string(CREW_TESTDATA) + "/railroad/PAPERWORK/" + name);
}

void copy_fixture_paperwork(const std::string& railroad_folder) {
  // Without an overwrite option the copy throws when a file is already there, so a folder can take
  // the fixture once.
  std::filesystem::copy(std::string(CREW_TESTDATA) + "/railroad/PAPERWORK",
                        railroad_folder + "/PAPERWORK", std::filesystem::copy_options::recursive);
}

int http_connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int http_connect_from(const std::string& source, int port, bool wait) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  // Binding before connecting fixes the local address, and port 0 in `from` lets the system pick
  // the local port. A non-blocking connect normally reports EINPROGRESS, which counts as success
  // only without `wait`.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 &&
       (wait || errno != EINPROGRESS))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool http_split(std::string_view bytes, http_response& response) {
  response = http_response{};
  size_t head_end = bytes.find("\r\n\r\n");
  if (head_end == std::string_view::npos || bytes.substr(0, 9).substr(0, 5) != "HTTP/")
    return false;
  std::string_view head = bytes.substr(0, head_end);
  size_t line_end = head.find("\r\n");
  std::string_view status_line = head.substr(0, line_end);
  size_t blank = status_line.find(' ');
  if (blank == std::string_view::npos) return false;
  // The three characters after the first blank: "HTTP/1.1 404 Not Found" gives 404.
  response.status = std::atoi(std::string(status_line.substr(blank + 1, 3)).c_str());
  // Each turn starts two bytes past the last line end; a head with a status line alone skips the
  // loop. Lines without a colon are passed over.
  while (line_end != std::string_view::npos) {
    size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    std::string_view line = head.substr(
        start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // A header sent twice keeps its last value.
    response.headers[name] = std::string(value);
  }
  response.body = std::string(bytes.substr(head_end + 4));
  auto length = response.headers.find("content-length");
  if (length != response.headers.end()) {
    size_t wanted = std::strtoul(length->second.c_str(), nullptr, 10);
    // A body shorter than Content-Length is an incomplete answer, and `answered` stays false
    // although status and headers are filled. A longer one is cut: length 5 with "hello!!" leaves
    // "hello".
    if (response.body.size() < wanted) return false;
    response.body.resize(wanted);
  }
  response.answered = true;
  return true;
}

http_response http_exchange(int port, std::string_view request) {
  http_response response;
  int fd = http_connect(port);
  if (fd < 0) return response;
  timeval wait{20, 0};  // a server that never answers fails the test instead of hanging it
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  size_t sent = 0;
  while (sent < request.size()) {
    // MSG_NOSIGNAL turns a connection closed by the server into an error here instead of a SIGPIPE
    // that would end the test program.
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    // Reading still follows, since a server may answer and close before it has taken the whole
    // request.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string bytes;
  char buffer[16384];
  ssize_t got;
  while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
    bytes.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  http_split(bytes, response);
  return response;
}

http_response http_request(int port, std::string_view method, std::string_view path,
                           std::string_view extra_headers) {
  // The blank line follows `extra_headers` directly, so each header in it must bring its own line
  // end. Connection: close lets http_exchange see the end of the answer without waiting for its
  // timeout.
  std::string request = std::string(method) + " " + std::string(path) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                        std::string(extra_headers) + "\r\n";
  return http_exchange(port, request);
}

crew_server* start_loopback_server(const std::string& railroad_folder,
                                   const crew_server_limits& limits, std::string& error) {
  listen_address address;
  // Port 0 asks the system for a free port, so tests running side by side do not collide.
  if (!listen_address_parse("127.0.0.1:0", address, error)) return nullptr;
  return crew_server_start(railroad_folder, address, limits, error);
}

crew_server* start_fixture_server(const std::string& railroad_folder, std::string& error) {
  copy_fixture_paperwork(railroad_folder);
  return start_loopback_server(railroad_folder, {}, error);
}
