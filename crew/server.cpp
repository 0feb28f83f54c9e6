// libmicrohttpd runs the connections on a small pool of threads polling with epoll, so a slow
// client holds one connection slot, never a thread. Its own limits bound the connections, the
// request size and a connection's idle time; a watchdog here bounds the time of a whole request,
// which a client sending a byte a second would otherwise stretch without end. The catalogue of
// kept paperwork is read again when the folder's listing changes, at most twice a second.
#include "crew/server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "crew/pages.h"
#include "crew/paperwork.h"
#include "crew/traffic.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr auto rescan_interval = std::chrono::milliseconds(500);
constexpr unsigned pool_threads = 4;
const char security_policy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

struct tracked_connection {
  int fd = -1;
  steady::time_point started;
  bool cut = false;
};

}  // namespace

struct crew_server {
  std::string railroad_folder;
  crew_server_limits limits;
  MHD_Daemon* daemon = nullptr;

  std::mutex pages_lock;
  std::shared_ptr<const catalogue> pages = std::make_shared<catalogue>();
  std::string fingerprint = "\x01";  // no listing looks like this, so the first look reads
  steady::time_point last_look;

  // The traffic page's history, read from the car status files when they change. Reading uses
  // crvnta's tables, which are the process's own: one reading at a time, under this lock.
  std::mutex traffic_lock;
  std::shared_ptr<const traffic_view> traffic;
  std::string traffic_fingerprint = "\x01";
  steady::time_point traffic_look;

  std::mutex connections_lock;
  std::map<MHD_Connection*, tracked_connection> connections;
  std::condition_variable watchdog_wake;
  bool stopping = false;
  std::thread watchdog;
};

namespace {

std::shared_ptr<const catalogue> current_pages(crew_server& server) {
  std::lock_guard<std::mutex> hold(server.pages_lock);
  steady::time_point now = steady::now();
  if (now - server.last_look >= rescan_interval) {
    server.last_look = now;
    std::string folder = paperwork_folder_of(server.railroad_folder);
    std::string fingerprint = folder.empty() ? std::string() : paperwork_fingerprint(folder);
    if (fingerprint != server.fingerprint) {
      server.pages = std::make_shared<const catalogue>(folder.empty() ? catalogue{{}, "\"0\"", {}}
                                                                      : paperwork_read(folder));
      server.fingerprint = std::move(fingerprint);
    }
  }
  return server.pages;
}

std::shared_ptr<const traffic_view> current_traffic(crew_server& server) {
  std::lock_guard<std::mutex> hold(server.traffic_lock);
  steady::time_point now = steady::now();
  if (!server.traffic || now - server.traffic_look >= rescan_interval) {
    server.traffic_look = now;
    std::string fingerprint = traffic_fingerprint(server.railroad_folder);
    if (!server.traffic || fingerprint != server.traffic_fingerprint) {
      server.traffic = traffic_read(server.railroad_folder, fingerprint);
      server.traffic_fingerprint = std::move(fingerprint);
    }
  }
  return server.traffic;
}

void add_common_headers(MHD_Response* response) {
  MHD_add_response_header(response, "Content-Security-Policy", security_policy);
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(response, "Cache-Control", "no-cache");
}

MHD_Result send_reply(MHD_Connection* connection, unsigned status, const std::string& type,
                      const std::string& body, const std::string& etag, const char* allow) {
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  add_common_headers(response);
  if (!type.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type.c_str());
  if (!etag.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, etag.c_str());
  if (allow) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
  MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

// libmicrohttpd calls this first when the headers are in, then again when any body is. An
// answer queued at the first call ends the connection after it, so a refused method is answered
// at once (its body is never read), and a page at the second call (the connection stays open).
MHD_Result answer(void* context, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, size_t* upload_size, void** request_state) {
  crew_server& server = *static_cast<crew_server*>(context);
  if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
      std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
    return send_reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "text/plain; charset=utf-8",
                      "Only GET and HEAD: these pages are read-only.\n", "", "GET, HEAD");
  }
  static int headers_seen;
  if (*request_state != &headers_seen) {
    *request_state = &headers_seen;
    return MHD_YES;
  }
  if (*upload_size != 0) {
    *upload_size = 0;  // a body sent with a GET means nothing here
    return MHD_YES;
  }
  crew_reply reply;
  if (std::strcmp(url, "/traffic") == 0) {
    traffic_page(*current_traffic(server), reply);
  } else {
    crew_page(*current_pages(server), url, reply);
  }
  if (reply.status == 200 && !reply.etag.empty()) {
    const char* wanted =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    if (wanted && reply.etag == wanted)
      return send_reply(connection, MHD_HTTP_NOT_MODIFIED, "", "", reply.etag, nullptr);
  }
  return send_reply(connection, static_cast<unsigned>(reply.status), reply.content_type, reply.body,
                    reply.etag, nullptr);
}

