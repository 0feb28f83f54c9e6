// The traffic page, drawn from the figures of the history: a bar chart of the customer tracks'
// fill with the target as a line, a chart of the yard and off-line counts, a table per session,
// a table per customer with a small chart of its track, and the advice. The charts are SVG in
// the page itself, every bar and point with its value written beside it and as a title, and
// every number is in a table as well, for screen readers.
#include "crew/traffic.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The charts' own units: the SVG is scaled to the width of the page.
constexpr int chart_width = 340;
constexpr int chart_height = 170;
// The plot is 304 units wide and 124 high. The margins hold the scale at the left, the session
// numbers at y 151 and the caption at y 167. In SVG y grows downward, so plot_bottom is the larger
// number and stands for zero.
constexpr int plot_left = 30;
constexpr int plot_right = 334;
constexpr int plot_top = 14;
constexpr int plot_bottom = 138;

double real(size_t n) {
  return static_cast<double>(n);
}

std::string label_of(const history_session& s) {
  return std::to_string(s.number);
}

// The width of one session's slot: 8 sessions get 304 / 8 = 38 units each. Without sessions it is
// 0, which avoids a division by zero.
double x_step(size_t count) {
  return count == 0 ? 0 : static_cast<double>(plot_right - plot_left) / real(count);
}

// One decimal is enough for coordinates. SVG needs a point as the decimal sign, so this relies on
// the program keeping the C numeric locale.
std::string fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Turns a value from 0 to top into a y in the plot: 50 of 100 gives 138 - 62 = 76. Values above
// top are clipped to the upper edge, so a mark cannot leave the plot, and a top of 0 or less gives
// the base line.
int y_of(double value, double top) {
  if (top <= 0) return plot_bottom;
  return plot_bottom - static_cast<int>((plot_bottom - plot_top) * std::min(value, top) / top);
}

// The axis at the left (0 and the top value) and the session numbers under the plot, every
// one where they fit.
std::string axes(const std::vector<history_session>& sessions, double top) {
  std::string svg = "<line class=\"axis\" x1=\"" + std::to_string(plot_left) + "\" y1=\"" +
                    std::to_string(plot_bottom) + "\" x2=\"" + std::to_string(plot_right) +
                    "\" y2=\"" + std::to_string(plot_bottom) + "\"/>\n";
  svg += "<text class=\"scale\" x=\"" + std::to_string(plot_left - 3) + "\" y=\"" +
         std::to_string(plot_bottom) + "\" text-anchor=\"end\">0</text>\n";
  svg += "<text class=\"scale\" x=\"" + std::to_string(plot_left - 3) + "\" y=\"" +
         std::to_string(plot_top + 4) + "\" text-anchor=\"end\">" +
         std::to_string(static_cast<int>(top)) + "</text>\n";
  const size_t count = sessions.size();
  // The count divided by 12 and rounded up, so at most 12 numbers are written: 12 sessions give 1,
  // and 30 sessions give 41 / 12 = 3.
  const size_t every = std::max<size_t>(1, (count + 11) / 12);
  for (size_t i = 0; i < count; ++i) {
    // Counted back from the newest session, so that one is labelled whatever the step. With 30
    // sessions and a step of 3, the indexes 29, 26 and so on down to 2 get a number.
    if ((count - 1 - i) % every != 0) continue;
    // The middle of the slot, where the bars and points of the same session are centred too.
    double x = plot_left + x_step(count) * (real(i) + 0.5);
    svg += "<text class=\"scale\" x=\"" + fixed(x) + "\" y=\"" + std::to_string(plot_bottom + 13) +
           "\" text-anchor=\"middle\">" + label_of(sessions[i]) + "</text>\n";
  }
  svg += "<text class=\"scale\" x=\"" + std::to_string((plot_left + plot_right) / 2) + "\" y=\"" +
         std::to_string(chart_height - 3) + "\" text-anchor=\"middle\">car status file</text>\n";
  return svg;
}

// The label goes into an attribute and a title as it stands, so a caller has to pass text that
// needs no escaping or has had it. A taller height adds room below the plot without moving it.
std::string svg_open(const std::string& label, int height = chart_height) {
  return "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(chart_width) + " " +
         std::to_string(height) + "\" role=\"img\" aria-label=\"" + label +
         "\" xmlns=\"http://www.w3.org/2000/svg\">\n<title>" + label + "</title>\n";
}

