// Page layout: the index names the railroad and its newest session with its lists and a row per
// running train; a list page shows the printed lines in a large monospace font, one block per car
// entry with its tick box, so a long entry wraps under itself on a narrow phone.
#include "crew/pages.h"

#include <algorithm>
#include <charconv>

#include "crew/assets.h"
#include "crew/journal/journal.h"
#include "platform/cp437.h"

namespace {

std::string trimmed_right(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view()
                                                    : text.substr(0, last + 1));
}

// A decimal number of 1 to 4 digits without a leading zero, else 0.
int address_number(std::string_view text) {
  if (text.empty() || text.size() > 4 || text[0] == '0') return 0;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string session_label(const session& s) {
  std::string label = "Session " + std::to_string(s.number);
  if (!s.date.empty()) label += " \xC2\xB7 " + html_text(s.date);
  return label;
}

std::string session_address(const session& s) {
  return "/session/" + std::to_string(s.number);
}

std::string session_attribute(const session& s) {
  return " data-session=\"" + std::to_string(s.number) + "\"";
}

// The key of a list's page in session `s` (the session's number and date and the page's
// address): the page's data-page, and the start of the ticks of its entries that name no car.
std::string list_page_key(const session& s, const std::string& address) {
  return html_text(std::to_string(s.number) + " " + s.date + " ") + address;
}

// `extra` goes into the body tag: the session and train the page's reports belong to.
std::string page_start(const catalogue& pages, const std::string& title, const std::string& key,
                       const char* main_class, const std::string& extra = "") {
  return crew_page_start(pages.etag, title, key, main_class, extra);
}

void not_found(crew_reply& reply) {
  reply.status = 404;
  reply.content_type = "text/html; charset=utf-8";
  reply.etag.clear();
  reply.body =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>No such page</title>\n<link rel=\"stylesheet\" href=\"/crew.css\">\n</head>\n"
      "<body>\n<main class=\"index\">\n<h1>No such page</h1>\n"
      "<p><a href=\"/\">All sessions</a></p>\n</main>\n</body>\n</html>\n";
}

// The bar above a page of an older session, leading to the newest.
std::string newer_notice(const catalogue& pages, const session& shown) {
  if (pages.sessions.empty() || pages.sessions.front().number == shown.number) return {};
  return "<p class=\"newer\"><a href=\"/\">Newer paperwork: " +
         session_label(pages.sessions.front()) + "</a></p>\n";
}

std::string train_address(const session& s, size_t index) {
  return session_address(s) + "/train/" + std::to_string(index + 1);
}

// The earlier sessions (all but the newest), newest first, a page of them at a time: page 1 on
// the first page, page k at /earlier/k, each with the links to the pages beside it.
constexpr size_t sessions_a_page = 20;

std::string earlier_address(size_t page) {
  return page == 1 ? "/" : "/earlier/" + std::to_string(page);
}

size_t earlier_pages(const catalogue& pages) {
  const size_t earlier = pages.sessions.size() > 1 ? pages.sessions.size() - 1 : 0;
  return (earlier + sessions_a_page - 1) / sessions_a_page;
}

void render_earlier(const catalogue& pages, size_t page, std::string& html) {
  html += "<ul class=\"earlier\">\n";
  const size_t first = 1 + (page - 1) * sessions_a_page;
  for (size_t i = first; i < pages.sessions.size() && i < first + sessions_a_page; ++i) {
    const session& earlier = pages.sessions[i];
    html += "<li><a href=\"" + session_address(earlier) + "\">" + session_label(earlier) +
            "</a></li>\n";
  }
  html += "</ul>\n";
  if (page > 1 || page < earlier_pages(pages)) {
    html += "<nav class=\"pages\">";
    if (page > 1) html += "<a href=\"" + earlier_address(page - 1) + "\">Later sessions</a> ";
    if (page < earlier_pages(pages))
      html += "<a href=\"" + earlier_address(page + 1) + "\">Earlier sessions</a>";
    html += "</nav>\n";
  }
}

void render_session(const catalogue& pages, const session& s, bool with_earlier,
                    std::string& html) {
  html += "<p class=\"session\">" + session_label(s) + "</p>\n<ul class=\"lists\">\n";
  for (const kept_list& list : s.lists) {
    html += "<li><a href=\"" + session_address(s) + "/" + list_kind_slug(list.kind) + "\">" +
            list_kind_title(list.kind) + "</a></li>\n";
  }
  html += "</ul>\n";
  if (const kept_list* wheelers = s.find(list_kind::wheelers);
      wheelers && !wheelers->trains.empty()) {
    html +=
        "<table class=\"trains\">\n<thead><tr><th>Train</th><th>Name</th><th>Set-outs</th>"
        "<th>Pick-ups</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < wheelers->trains.size(); ++i) {
      const train_list& train = wheelers->trains[i];
      std::string link = "<a href=\"" + train_address(s, i) + "\">";
      html += "<tr data-train=\"" + html_text(trimmed_right(train.code)) + "\"><td>" + link +
              html_text(train.code) + "</a></td><td>" + link + html_text(train.name) +
              "</a></td><td>" + std::to_string(train.setouts) + "</td><td>" +
              std::to_string(train.pickups) + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }
  if (!with_earlier || pages.sessions.size() < 2) return;
  html += "<h2>Earlier sessions</h2>\n";
  render_earlier(pages, 1, html);
}

void render_earlier_page(const catalogue& pages, size_t page, crew_reply& reply) {
  const session& newest = pages.sessions.front();
  std::string title = !newest.railroad_name.empty() ? html_text(trimmed_right(newest.railroad_name))
                                                    : "Crew paperwork";
  std::string html = page_start(pages, title, earlier_address(page), "index");
  html += "<nav><a href=\"/\">All sessions</a></nav>\n<h1>" + title + "</h1>\n";
  html += "<h2>Earlier sessions</h2>\n";
  render_earlier(pages, page, html);
  html += crew_page_end;
  reply.body = std::move(html);
}

void render_index(const catalogue& pages, const session* s, crew_reply& reply) {
  bool newest = !s;
  if (newest && !pages.sessions.empty()) s = &pages.sessions.front();
  std::string title = s && !s->railroad_name.empty() ? html_text(trimmed_right(s->railroad_name))
                                                     : "Crew paperwork";
  std::string html = page_start(pages, title, newest ? "/" : session_address(*s), "index",
                                s ? session_attribute(*s) : std::string());
  if (!newest) {
    html += newer_notice(pages, *s);
    html += "<nav><a href=\"/\">All sessions</a></nav>\n";
  }
  html += "<h1>" + title + "</h1>\n";
  if (s) {
    render_session(pages, *s, newest, html);
  } else if (pages.left_out.empty()) {
    html += "<p class=\"session\">No paperwork has been kept here yet.</p>\n";
  }
  if (newest && !pages.left_out.empty()) {
    html += "<h2>Kept files not shown</h2>\n<ul class=\"left-out\">\n";
    for (const left_out_file& file : pages.left_out)
      html += "<li>" + html_text(file.file_name) + ": " + html_text(file.why) + "</li>\n";
    html += "</ul>\n";
  }
  if (newest)
    html +=
        "<p class=\"traffic-link\"><a href=\"/traffic\">Traffic over the sessions: the "
        "customer tracks, the yard and the return bias</a></p>\n";
  html += crew_page_end;
  reply.body = std::move(html);
}

// A tick belongs to the car in its session: the same car ticked on one page is ticked on every
// page of the session that shows it. A car entry read from text alone has no car to name, so
// its tick belongs to its line on that page.
std::string car_tick(const session& s, const std::string& car) {
  return html_text("session " + std::to_string(s.number) + " " + s.date + " car " + car);
}

void render_lines(const session& s, const std::string& key, const std::vector<list_line>& lines,
                  std::string& html) {
  bool in_entry = false;
  auto close_entry = [&] {
    if (in_entry) html += "</span></label>\n";
    in_entry = false;
  };
  for (const list_line& line : lines) {
    std::string text = html_text(trimmed_right(line.text));
    switch (line.role) {
      case line_role::car_entry:
        close_entry();
        html += "<label class=\"car\"><input type=\"checkbox\" class=\"tick\" data-tick=\"" +
                (line.car.empty() ? key + " " + text : car_tick(s, line.car)) + "\" data-car=\"" +
                html_utf8(car_entry_key(line.text)) +
                "\"><span class=\"entry\"><span class=\"line\">" + text + "</span>";
        in_entry = true;
        break;
      case line_role::car_detail:
        if (in_entry) {
          html += "<span class=\"line detail\">" + text + "</span>";
        } else {
          html += "<div class=\"line detail\">" + text + "</div>\n";
        }
        break;
      case line_role::heading: {
        close_entry();
        // A station heading's run of "=" is a rule: it fills the line and stops at its end,
        // where on a phone it would wrap into rows of its own.
        size_t rule = text.find("==========");
        if (rule == std::string::npos) {
          html += "<h2 class=\"line\">" + text + "</h2>\n";
        } else {
          html += "<h2 class=\"line ruled\"><span>" + text.substr(0, rule) +
                  "</span><span class=\"fill\">" + text.substr(rule) + "</span></h2>\n";
        }
        break;
      }
      case line_role::title:
        close_entry();
        html += "<div class=\"line title\">" + text + "</div>\n";
        break;
      case line_role::rule:
        close_entry();
        html += "<hr>\n";
        break;
      case line_role::text:
        close_entry();
        html += "<div class=\"line\">" + text + "</div>\n";
        break;
    }
  }
  close_entry();
}

void render_list(const catalogue& pages, const session& s, const std::string& address,
                 const std::string& title, const std::vector<list_line>& lines, crew_reply& reply,
                 const std::string& train_code = "") {
  std::string key = list_page_key(s, address);
  std::string extra = session_attribute(s);
  if (!train_code.empty()) extra += " data-train=\"" + html_text(trimmed_right(train_code)) + "\"";
  std::string html = page_start(pages, title, key, "list", extra);
  html += newer_notice(pages, s);
  html += "<nav><a href=\"" + session_address(s) + "\">" + session_label(s) + "</a></nav>\n";
  render_lines(s, key, lines, html);
  html += crew_page_end;
  reply.body = std::move(html);
}

// ---- From the records: a train's work stop by stop ----

const char* const work_titles[] = {"Set out", "Pick up", "Interchange"};  // by car_role
const car_role work_order[] = {car_role::set_out, car_role::interchange, car_role::pick_up};

// Where the crew does a car's work: the customer a set-out or an interchange car goes to, the
// one a pick-up comes from; the other end where the records lack that one.
struct work_place {
  const paperwork_customer* customer = nullptr;
  const char* direction = "";
};

work_place work_place_of(const paperwork_car& car) {
  const bool picked_up = car.role == car_role::pick_up;
  const std::optional<paperwork_customer>& near = picked_up ? car.from : car.to;
  const std::optional<paperwork_customer>& far = picked_up ? car.to : car.from;
  if (near) return {&*near, picked_up ? "from" : "to"};
  if (far) return {&*far, picked_up ? "to" : "from"};
  return {};
}

// A car as a card: the car, its load or "empty", the customer with the direction, the waybill.
// The card wraps between its parts, never inside one.
void render_card(const session& s, const paperwork_car& car, std::string& html) {
  auto part = [&](const char* kind, const std::string& text) {
    html += "<span class=\"part ";
    html += kind;
    html += "\">" + html_text(text) + "</span>";
  };
  html += "<label class=\"card\"><input type=\"checkbox\" class=\"tick\" data-tick=\"" +
          car_tick(s, paperwork_car_key(car)) + "\" data-car=\"" +
          html_utf8(journal_car_key(car.reporting_marks, car.car_number)) + "\">";
  part("ident", paperwork_car_words(car));
  part("lading", !car.load ? "empty" : car.commodity.empty() ? "load" : car.commodity);
  const work_place place = work_place_of(car);
  if (place.customer) {
    std::string customer = std::string(place.direction) + " " + place.customer->code;
    if (!place.customer->name.empty()) customer += " " + place.customer->name;
    part("customer", customer);
  }
  if (car.waybill > 0) part("waybill", "WB# " + std::to_string(car.waybill));
  html += "</label>\n";
}

// One train's cars under a heading per station, in the location file's order (places it does
// not list after them), each station's set-outs before its pick-ups; and the control that turns
// the order round for this train.
void render_stations(const session& s, const paperwork_document& records, size_t part,
                     std::string& html) {
  struct stop {
    std::string station;
    std::vector<const paperwork_car*> cars;
  };
  std::vector<stop> stops;
  for (const std::string& station : records.stations) stops.push_back({station, {}});
  for (const paperwork_line& line : records.parts[part].lines) {
    if (!line.car) continue;
    const work_place place = work_place_of(*line.car);
    const std::string station = place.customer ? place.customer->station : std::string();
    auto at = std::find_if(stops.begin(), stops.end(),
                           [&](const stop& known) { return known.station == station; });
    if (at == stops.end()) at = stops.insert(stops.end(), {station, {}});
    at->cars.push_back(&*line.car);
  }
  std::erase_if(stops, [](const stop& empty) { return empty.cars.empty(); });
  if (stops.empty()) {
    html += "<p class=\"no-work\">No cars.</p>\n";
    return;
  }
  const std::string id = "stations-" + std::to_string(part);
  const std::string train = records.parts[part].train ? records.parts[part].train->code : "";
  if (stops.size() > 1) {
    html += "<p class=\"order\"><button type=\"button\" class=\"reverse\" data-train=\"" +
            html_text(train) + "\" aria-controls=\"" + id +
            "\" aria-pressed=\"false\" hidden>Reverse the stations</button></p>\n";
  }
  html += "<div class=\"stations\" id=\"" + id + "\" data-order=\"file\">\n";
  for (const stop& at : stops) {
    html += "<section class=\"station\">\n<h2 class=\"station-name\">" +
            (at.station.empty() ? std::string("Other places") : html_text(at.station)) + "</h2>\n";
    for (car_role role : work_order) {
      bool titled = false;
      for (const paperwork_car* car : at.cars) {
        if (car->role != role) continue;
        if (!titled)
          html +=
              "<h3 class=\"work\">" + std::string(work_titles[static_cast<int>(role)]) + "</h3>\n";
        titled = true;
        render_card(s, *car, html);
      }
    }
    html += "</section>\n";
  }
  html += "</div>\n";
}

std::string train_heading(const paperwork_train& train) {
  return html_text(train.code) + (train.name.empty() ? "" : " \xC2\xB7 " + html_text(train.name));
}

// The page of one train's work, or of a whole list's trains (the switchlist, the wheeler
// lists), with a link to the lines as printed.
void render_work(const catalogue& pages, const session& s, const std::string& address,
                 const std::string& title, const kept_list& list, int only_part,
                 crew_reply& reply) {
  std::string key = list_page_key(s, address);
  std::string extra = session_attribute(s);
  if (only_part >= 0)
    extra += " data-train=\"" +
             html_text(list.records->parts[static_cast<size_t>(only_part)].train->code) + "\"";
  std::string html = page_start(pages, title, key, "cards", extra);
  html += newer_notice(pages, s);
  html += "<nav><a href=\"" + session_address(s) + "\">" + session_label(s) +
          "</a> \xC2\xB7 <a href=\"" + address + "/printed\">as printed</a></nav>\n";
  const paperwork_document& records = *list.records;
  if (only_part >= 0) {
    html +=
        "<h1>" + train_heading(*records.parts[static_cast<size_t>(only_part)].train) + "</h1>\n";
    render_stations(s, records, static_cast<size_t>(only_part), html);
  } else {
    html += "<h1>" + std::string(list_kind_title(list.kind)) + "</h1>\n";
    for (size_t part = 0; part < records.parts.size(); ++part) {
      if (!records.parts[part].train) continue;
      std::string heading = train_heading(*records.parts[part].train);
      for (size_t i = 0; i < list.trains.size(); ++i) {
        if (list.trains[i].part == static_cast<int>(part))
          heading = "<a href=\"" + train_address(s, i) + "\">" + heading + "</a>";
      }
      html += "<section class=\"train\">\n<h2 class=\"train-name\">" + heading + "</h2>\n";
      render_stations(s, records, part, html);
      html += "</section>\n";
    }
  }
  html += crew_page_end;
  reply.body = std::move(html);
}

void asset(const char* type, std::string_view body, crew_reply& reply) {
  reply.content_type = type;
  reply.body = std::string(body);
  reply.etag = "\"" + std::to_string(std::hash<std::string_view>{}(body)) + "\"";
}

// UTF-8 text with &, <, >, " and ' escaped for HTML; with `from_cp437`, bytes in code page 437
// turned into UTF-8 as well.
std::string html_escaped(std::string_view text, bool from_cp437) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) {
    switch (b) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (from_cp437) {
          out += unicode_to_utf8(cp437_to_unicode(b));
        } else {
          out += static_cast<char>(b);
        }
        break;
    }
  }
  return out;
}

}  // namespace

