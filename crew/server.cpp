// The door and the library. This server accepts the connections itself and holds each new one
// at the door until its first request head is in whole: the head is checked there (see
// request_head.h), refused with this server's own answer when it is malformed, and only a good
// one is handed to libmicrohttpd, which runs the connections on one thread polling with poll(),
// so a slow client holds one connection slot, never a thread.
//
// Slots are the scarce thing on the layout's network. Each address may hold a few; a head must
// come in within a short time; when every slot is taken, a new connection takes one from the
// address that holds the most, if that is two more than its own address holds: the connection
// of it idle longest between requests, else the one of it waiting longest at the door. So a
// client with a connection or two always gets in, while a flood of idle or trickling
// connections from many addresses evens out and is then turned away at the door.
// One thread watches the door and every deadline; stopping ends every connection at once.
// The kept pages and their answers come from kept_pages.h, which reads the folder again on its
// own thread when it changes.
#include "crew/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "crew/kept_pages.h"
#include "crew/pages.h"
#include "crew/paperwork.h"
#include "crew/reports.h"
#include "crew/request_head.h"
#include "crew/traffic.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr auto rescan_interval = std::chrono::milliseconds(500);
constexpr auto deadline_check = std::chrono::milliseconds(100);
// Two threads serve, each polling its share of the connections: one thread's pass over 512
// connections made it half as fast as a static file server on two cores. (With the library's
// epoll loop a pool of four once hung in the stop under a flood of new connections; under
// poll() the flood and load tests pass run after run.)
constexpr unsigned pool_threads = 2;
const char security_policy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The state of a GET or HEAD whose headers are in; a POST's is its report_upload.
int headers_seen;

// A connection the library serves.
struct tracked_connection {
  int fd = -1;
  std::string address;
  bool idle = false;         // answered, waiting for its next request
  steady::time_point since;  // handed over, its request in, or answered
  bool cut = false;          // shut down here; the library closes it and says so
};

// A connection whose first request head is not in yet.
struct door_connection {
  std::string address;
  sockaddr_storage peer{};
  socklen_t peer_length = 0;
  steady::time_point opened;
};

}  // namespace

struct crew_server {
  std::string railroad_folder;
  crew_server_limits limits;
  crew_reports* reports = nullptr;  ///< the write side, with --reports; not owned
  MHD_Daemon* daemon = nullptr;
  int listen_fd = -1, epoll_fd = -1, wake_fd = -1;
  std::thread door;

  kept_pages* pages = nullptr;  // the kept paperwork and the answers rendered from it

  // The traffic page's history, read from the car status files when they change. Reading uses
  // crvnta's tables, which are the process's own: one reading at a time, under this lock.
  std::mutex traffic_lock;
  std::shared_ptr<const traffic_view> traffic;
  std::string traffic_fingerprint = "\x01";
  // The railroad's customers for the crews' reports, from the same reading.
  std::shared_ptr<const std::vector<report_customer>> customers;
  const traffic_view* customers_of = nullptr;
  steady::time_point traffic_look;

  // Under connections_lock: every connection from its accept to its close.
  std::mutex connections_lock;
  std::map<int, door_connection> at_door;
  std::map<int, std::string> handed;  // given to the library, not yet reported started by it
  std::map<MHD_Connection*, tracked_connection> connections;
  unsigned served = 0;  // entries of `connections` not cut
  std::map<std::string, unsigned> per_address;
  bool stopping = false;
};

