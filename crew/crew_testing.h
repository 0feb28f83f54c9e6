// Shared by the crew tests: a scratch railroad folder, the kept paperwork fixture, a server on a
// loopback port, and a plain HTTP/1.1 client over a loopback socket that sends exactly the bytes
// a test gives it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "crew/server.h"

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes.
struct scratch_folder {
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  std::string path;
};

/// The bytes of a file, or empty when it cannot be read.
std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, std::string_view bytes);
/// The kept fixture file `name` (PAPERWORK of the sample railroad's session 2).
std::string fixture_file(const std::string& name);
/// Copies the fixture's PAPERWORK folder into `railroad_folder`.
void copy_fixture_paperwork(const std::string& railroad_folder);

/// Starts a server on `railroad_folder` on a free loopback port; nullptr with `error` set when
/// it cannot start.
crew_server* start_loopback_server(const std::string& railroad_folder,
                                   const crew_server_limits& limits, std::string& error);
/// Copies the fixture's PAPERWORK into `railroad_folder` and starts a server on it on a free
/// loopback port with the default limits; nullptr with `error` set when it cannot start.
crew_server* start_fixture_server(const std::string& railroad_folder, std::string& error);

struct http_response {
  bool answered = false;  ///< a status line arrived
  int status = 0;
  std::map<std::string, std::string> headers;  ///< names in lower case
  std::string body;
};

/// Sends `request` to 127.0.0.1:`port`, reads until the server closes, and splits the answer.
http_response http_exchange(int port, std::string_view request);
/// GET (or another method) of `path` with Connection: close.
http_response http_request(int port, std::string_view method, std::string_view path,
                           std::string_view extra_headers = "");
/// Splits one complete response; false when `bytes` holds none.
bool http_split(std::string_view bytes, http_response& response);
/// Connects to 127.0.0.1:`port`; the socket, or -1.
int http_connect(int port);
/// A connection to 127.0.0.1:`port` from the local address `source` ("127.0.0.2", ...); without
/// `wait`, on a socket that does not block, its connect not waited for. -1 when it cannot open.
int http_connect_from(const std::string& source, int port, bool wait = true);