void connection_changed(void* context, MHD_Connection* connection, void**,
                        MHD_ConnectionNotificationCode code) {
  crew_server& server = *static_cast<crew_server*>(context);
  std::lock_guard<std::mutex> hold(server.connections_lock);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    server.connections[connection] = {info ? info->connect_fd : -1, steady::now(), false};
  } else {
    server.connections.erase(connection);
  }
}

// A kept-alive connection starts its time again with each request it has been answered.
void request_done(void* context, MHD_Connection* connection, void**, MHD_RequestTerminationCode) {
  crew_server& server = *static_cast<crew_server*>(context);
  std::lock_guard<std::mutex> hold(server.connections_lock);
  auto at = server.connections.find(connection);
  if (at != server.connections.end()) at->second.started = steady::now();
}

// Cuts a connection whose request has taken too long. shutdown() leaves the descriptor open,
// so libmicrohttpd sees the end of the connection and closes it itself; the entry is removed
// under the same lock before it does, so the descriptor is never one reused meanwhile.
void watch_requests(crew_server& server) {
  std::unique_lock<std::mutex> hold(server.connections_lock);
  auto limit = std::chrono::seconds(server.limits.request_seconds);
  while (!server.stopping) {
    server.watchdog_wake.wait_for(hold, std::chrono::milliseconds(250));
    steady::time_point now = steady::now();
    for (auto& [connection, tracked] : server.connections) {
      if (!tracked.cut && tracked.fd >= 0 && now - tracked.started > limit) {
        ::shutdown(tracked.fd, SHUT_RDWR);
        tracked.cut = true;
      }
    }
  }
}

}  // namespace

bool listen_address_parse(std::string_view text, listen_address& address, std::string& error) {
  address = listen_address{};
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon + 1 >= text.size()) {
    error = "'" + std::string(text) + "' is not ADDRESS:PORT";
    return false;
  }
  std::string host(text.substr(0, colon));
  std::string_view port_text = text.substr(colon + 1);
  unsigned port = 0;
  for (char c : port_text) {
    if (c < '0' || c > '9' || port > 65535) {
      port = 65536;
      break;
    }
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  if (port > 65535 || port_text.size() > 5) {
    error = "'" + std::string(port_text) + "' is not a port number (0 to 65535)";
    return false;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.socket);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) != 1) {
      error = "'" + host + "' is not an IPv6 address";
      return false;
    }
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    address.length = sizeof(sockaddr_in6);
    address.ipv6 = true;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.socket);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1) {
      error = "'" + host + "' is not an IPv4 address (an IPv6 address goes in brackets: [::])";
      return false;
    }
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    address.length = sizeof(sockaddr_in);
  }
  address.host = host;
  address.port = static_cast<uint16_t>(port);
  return true;
}

crew_server* crew_server_start(const std::string& railroad_folder, const listen_address& address,
                               const crew_server_limits& limits, std::string& error) {
  history_start_without_keyboard();
  auto server = std::make_unique<crew_server>();
  server->railroad_folder = railroad_folder;
  server->limits = limits;
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
  if (address.ipv6) flags |= MHD_USE_IPv6;
  server->daemon = MHD_start_daemon(
      flags, address.port, nullptr, nullptr, &answer, server.get(), MHD_OPTION_SOCK_ADDR,
      reinterpret_cast<const sockaddr*>(&address.socket), MHD_OPTION_THREAD_POOL_SIZE, pool_threads,
      MHD_OPTION_CONNECTION_LIMIT, limits.connections, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      limits.per_client, MHD_OPTION_CONNECTION_TIMEOUT, limits.idle_seconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.request_bytes, MHD_OPTION_STRICT_FOR_CLIENT, 1,
      MHD_OPTION_NOTIFY_CONNECTION, &connection_changed, server.get(), MHD_OPTION_NOTIFY_COMPLETED,
      &request_done, server.get(), MHD_OPTION_END);
  if (!server->daemon) {
    error = "cannot listen on " + address.host + ":" + std::to_string(address.port) + ": " +
            (errno ? std::strerror(errno) : "the address is not available");
    return nullptr;
  }
  crew_server* started = server.release();
  started->watchdog = std::thread(watch_requests, std::ref(*started));
  return started;
}

uint16_t crew_server_port(const crew_server* server) {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(server->daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info ? info->port : 0;
}

void crew_server_stop(crew_server* server) {
  if (!server) return;
  {
    std::lock_guard<std::mutex> hold(server->connections_lock);
    server->stopping = true;
  }
  server->watchdog_wake.notify_all();
  server->watchdog.join();
  MHD_stop_daemon(server->daemon);
  delete server;
}