const char crew_page_end[] = "</main>\n</body>\n</html>\n";

std::string crew_page_start(const std::string& etag, const std::string& title,
                            const std::string& key, const char* main_class,
                            const std::string& extra) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html += title;
  html += "</title>\n<link rel=\"stylesheet\" href=\"/crew.css\">\n";
  html += "<script src=\"/crew.js\" defer></script>\n</head>\n<body data-etag=\"";
  html += html_text(etag);
  html += "\" data-page=\"";
  html += key;
  html += "\"";
  html += extra;
  html += ">\n<main class=\"";
  html += main_class;
  html += "\">\n";
  return html;
}

std::string html_text(std::string_view cp437) {
  return html_escaped(cp437, true);
}

std::string html_utf8(std::string_view utf8) {
  return html_escaped(utf8, false);
}

void crew_page(const catalogue& pages, std::string_view path, crew_reply& reply) {
  reply.status = 200;
  reply.content_type = "text/html; charset=utf-8";
  reply.etag = pages.etag;
  if (path == "/crew.css") return asset("text/css; charset=utf-8", crew_stylesheet, reply);
  if (path == "/crew.js") return asset("text/javascript; charset=utf-8", crew_script, reply);
  if (path == "/") return render_index(pages, nullptr, reply);
  constexpr std::string_view earlier = "/earlier/";
  if (path.substr(0, earlier.size()) == earlier) {
    const int page = address_number(path.substr(earlier.size()));
    if (page < 2 || static_cast<size_t>(page) > earlier_pages(pages)) return not_found(reply);
    return render_earlier_page(pages, static_cast<size_t>(page), reply);
  }

  constexpr std::string_view prefix = "/session/";
  if (path.substr(0, prefix.size()) != prefix) return not_found(reply);
  std::string_view rest = path.substr(prefix.size());
  size_t slash = rest.find('/');
  const session* listed = pages.find(address_number(rest.substr(0, slash)));
  if (!listed) return not_found(reply);
  // An older session kept in brief is read whole again for its pages.
  const std::shared_ptr<const session> whole = pages.whole(*listed);
  const session* s = whole.get();
  if (slash == std::string_view::npos) return render_index(pages, s, reply);
  std::string_view what = rest.substr(slash + 1);
  std::string address(path);

  // Where a list has its records, its page shows the work and ".../printed" the lines as
  // printed; a list kept as text alone shows its lines at both.
  constexpr std::string_view printed_suffix = "/printed";
  const bool printed = what.size() > printed_suffix.size() &&
                       what.substr(what.size() - printed_suffix.size()) == printed_suffix;
  if (printed) what.remove_suffix(printed_suffix.size());
  const std::string shown =
      printed ? address.substr(0, address.size() - printed_suffix.size()) : address;

  constexpr std::string_view train_prefix = "train/";
  if (what.substr(0, train_prefix.size()) == train_prefix) {
    const kept_list* wheelers = s->find(list_kind::wheelers);
    int index = address_number(what.substr(train_prefix.size()));
    if (!wheelers || index < 1 || static_cast<size_t>(index) > wheelers->trains.size())
      return not_found(reply);
    const train_list& train = wheelers->trains[static_cast<size_t>(index) - 1];
    std::string title = html_text(train.code) + " wheeler list \xC2\xB7 " + session_label(*s);
    if (!printed && wheelers->records && train.part >= 0)
      return render_work(pages, *s, shown, title, *wheelers, train.part, reply);
    return render_list(pages, *s, address, title, train.lines, reply, train.code);
  }
  for (const kept_list& list : s->lists) {
    if (what == list_kind_slug(list.kind)) {
      std::string title =
          std::string(list_kind_title(list.kind)) + " \xC2\xB7 " + session_label(*s);
      const bool work = list.kind == list_kind::switchlist || list.kind == list_kind::wheelers;
      if (!printed && work && list.records)
        return render_work(pages, *s, shown, title, list, -1, reply);
      return render_list(pages, *s, address, title, list.lines, reply);
    }
  }
  not_found(reply);
}
