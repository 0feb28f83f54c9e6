// Fuzz target of the write side: any bytes as the body of a report from a phone with the key,
// from the pages' origin, the text TOKEN standing for the page's token, so the body's fields are
// what is fuzzed. Whatever comes, the answer is one of the write side's, and the journal (in a
// scratch folder, of a small capacity) reads back whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "crew/reports.h"

namespace {

struct fixture {
  std::string folder;
  catalogue pages;
  crew_reports* reports = nullptr;
  std::string key, token;

  fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reports-fuzz.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    pages = paperwork_read(std::string(RAILROAD_DIR) + "/../crew/testdata/railroad/PAPERWORK");
    crew_reports_settings settings;
    settings.capacity = 1000;
    std::string error;
    reports = crew_reports_start(folder, settings, error);
    if (!reports || pages.sessions.empty()) std::abort();
    key = crew_reports_key_address(*reports).substr(5);
    crew_request r = request("GET", "/session/2/reports.json");
    r.query_token = "new";
    crew_reply reply;
    crew_reports_answer(*reports, pages, r, reply);
    token = nlohmann::json::parse(reply.body).at("token").get<std::string>();
  }
  ~fixture() {
    crew_reports_stop(reports);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  crew_request request(const char* method, const char* path) const {
    crew_request r;
    r.method = method;
    r.path = path;
    r.host = "127.0.0.1:8080";
    r.origin = "http://127.0.0.1:8080";
    r.cookie = std::string(crew_key_cookie) + "=" + key;
    r.content_type = "application/json";
    r.client = "127.0.0.1";
    return r;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fixture f;
  std::string body(reinterpret_cast<const char*>(data), size);
  for (size_t at = body.find("TOKEN"); at != std::string::npos; at = body.find("TOKEN", at))
    body.replace(at, 5, f.token);
  crew_request r = f.request("POST", crew_report_address);
  r.body = body.substr(0, crew_report_largest_body);
  r.body_too_long = body.size() > crew_report_largest_body;
  crew_reply reply;
  if (!crew_reports_answer(*f.reports, f.pages, r, reply)) std::abort();
  if (reply.status != 200 && reply.status != 400 && reply.status != 403 && reply.status != 507)
    std::abort();
  if (nlohmann::json::parse(reply.body, nullptr, false).is_discarded()) std::abort();
  crew_reply state;
  if (!crew_reports_answer(*f.reports, f.pages, f.request("GET", "/session/2/reports.json"),
                           state) ||
      state.status != 200)
    std::abort();
  journal_contents contents;
  bool exists = false;
  std::string error;
  if (!journal_read(f.folder, 2, contents, exists, error) || !contents.damaged.empty() ||
      contents.torn)
    std::abort();
  return 0;
}