// The customer tracks' fill per session, in per cent, with the target as a dashed line.
std::string fill_chart(const traffic_view& view) {
  const railroad_history& history = view.history;
  const std::vector<history_session>& sessions = history.sessions;
  std::string svg = svg_open("Cars on the customer tracks, per cent of their " +
                             std::to_string(history.customer_capacity) + " places, by session");
  const double step = x_step(sessions.size());
  // A bar takes 70 per cent of its slot but at least 2 units, so it stays visible with many
  // sessions. Ten sessions give a slot of 30.4 and a bar of about 21.3, with the rest split evenly
  // on both sides.
  const double bar = std::max(2.0, step * 0.7);
  // The same bound of 12 at which the axis starts to leave out numbers; the percentages are then
  // written with the small class, since each bar keeps its own.
  const bool small = sessions.size() > 12;
  for (size_t i = 0; i < sessions.size(); ++i) {
    const history_session& s = sessions[i];
    int percent = history_percent(s.customer_cars, history.customer_capacity);
    double x = plot_left + step * real(i) + (step - bar) / 2;
    // Clipped at 100 by y_of, while the text and title below use the unclipped percentage. Tracks
    // holding more than their places thus show a full bar with the true number.
    int y = y_of(percent, 100);
    svg += "<rect class=\"bar\" x=\"" + fixed(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           fixed(bar) + "\" height=\"" + std::to_string(plot_bottom - y) + "\"><title>" +
           html_text(s.file_name) + ": " + std::to_string(s.customer_cars) + " cars, " +
           std::to_string(percent) + " %</title></rect>\n";
    svg += std::string("<text class=\"value") + (small ? " small" : "") + "\" x=\"" +
           fixed(x + bar / 2) + "\" y=\"" + std::to_string(y - 2) + "\" text-anchor=\"middle\">" +
           std::to_string(percent) + "</text>\n";
  }
  // Drawn after the bars on the same scale of 0 to 100. SVG paints in document order, so the line
  // lies over them.
  int target = y_of(view.advice.target_percent, 100);
  svg += "<line class=\"target\" x1=\"" + std::to_string(plot_left) + "\" y1=\"" +
         std::to_string(target) + "\" x2=\"" + std::to_string(plot_right) + "\" y2=\"" +
         std::to_string(target) + "\"/>\n<text class=\"scale target-label\" x=\"" +
         std::to_string(plot_right) + "\" y=\"" + std::to_string(target - 3) +
         "\" text-anchor=\"end\">target " + std::to_string(view.advice.target_percent) +
         " %</text>\n";
  svg += axes(sessions, 100);
  return svg + "</svg>\n";
}

// One line of the yard chart. The css class is shared by its line, dots, last value and key, so
// they get the same style. value is a plain function pointer, which a lambda fits only if it
// captures nothing.
struct series {
  const char* name;
  const char* css;
  int (*value)(const history_session&);
};

// The order here is the order of drawing and of the key. Key entries stand 100 units apart from x
// 30, so three fit the width of 340; a fourth would start at 330 and its name would fall outside.
const series yard_series[] = {
    {"yard loads", "loads", [](const history_session& s) { return s.yard_loads; }},
    {"yard empties", "empties", [](const history_session& s) { return s.yard_empties; }},
    {"off line", "offline", [](const history_session& s) { return s.off_line; }},
};

// The yard's loads and empties and the cars off line, a line each, the newest values written
// at the lines' ends, and a key below.
std::string yard_chart(const railroad_history& history) {
  const std::vector<history_session>& sessions = history.sessions;
  // Starting at 1 makes the rounding below give at least 10, even when every count is 0.
  int top = 1;
  for (const history_session& s : sessions)
    for (const series& line : yard_series) top = std::max(top, line.value(s));
  // Rounded up to a full ten for a tidy scale: 37 becomes 40, and 40 stays 40. All three lines
  // share this top, so their heights can be compared.
  top = (top + 9) / 10 * 10;
  std::string svg =
      svg_open("Yard loads, yard empties and cars off line, by session", chart_height + 16);
  const double step = x_step(sessions.size());
  for (const series& line : yard_series) {
    std::string points;
    for (size_t i = 0; i < sessions.size(); ++i) {
      double x = plot_left + step * (real(i) + 0.5);
      int v = line.value(sessions[i]);
      points += (points.empty() ? "" : " ") + fixed(x) + "," + std::to_string(y_of(v, top));
    }
    svg += std::string("<polyline class=\"series ") + line.css + "\" points=\"" + points + "\"/>\n";
    // A second pass, so the dots are painted over the line. With a single session the line has
    // only one point and nothing to draw, and the dot alone shows the value.
    for (size_t i = 0; i < sessions.size(); ++i) {
      double x = plot_left + step * (real(i) + 0.5);
      int v = line.value(sessions[i]);
      svg += std::string("<circle class=\"dot ") + line.css + "\" cx=\"" + fixed(x) + "\" cy=\"" +
             std::to_string(y_of(v, top)) + "\" r=\"2.5\"><title>" +
             html_text(sessions[i].file_name) + ": " + std::to_string(v) + " " + line.name +
             "</title></circle>\n";
    }
    // back() needs at least one session. The text ends at the middle of the last slot and runs to
    // the left, which keeps long numbers inside the chart.
    if (!sessions.empty()) {
      int v = line.value(sessions.back());
      svg += std::string("<text class=\"value ") + line.css + "\" x=\"" +
             fixed(plot_left + step * (real(sessions.size()) - 0.5)) + "\" y=\"" +
             std::to_string(y_of(v, top) - 4) + "\" text-anchor=\"end\">" + std::to_string(v) +
             "</text>\n";
    }
  }
  svg += axes(sessions, top);
  int x = plot_left;
  for (const series& line : yard_series) {
    svg += std::string("<rect class=\"key ") + line.css + "\" x=\"" + std::to_string(x) +
           "\" y=\"" + std::to_string(chart_height + 4) + "\" width=\"10\" height=\"10\"/>" +
           "<text class=\"scale\" x=\"" + std::to_string(x + 14) + "\" y=\"" +
           std::to_string(chart_height + 13) + "\">" + line.name + "</text>\n";
    // The step between key entries is fixed and not measured from the text, so a long name would
    // run into the next square.
    x += 100;
  }
  return svg + "</svg>\n";
}

// A customer's track over the sessions: its cars as a line, its capacity as a dashed one.
std::string track_chart(const railroad_history& history, size_t location) {
  // location is an index into history.locations and at the same time into each session's cars_at;
  // the two must stay in the same order and of the same length.
  const history_location& l = history.locations[location];
  // At least 1, since y divides by it. The loop then raises it to the highest count, so a track
  // with more cars than places still fits the box and its line rises above the capacity.
  int top = std::max(1, l.capacity);
  for (const history_session& s : history.sessions) top = std::max(top, s.cars_at[location]);
  constexpr int width = 120, height = 30;
  std::string svg = "<svg class=\"spark\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" role=\"img\" aria-label=\"" + html_text(l.code) +
                    " over the sessions\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  // Three units stay free above and below for the dot: 0 lies at 27 and top at 3. With a top of 4,
  // 3 cars give 27 - 72 / 4 = 9.
  auto y = [&](int v) { return std::to_string(height - 3 - (height - 6) * v / top); };
  const size_t count = history.sessions.size();
  auto x = [&](size_t i) {
    // The first session lies at 3 and the last at 117, not in the middle of slots as in the large
    // charts. A single session goes to the centre, as count - 1 would make the division one by
    // zero.
    return fixed(count <= 1 ? width / 2.0 : 3 + (width - 6.0) * real(i) / real(count - 1));
  };
  // A track without a known capacity gets no dashed line, which would otherwise lie on the zero
  // level.
  if (l.capacity > 0)
    svg += "<line class=\"capacity\" x1=\"0\" y1=\"" + y(l.capacity) + "\" x2=\"" +
           std::to_string(width) + "\" y2=\"" + y(l.capacity) + "\"/>\n";
  std::string points;
  for (size_t i = 0; i < count; ++i)
    points += (points.empty() ? "" : " ") + x(i) + "," + y(history.sessions[i].cars_at[location]);
  svg += "<polyline class=\"series track\" points=\"" + points + "\"/>\n";
  if (count > 0)
    svg += "<circle class=\"dot track\" cx=\"" + x(count - 1) + "\" cy=\"" +
           y(history.sessions.back().cars_at[location]) + "\" r=\"2.5\"/>\n";
  return svg + "</svg>";
}

std::string session_table(const railroad_history& history) {
  std::string html =
      std::string(
          "<table class=\"traffic\">\n<caption>Each session's car status file: the cars on "
          "the customer tracks, the loads and empties in the yard, the cars off line and "
          "on the RIP track</caption>\n<thead><tr><th scope=\"col\">File</th>"
          "<th scope=\"col\">Tracks (") +
      std::to_string(history.customer_capacity) +
      ")</th>"
      "<th scope=\"col\">Loads</th><th scope=\"col\">Empty</th>"
      "<th scope=\"col\">Off line</th><th scope=\"col\">RIP</th></tr></thead>\n<tbody>\n";
  // Backwards, so the newest session is on top, though the charts run from the oldest at the left.
  for (auto s = history.sessions.rbegin(); s != history.sessions.rend(); ++s) {
    html += "<tr><th scope=\"row\">" + std::to_string(s->number) + "<small class=\"date\">" +
            html_text(s->date) + "</small></th><td>" + std::to_string(s->customer_cars) +
            "<small>" +
            std::to_string(history_percent(s->customer_cars, history.customer_capacity)) +
            " %</small></td><td>" + std::to_string(s->yard_loads) + "</td><td>" +
            std::to_string(s->yard_empties) + "</td><td>" + std::to_string(s->off_line) +
            "</td><td>" + std::to_string(s->rip_track) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string customer_table(const railroad_history& history) {
  std::string html =
      "<table class=\"traffic customers\">\n<caption>Each customer's track, oldest session to "
      "newest</caption>\n<thead><tr><th scope=\"col\">Customer</th><th scope=\"col\">Cars now"
      "</th><th scope=\"col\">Over the sessions</th><th scope=\"col\">Sessions with none</th>"
      "</tr></thead>\n<tbody>\n";
  // Goes by index because i also finds the track's counts in cars_at. Locations other than
  // customers are skipped without being renumbered.
  for (size_t i = 0; i < history.locations.size(); ++i) {
    const history_location& l = history.locations[i];
    if (l.place != history_place::customer) continue;
    std::string counts;
    // The same counts the small chart draws, oldest first, so that the figures can be read without
    // the picture.
    for (const history_session& s : history.sessions)
      counts += (counts.empty() ? "" : " ") + std::to_string(s.cars_at[i]);
    const int none = history_sessions_without_cars(history, i);
    // Reads the newest session with back(), so the history must not be empty; traffic_page returns
    // before this point when it is.
    html += "<tr><th scope=\"row\">" + html_text(l.code) + "<small>" + html_text(l.name) +
            "</small></th><td>" + std::to_string(history.sessions.back().cars_at[i]) + " of " +
            std::to_string(l.capacity) + "</td><td>" + track_chart(history, i) +
            "<small class=\"counts\">" + counts + "</small></td><td" +
            (none > 0 ? " class=\"none\"" : "") + ">" + std::to_string(none) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

std::string advice_section(const traffic_view& view) {
  const bias_advice& advice = view.advice;
  const railroad_history& history = view.history;
  std::string html = "<h2>Return bias</h2>\n<p class=\"advice\">";
  // With no number of sessions in the advice, only the bias is named, without the target or a
  // duration.
  if (advice.sessions > 0) {
    html += "Set the return bias (option 6) to <strong>" + std::to_string(advice.bias) +
            "</strong> and run <strong>" + std::to_string(advice.sessions) + "</strong>" +
            (advice.sessions == 1 ? " session" : " sessions") + " for " +
            std::to_string(advice.target_percent) + " % full tracks.";
  } else {
    html +=
        "Set the return bias (option 6) to <strong>" + std::to_string(advice.bias) + "</strong>.";
  }
  // A copy, as the view is read-only. The reason comes without a full stop and gets one below; its
  // first letter is raised to begin a sentence. The cast to unsigned char is needed because
  // toupper is undefined for negative values.
  std::string reason = advice.reason;
  if (!reason.empty())
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  html += "</p>\n<p>" + html_text(reason) + ".</p>\n<p class=\"sum\">" +
          html_text(advice.arithmetic) + "</p>\n";
  // Turns location indexes into a list of codes and names, escaped here, so the result goes into
  // the page as it is.
  auto names = [&](const std::vector<size_t>& which) {
    std::string list;
    for (size_t i : which)
      list += (list.empty() ? "" : ", ") + html_text(history.locations[i].code) + " " +
              html_text(history.locations[i].name);
    return list.empty() ? std::string("none") : list;
  };
  // With fewer sessions than this the two lines are left out, since nothing could yet be said
  // about a run of them. The text below spells the number out as "three", so it has to be changed
  // together with the constant.
  if (history.sessions.size() >= static_cast<size_t>(advice_recent_sessions)) {
    html += "<p>Empty for the last three sessions: " + names(advice.empty_customers) + ".</p>\n";
    html += "<p>Full for the last three sessions: " + names(advice.full_customers) + ".</p>\n";
  }
  return html;
}

}  // namespace

// Describes the state of the railroad files by name, size and time without opening them, so it is
// cheap to compare with an earlier one. A folder that cannot be opened gives the same empty text
// as one without such files.
std::string traffic_fingerprint(const std::string& folder) {
  std::string print;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return print;
  std::vector<std::string> entries;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    std::string upper = name;
    // Names are compared in upper case, so crvnta.12 counts like CRVNTA.12. The entry keeps the
    // name as it is on disk, which stat needs.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // rfind with position 0 tests only the start of the name, so any ending after "CRVNTA." is
    // taken. Other files, such as the kept paperwork, do not change the fingerprint.
    if (upper.rfind("CRVNTA.", 0) != 0 && upper != "LASTRUN.FIL" && upper != "RLRDNAME.DAT" &&
        upper != "TRNNAMES.DAT" && upper != "LCTNCODE.DAT")
      continue;
    struct stat info;
    // A file can vanish between the listing and this call; it is then left out as if it had not
    // been listed.
    if (stat((folder + "/" + name).c_str(), &info) != 0) continue;
    entries.push_back(name + " " + std::to_string(info.st_size) + " " +
                      std::to_string(info.st_mtim.tv_sec) + "." +
                      std::to_string(info.st_mtim.tv_nsec) + "\n");
  }
  closedir(dir);
  // readdir promises no order, so without sorting the same files could give a different
  // fingerprint.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) print += entry;
  return print;
}

// Always returns a view, even when the history cannot be read: the failure is then in its error
// text, which traffic_page shows in place of the charts.
std::shared_ptr<const traffic_view> traffic_read(const std::string& folder,
                                                 const std::string& fingerprint) {
  auto view = std::make_shared<traffic_view>();
  // Fills in a reason only where history_read failed without giving one, because an empty error
  // text counts as success later on.
  if (!history_read(folder, history_default_sessions, view->history, view->error) &&
      view->error.empty())
    view->error = "the history cannot be read";
  view->advice = history_advice(view->history, advice_default_target, advice_default_within);
  // A hash of the fingerprint passed in, not of the page: it follows the files' state and stays
  // the same when only the markup changes. The inner quotes belong to the etag as HTTP writes it.
  view->etag = "\"t" + std::to_string(std::hash<std::string>{}(fingerprint)) + "\"";
  return view;
}

void traffic_page(const traffic_view& view, crew_reply& reply) {
  const railroad_history& history = view.history;
  // Escaped here once and used as it is in both the title and the heading; escaping it again would
  // show the entities as text.
  std::string name =
      history.railroad_name.empty() ? "Crew paperwork" : html_text(history.railroad_name);
  std::string html =
      crew_page_start(view.etag, "Traffic \xC2\xB7 " + name, "/traffic", "index traffic");
  html += "<nav><a href=\"/\">All sessions</a></nav>\n<h1>Traffic</h1>\n";
  html += "<p class=\"session\">" + name + "</p>\n";
  // Set before the branch below, so the page without a history also goes out as a normal page with
  // an etag.
  reply.status = 200;
  reply.content_type = "text/html; charset=utf-8";
  reply.etag = view.etag;
  // The reason is the error if there is one, then what ended the reading of the history, then a
  // fixed text. Past this return there is at least one session, which front() and back() here and
  // in the customer table rely on.
  if (!view.error.empty() || history.sessions.empty()) {
    html += "<p>No history to show: " +
            html_text(!view.error.empty()        ? view.error
                      : history.ended_by.empty() ? std::string("no car status file")
                                                 : history.ended_by) +
            ".</p>\n";
    reply.body = html + crew_page_end;
    return;
  }
  const history_session& newest = history.sessions.back();
  // A single session is named once; several are given as a range from the oldest file to the
  // newest.
  html += "<p>" + std::to_string(history.sessions.size()) +
          (history.sessions.size() == 1 ? " session, " : " sessions, ") +
          html_text(history.sessions.front().file_name) +
          (history.sessions.size() == 1 ? "" : " to " + html_text(newest.file_name)) + ".</p>\n";
  html += "<h2>Customer tracks</h2>\n<p>" + std::to_string(newest.customer_cars) + " of " +
          std::to_string(history.customer_capacity) + " places taken (" +
          std::to_string(history_percent(newest.customer_cars, history.customer_capacity)) +
          " %) in " + html_text(newest.file_name) + ".</p>\n";
  html += fill_chart(view);
  html += "<h2>Yard and off line</h2>\n";
  html += yard_chart(history);
  html += session_table(history);
  html += advice_section(view);
  html += "<h2>Customers</h2>\n";
  html += customer_table(history);
  reply.body = html + crew_page_end;
}
