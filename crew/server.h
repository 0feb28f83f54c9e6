// The web server of crvnta-crew: the kept paperwork of one railroad folder, read-only, over HTTP
// through libmicrohttpd. GET and HEAD; with the write side also the crews' reports by POST. The
// pages come from crew_page, never from a path.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <string_view>

struct listen_address {
  sockaddr_storage socket{};
  socklen_t length = 0;
  std::string host;  ///< as given: "127.0.0.1", "0.0.0.0", "::"
  uint16_t port = 0;
  bool ipv6 = false;
};

/// Whether a client's address (as text) is this computer's own loopback address, which the
/// limits per address leave out.
bool is_this_computer(std::string_view address);

/// ADDRESS:PORT, an IPv6 address in brackets ("[::]:8080"); a port of 0 takes a free one.
bool listen_address_parse(std::string_view text, listen_address& address, std::string& error);

struct crew_server_limits {
  /// At once, in all; when they run out the longest idle goes. Twice what a full layout room's
  /// phones hold, so that a load of 512 kept-alive connections (the benchmark's) is served with
  /// room for the connections still closing; each holds at most 48 KB of request memory.
  unsigned connections = 1024;
  /// At once from one address (this computer's own is not held to it). A layout room's phones
  /// often reach the server through one router doing NAT or one proxy, so all of them come
  /// from one address: a browser opens up to six connections, and two dozen phones at five
  /// each need 120; a hostile client stays bounded by the head deadline, the idle time and the
  /// newcomer taking the place of the biggest holder's idle connection.
  unsigned per_client = 128;
  unsigned head_seconds = 5;      ///< the most a new connection may take to send its request head
  unsigned idle_seconds = 10;     ///< a kept-alive connection silent this long is closed
  unsigned request_seconds = 15;  ///< the most answering one request may take
  size_t request_bytes = 16 * 1024;  ///< request line and headers
};

struct crew_server;
struct crew_reports;

/// Starts serving the paperwork of `railroad_folder` at `address`; null with `error` set when
/// it cannot listen. With `reports` (which must outlive the server) it also takes the crews'
/// reports; without, it answers only GET and HEAD.
crew_server* crew_server_start(const std::string& railroad_folder, const listen_address& address,
                               const crew_server_limits& limits, std::string& error,
                               crew_reports* reports = nullptr);
/// The port it listens on (the free one chosen for port 0).
uint16_t crew_server_port(const crew_server* server);
/// Stops listening, ends every connection at once, whatever it is doing, and frees the server.
void crew_server_stop(crew_server* server);