namespace {

std::shared_ptr<const catalogue> current_pages(crew_server& server) {
  return kept_pages_catalogue(*server.pages);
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

// The railroad's customers as its location file has them, read with the traffic page's history;
// empty where the folder holds no railroad that reads.
std::shared_ptr<const std::vector<report_customer>> railroad_customers(crew_server& server) {
  std::shared_ptr<const traffic_view> view = current_traffic(server);
  std::lock_guard<std::mutex> hold(server.traffic_lock);
  if (!server.customers || server.customers_of != view.get()) {
    server.customers = std::make_shared<const std::vector<report_customer>>(
        report_customers_of(view->history.locations));
    server.customers_of = view.get();
  }
  return server.customers;
}

void add_common_headers(MHD_Response* response) {
  MHD_add_response_header(response, "Content-Security-Policy", security_policy);
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(response, "Cache-Control", "no-cache");
}

MHD_Result send_reply(MHD_Connection* connection, unsigned status, const std::string& type,
                      const std::string& body, const std::string& etag, const char* allow,
                      const crew_reply* more = nullptr) {
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  add_common_headers(response);
  if (!type.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type.c_str());
  if (!etag.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, etag.c_str());
  if (allow) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
  if (more) {
    for (const auto& [name, value] : more->headers) {
      // The write side's own Cache-Control replaces the pages' one.
      if (name == MHD_HTTP_HEADER_CACHE_CONTROL)
        MHD_del_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
      MHD_add_response_header(response, name.c_str(), value.c_str());
    }
  }
  MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result send_crew_reply(MHD_Connection* connection, const crew_reply& reply) {
  return send_reply(connection, static_cast<unsigned>(reply.status), reply.content_type, reply.body,
                    reply.etag, nullptr, &reply);
}

// The write side's answer to `request`, with the kept pages and the railroad's customers as
// they are now; false when it leaves the request to the pages.
bool reports_answer(crew_server& server, const crew_request& request, crew_reply& reply) {
  return crew_reports_answer(*server.reports, *current_pages(server), request, reply,
                             railroad_customers(server).get());
}

// A report's body as it comes in, kept up to its largest size.
struct report_upload {
  std::string body;
  bool too_long = false;
};

std::string header_of(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

// A peer's address as text: "192.168.1.20", "fe80::1"; empty for another family.
std::string address_text(const sockaddr* peer) {
  char text[INET6_ADDRSTRLEN] = {};
  if (peer->sa_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(peer)->sin_addr, text, sizeof text);
  else if (peer->sa_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(peer)->sin6_addr, text,
                sizeof text);
  return text;
}

std::string client_address(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info && info->client_addr ? address_text(info->client_addr) : "";
}

crew_request request_of(MHD_Connection* connection, const char* url, const char* method) {
  crew_request request;
  request.method = method;
  request.path = url;
  const char* token = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "token");
  request.query_token = token ? token : "";
  request.host = header_of(connection, MHD_HTTP_HEADER_HOST);
  request.origin = header_of(connection, "Origin");
  request.cookie = header_of(connection, MHD_HTTP_HEADER_COOKIE);
  request.if_none_match = header_of(connection, MHD_HTTP_HEADER_IF_NONE_MATCH);
  request.content_type = header_of(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
  request.client = client_address(connection);
  request.now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(steady::now().time_since_epoch())
          .count();
  return request;
}

// A report: its body read (at most its largest size, the rest counted and dropped), then
// answered by the write side, which keeps it in the journal before the answer goes.
MHD_Result answer_report_post(crew_server& server, MHD_Connection* connection, const char* url,
                              const char* method, const char* upload, size_t* upload_size,
                              void** request_state) {
  auto* state = static_cast<report_upload*>(*request_state);
  if (!state) {
    // A body sent in chunks has no length to check before it comes: refused at once, as is a
    // length over the largest report.
    std::string chunks = header_of(connection, MHD_HTTP_HEADER_TRANSFER_ENCODING);
    std::string length = header_of(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    bool digits = !length.empty() && length.size() <= 6 &&
                  length.find_first_not_of("0123456789") == std::string::npos;
    if (!chunks.empty() || !digits || std::stoul(length) > crew_report_largest_body) {
      crew_request request = request_of(connection, url, method);
      request.body_too_long = true;
      crew_reply reply;
      reports_answer(server, request, reply);
      return send_crew_reply(connection, reply);
    }
    *request_state = new report_upload;
    return MHD_YES;
  }
  if (*upload_size != 0) {
    size_t room = crew_report_largest_body - std::min(state->body.size(), crew_report_largest_body);
    state->body.append(upload, std::min(room, *upload_size));
    if (*upload_size > room) state->too_long = true;
    *upload_size = 0;
    return MHD_YES;
  }
  crew_request request = request_of(connection, url, method);
  request.body = std::move(state->body);
  request.body_too_long = state->too_long;
  crew_reply reply;
  reports_answer(server, request, reply);
  return send_crew_reply(connection, reply);
}

// Whether the client holds the page tagged `etag` already: its If-None-Match names it.
bool holds_already(MHD_Connection* connection, const std::string& etag) {
  if (etag.empty()) return false;
  const char* wanted =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
  return wanted && etag == wanted;
}

// The answer this server gives a request it refuses, as bytes: the same headers as its pages.
std::string refusal_bytes(int status) {
  const std::string body = std::string(request_head_reason(status)) + ".\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + request_head_reason(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Security-Policy: " +
         security_policy +
         "\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n"
         "Cache-Control: no-cache\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Counts the headers of a request the library parsed that say how long its body is.
MHD_Result count_length_header(void* counts, MHD_ValueKind, const char* key, const char*) {
  auto* seen = static_cast<int*>(counts);
  if (::strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++seen[0];
  if (::strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) ++seen[1];
  return MHD_YES;
}

// libmicrohttpd calls this first when the headers are in, then again when any body is. An
// answer queued at the first call ends the connection after it, so a refused method is answered
// at once (its body is never read), and a page at the second call (the connection stays open).
MHD_Result answer(void* context, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char* upload, size_t* upload_size, void** request_state) {
  crew_server& server = *static_cast<crew_server*>(context);
  if (!*request_state) {
    {
      std::lock_guard<std::mutex> hold(server.connections_lock);
      auto at = server.connections.find(connection);
      if (at != server.connections.end()) {
        at->second.idle = false;
        at->second.since = steady::now();
      }
    }
    // A later request on a kept-alive connection never passed the door: its length is
    // checked here the same way.
    int seen[2] = {0, 0};
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &count_length_header, seen);
    if (seen[0] > 1 || (seen[0] == 1 && seen[1] > 0))
      return send_reply(connection, MHD_HTTP_BAD_REQUEST, "text/plain; charset=utf-8",
                        "Bad Request.\n", "", nullptr);
  }
  if (server.reports && std::strcmp(method, MHD_HTTP_METHOD_POST) == 0 &&
      std::strcmp(url, crew_report_address) == 0) {
    return answer_report_post(server, connection, url, method, upload, upload_size, request_state);
  }
  if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
      std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
    return send_reply(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "text/plain; charset=utf-8",
                      "Only GET and HEAD: these pages are read-only.\n", "", "GET, HEAD");
  }
  if (*request_state != &headers_seen) {
    *request_state = &headers_seen;
    return MHD_YES;
  }
  if (*upload_size != 0) {
    *upload_size = 0;  // a body sent with a GET means nothing here
    return MHD_YES;
  }
  if (server.reports && crew_reports_path(url)) {
    crew_reply reply;
    crew_request request = request_of(connection, url, method);
    if (reports_answer(server, request, reply)) return send_crew_reply(connection, reply);
  }
  if (std::strcmp(url, "/traffic") != 0) {
    // A kept page: its answer made once, queued as it is.
    std::shared_ptr<const kept_answer> kept = kept_pages_answer(*server.pages, url);
    if (!kept) return MHD_NO;
    const crew_reply& reply = kept->reply;
    if (reply.status == 200 && holds_already(connection, reply.etag))
      return send_reply(connection, MHD_HTTP_NOT_MODIFIED, "", "", reply.etag, nullptr);
    return MHD_queue_response(connection, static_cast<unsigned>(reply.status), kept->response);
  }
  // The traffic page is always there, tagged as its view: a client holding it is answered
  // before the page is drawn again.
  std::shared_ptr<const traffic_view> view = current_traffic(server);
  if (holds_already(connection, view->etag))
    return send_reply(connection, MHD_HTTP_NOT_MODIFIED, "", "", view->etag, nullptr);
  crew_reply reply;
  traffic_page(*view, reply);
  return send_reply(connection, static_cast<unsigned>(reply.status), reply.content_type, reply.body,
                    reply.etag, nullptr);
}

// Under connections_lock: one connection of `address` fewer.
void address_left(crew_server& server, const std::string& address) {
  auto at = server.per_address.find(address);
  if (at != server.per_address.end() && --at->second == 0) server.per_address.erase(at);
}

void connection_changed(void* context, MHD_Connection* connection, void**,
                        MHD_ConnectionNotificationCode code) {
  crew_server& server = *static_cast<crew_server*>(context);
  std::unique_lock<std::mutex> hold(server.connections_lock);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    tracked_connection tracked;
    tracked.fd = info ? info->connect_fd : -1;
    tracked.since = steady::now();
    auto handed = server.handed.find(tracked.fd);
    if (handed != server.handed.end()) {
      tracked.address = std::move(handed->second);
      server.handed.erase(handed);
    }
    server.connections[connection] = std::move(tracked);
    ++server.served;
  } else {
    auto at = server.connections.find(connection);
    if (at == server.connections.end()) return;
    if (!at->second.cut) --server.served;
    address_left(server, at->second.address);
    server.connections.erase(at);
    // The last connection gone: the memory a burst of them took goes back to the system.
    if (server.connections.empty()) {
      hold.unlock();
      malloc_trim(0);
    }
  }
}

// A kept-alive connection is idle from each answer on, until its next request comes in.
void request_done(void* context, MHD_Connection* connection, void** request_state,
                  MHD_RequestTerminationCode) {
  crew_server& server = *static_cast<crew_server*>(context);
  if (*request_state && *request_state != &headers_seen)
    delete static_cast<report_upload*>(*request_state);
  *request_state = nullptr;
  std::lock_guard<std::mutex> hold(server.connections_lock);
  auto at = server.connections.find(connection);
  if (at == server.connections.end()) return;
  at->second.idle = true;
  at->second.since = steady::now();
}

// Under connections_lock. shutdown() leaves the descriptor open, so libmicrohttpd sees the end
// of the connection and closes it itself; the entry stays until it says so, so the descriptor
// is never one reused meanwhile.
void cut(crew_server& server, tracked_connection& tracked) {
  if (tracked.cut) return;
  if (tracked.fd >= 0) ::shutdown(tracked.fd, SHUT_RDWR);
  tracked.cut = true;
  --server.served;
}

// Under connections_lock: closes a connection still at the door.
// What the client sent is read first (it was only looked at), so the close is an orderly end
// that lets an answer sent before it reach the client.
void close_at_door(crew_server& server, int fd) {
  auto at = server.at_door.find(fd);
  if (at == server.at_door.end()) return;
  address_left(server, at->second.address);
  server.at_door.erase(at);
  ::epoll_ctl(server.epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
  char scrap[16384];
  for (int rounds = 0; rounds < 8 && ::recv(fd, scrap, sizeof scrap, MSG_DONTWAIT) > 0; ++rounds) {
  }
  ::close(fd);
}

// Under connections_lock: answers a connection at the door with a refusal and closes it.
void refuse_at_door(crew_server& server, int fd, int status) {
  const std::string bytes = refusal_bytes(status);
  [[maybe_unused]] ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  close_at_door(server, fd);
}

// Under connections_lock: the connections of `address` now.
unsigned held_by(const crew_server& server, const std::string& address) {
  const auto at = server.per_address.find(address);
  return at == server.per_address.end() ? 0 : at->second;
}

// Under connections_lock: frees one slot for a new connection from an address that holds
// `newcomer_holds`, taking it from the address that holds the most, when that is at least two
// more: its connection idle longest, else the one of it longest at the door. A connection being
// answered is never taken. False when there is none to take: the newcomer is refused. So the
// addresses of a flood even out among themselves and then are refused, cheaply, rather than
// taking each other's slots without end, while a client holding little always gets in.
bool make_room(crew_server& server, unsigned newcomer_holds) {
  // The addresses holding the most first; an address whose connections are all being answered
  // gives up nothing, and the next one is asked.
  std::vector<std::pair<unsigned, const std::string*>> holders;
  for (const auto& [address, holds] : server.per_address)
    if (holds > newcomer_holds + 1) holders.emplace_back(holds, &address);
  std::sort(holders.begin(), holders.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [holds, address] : holders) {
    tracked_connection* idlest = nullptr;
    for (auto& [connection, tracked] : server.connections) {
      if (!tracked.cut && tracked.idle && tracked.address == *address &&
          (!idlest || tracked.since < idlest->since))
        idlest = &tracked;
    }
    if (idlest) {
      cut(server, *idlest);
      return true;
    }
    int oldest = -1;
    steady::time_point opened;
    for (const auto& [fd, door] : server.at_door) {
      if (door.address == *address && (oldest < 0 || door.opened < opened)) {
        oldest = fd;
        opened = door.opened;
      }
    }
    if (oldest >= 0) {
      close_at_door(server, oldest);
      return true;
    }
  }
  return false;
}

// A few at a time, so that a storm of connections never keeps the door from the heads.
void take_new_connections(crew_server& server) {
  for (int taken = 0; taken < 64; ++taken) {
    door_connection door;
    door.peer_length = sizeof door.peer;
    const int fd = ::accept4(server.listen_fd, reinterpret_cast<sockaddr*>(&door.peer),
                             &door.peer_length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none waiting, or no descriptor free: the next round tries again
    }
    door.address = address_text(reinterpret_cast<const sockaddr*>(&door.peer));
    door.opened = steady::now();
    std::lock_guard<std::mutex> hold(server.connections_lock);
    const unsigned from_there = held_by(server, door.address);
    const size_t in_use = server.at_door.size() + server.handed.size() + server.served;
    if ((from_there >= server.limits.per_client && !is_this_computer(door.address)) ||
        (in_use >= server.limits.connections && !make_room(server, from_there))) {
      ::close(fd);
      continue;
    }
    ++server.per_address[door.address];
    server.at_door[fd] = std::move(door);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;  // each new piece of the head, once
    event.data.fd = fd;
    if (::epoll_ctl(server.epoll_fd, EPOLL_CTL_ADD, fd, &event) != 0) close_at_door(server, fd);
  }
}

// A connection at the door has sent more: its head is looked at again from its first byte.
void look_at_head(crew_server& server, int fd, std::vector<char>& buffer) {
  const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_PEEK);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    std::lock_guard<std::mutex> hold(server.connections_lock);
    close_at_door(server, fd);
    return;
  }
  const int status = request_head_check(std::string_view(buffer.data(), static_cast<size_t>(got)),
                                        server.limits.request_bytes);
  if (status == 0) return;
  if (status != 200) {
    std::lock_guard<std::mutex> hold(server.connections_lock);
    return refuse_at_door(server, fd, status);
  }
  door_connection door;
  {
    std::lock_guard<std::mutex> hold(server.connections_lock);
    auto at = server.at_door.find(fd);
    if (at == server.at_door.end()) return;
    door = std::move(at->second);
    server.at_door.erase(at);
    server.handed[fd] = door.address;
  }
  ::epoll_ctl(server.epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
  // The library reads the head again from the socket: it was only looked at here.
  if (MHD_add_connection(server.daemon, fd, reinterpret_cast<const sockaddr*>(&door.peer),
                         door.peer_length) != MHD_YES) {
    std::lock_guard<std::mutex> hold(server.connections_lock);
    if (server.handed.erase(fd) > 0) address_left(server, door.address);
  }
}

// Under connections_lock: ends what has outrun its time.
void enforce_deadlines(crew_server& server) {
  const steady::time_point now = steady::now();
  const auto head = std::chrono::seconds(server.limits.head_seconds);
  const auto idle = std::chrono::seconds(server.limits.idle_seconds);
  const auto request = std::chrono::seconds(server.limits.request_seconds);
  std::vector<int> late;
  for (const auto& [fd, door] : server.at_door)
    if (now - door.opened > head) late.push_back(fd);
  for (int fd : late) close_at_door(server, fd);
  for (auto& [connection, tracked] : server.connections) {
    // An idle connection that trickles its next request keeps the library's idle timer from
    // running out; its head has the idle time and the head's time together.
    const auto limit = tracked.idle ? idle + head : request;
    if (!tracked.cut && now - tracked.since > limit) cut(server, tracked);
  }
}

void run_door(crew_server& server) {
  std::vector<char> buffer(server.limits.request_bytes + 1);
  epoll_event events[64];
  steady::time_point next_check = steady::now() + deadline_check;
  for (;;) {
    const int count = ::epoll_wait(server.epoll_fd, events, 64, 100);
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == server.wake_fd) continue;
      if (fd == server.listen_fd)
        take_new_connections(server);
      else
        look_at_head(server, fd, buffer);
    }
    std::lock_guard<std::mutex> hold(server.connections_lock);
    if (server.stopping) break;
    if (steady::now() >= next_check) {
      enforce_deadlines(server);
      next_check = steady::now() + deadline_check;
    }
  }
  std::lock_guard<std::mutex> hold(server.connections_lock);
  while (!server.at_door.empty()) close_at_door(server, server.at_door.begin()->first);
}

// A socket listening at `address`, not blocking; -1 with `error` set.
int open_listener(const listen_address& address, std::string& error) {
  const int family = address.ipv6 ? AF_INET6 : AF_INET;
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int on = 1;
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (fd >= 0 && address.ipv6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (fd < 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address.socket), address.length) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    error = "cannot listen on " + address.host + ":" + std::to_string(address.port) + ": " +
            std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

// The server's own descriptors that are open: the listening socket, the door's epoll and its
// wake-up.
void close_descriptors(crew_server& server) {
  for (int fd : {server.listen_fd, server.epoll_fd, server.wake_fd})
    if (fd >= 0) ::close(fd);
}

}  // namespace

// This computer's own address is not held to the cap per address: it is where a benchmark,
// a proxy in front or the tests connect from.
bool is_this_computer(std::string_view address) {
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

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
                               const crew_server_limits& limits, std::string& error,
                               crew_reports* reports) {
  history_start_without_keyboard();
  auto server = std::make_unique<crew_server>();
  server->railroad_folder = railroad_folder;
  server->limits = limits;
  server->reports = reports;
  server->listen_fd = open_listener(address, error);
  if (server->listen_fd < 0) return nullptr;
  server->epoll_fd = ::epoll_create1(EPOLL_CLOEXEC);
  server->wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = server->listen_fd;
  bool ready = server->epoll_fd >= 0 && server->wake_fd >= 0 &&
               ::epoll_ctl(server->epoll_fd, EPOLL_CTL_ADD, server->listen_fd, &event) == 0;
  event.data.fd = server->wake_fd;
  ready = ready && ::epoll_ctl(server->epoll_fd, EPOLL_CTL_ADD, server->wake_fd, &event) == 0;
  // The slots of connections cut here but not yet closed by the library are room above the
  // limit; the head, its parsed headers and the answer's headers share a connection's memory.
  // poll(), not the library's epoll loop: that loop, given a full batch of 128 ready
  // connections, asks epoll for more with its long idle timeout before serving any of them, so
  // any load of 128, 256, ... 512 connections each waiting for its answer sat unread for seconds.
  const unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC;
  if (ready)
    server->daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &answer, server.get(), MHD_OPTION_THREAD_POOL_SIZE,
        pool_threads, MHD_OPTION_CONNECTION_LIMIT, 2 * limits.connections + pool_threads,
        MHD_OPTION_CONNECTION_TIMEOUT, limits.idle_seconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        2 * limits.request_bytes + 16 * 1024, MHD_OPTION_STRICT_FOR_CLIENT, 1,
        MHD_OPTION_NOTIFY_CONNECTION, &connection_changed, server.get(),
        MHD_OPTION_NOTIFY_COMPLETED, &request_done, server.get(), MHD_OPTION_END);
  if (!server->daemon) {
    error = "cannot serve on " + address.host + ":" + std::to_string(address.port) + ": " +
            (errno ? std::strerror(errno) : "the HTTP library did not start");
    close_descriptors(*server);
    return nullptr;
  }
  server->pages = kept_pages_start(railroad_folder, &add_common_headers);
  if (!server->pages) {
    error = "cannot watch the kept paperwork: " + std::string(std::strerror(errno));
    MHD_stop_daemon(server->daemon);
    close_descriptors(*server);
    return nullptr;
  }
  crew_server* started = server.release();
  started->door = std::thread(run_door, std::ref(*started));
  return started;
}

uint16_t crew_server_port(const crew_server* server) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(server->listen_fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void crew_server_stop(crew_server* server) {
  if (!server) return;
  {
    std::lock_guard<std::mutex> hold(server->connections_lock);
    server->stopping = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t woken = ::write(server->wake_fd, &one, sizeof one);
  server->door.join();
  ::close(server->listen_fd);
  server->listen_fd = -1;
  // A connection handed over but not yet taken up by a worker of the library can hang its
  // stop; the workers take them up within moments.
  for (int waited = 0; waited < 100; ++waited) {
    {
      std::lock_guard<std::mutex> hold(server->connections_lock);
      if (server->handed.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Every connection the library holds ends now, whatever it is doing, so stopping it waits
  // for none of them.
  {
    std::lock_guard<std::mutex> hold(server->connections_lock);
    for (auto& [connection, tracked] : server->connections) cut(*server, tracked);
  }
  MHD_stop_daemon(server->daemon);
  kept_pages_stop(server->pages);
  close_descriptors(*server);
  delete server;
}
