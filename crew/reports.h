// The write side of the crews' pages (crvnta-crew --reports): the crew key and the cookie that
// carries it, the checks every report passes (key, same origin, the page's token, a small JSON
// body, the rate of its address), the journal each kept report goes into, and the state of the
// session the pages poll (ticks, train states, floor reports). Every answer here is a function of
// the request and this state, so it is tested without a socket.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crew/journal/journal.h"
#include "crew/pages.h"
#include "crew/paperwork.h"
#include "history/history.h"

struct crew_reports_settings {
  int capacity = journal_default_capacity;  ///< reports in one session's journal
  double per_second = 5;                    ///< reports of one client address, sustained
  double burst = 20;                        ///< and at once
};

/// The largest report body taken.
inline constexpr size_t crew_report_largest_body = 512;
/// The fixed address every report is sent to.
inline constexpr const char crew_report_address[] = "/report";
/// The name of the cookie that carries the crew key.
inline constexpr const char crew_key_cookie[] = "crew-key";

/// A request as the write side sees it.
struct crew_request {
  std::string method;         ///< "GET", "POST", ...
  std::string path;           ///< percent-decoded, without the query
  std::string query_token;    ///< the query's "token" value ("new" asks for a token)
  std::string host;           ///< the Host header
  std::string origin;         ///< the Origin header; empty when none was sent
  std::string cookie;         ///< the Cookie header
  std::string if_none_match;  ///< the If-None-Match header
  std::string content_type;   ///< the Content-Type header
  std::string client;         ///< the client's address, for the rate
  std::string body;
  bool body_too_long = false;  ///< more than crew_report_largest_body came
  int64_t now_ms = 0;          ///< steady time, for the rate
};

/// What a session's reports may name: its cars, its trains and the railroad's customers, as
/// its kept paperwork names them (UTF-8).
struct report_customer {
  std::string code;
  std::string name;
  std::string station;
};
struct report_targets {
  int session = 0;
  std::vector<std::string> cars;                     ///< car keys, each once
  std::vector<std::string> trains;                   ///< train codes, in the lists' order
  std::vector<std::vector<std::string>> train_cars;  ///< the cars of each train's list
  std::vector<report_customer> customers;
};
report_targets report_targets_of(const session& s);
/// The railroad's customers from its location file (as the history reads it), the RIP track
/// left out.
std::vector<report_customer> report_customers_of(const std::vector<history_location>& locations);

struct crew_reports;

/// The write side for the railroad folder, with a new random crew key. Null with `error` when
/// the system gives no random bytes.
crew_reports* crew_reports_start(const std::string& railroad_folder,
                                 const crew_reports_settings& settings, std::string& error);
void crew_reports_stop(crew_reports* reports);
/// The address that hands a phone the key, "/key/..." (a secret: shown on the terminal only).
std::string crew_reports_key_address(const crew_reports& reports);

/// Whether `path` is one of the write side's addresses: the report address, "/key/...", or
/// "/session/N/reports.json". Any other request is for the read-only pages alone, and is
/// answered without waiting for the write side.
bool crew_reports_path(std::string_view path);

/// Answers the write side's addresses: the key address, a session's state
/// ("/session/N/reports.json") and the report address. False when `request` is for none of
/// them (the read-only pages answer it). `customers`, when given and not empty, are the
/// railroad's customers (its location file's) for "found at"; else those the session's kept
/// paperwork names.
bool crew_reports_answer(crew_reports& reports, const catalogue& pages, const crew_request& request,
                         crew_reply& reply,
                         const std::vector<report_customer>* customers = nullptr);

/// The value of cookie `name` in a Cookie header, or empty.
std::string cookie_value(std::string_view header, std::string_view name);
