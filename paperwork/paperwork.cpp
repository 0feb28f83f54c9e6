// The kinds of job and the text of a document: one table names each kind for crvnta's jobs, the
// kept files, the pages and the records.
#include "paperwork/paperwork.h"

// Names the kinds of job from one table and turns a document's records into plain text and car
// names. Lookups run over the table by kind or by name, so a new kind needs a row here and a
// larger array size. The text functions only read their arguments and return new strings.
const job_kind_names job_kinds[4] = {
    {job_kind::switchlist, "SWITCHLIST", "Switchlist", "switchlist"},
    {job_kind::wheelers, "WHEELERS", "Wheeler lists", "wheelers"},
    {job_kind::car_status, "CARSTATUS", "Car status list", "carstatus"},
    {job_kind::customers, "CUSTOMERS", "Customer status report", "customers"},
};

// The reference is into the table and stays valid; a kind without a row gets the switchlist's
// names.
const job_kind_names& job_kind_names_of(job_kind kind) {
  for (const job_kind_names& names : job_kinds)
    if (names.kind == kind) return names;
  return job_kinds[0];
}

// The match is exact, case included, and kind is left alone on failure.
bool job_kind_of_name(std::string_view name, job_kind& kind) {
  for (const job_kind_names& names : job_kinds) {
    if (name != names.name) continue;
    kind = names.kind;
    return true;
  }
  return false;
}

std::string job_name(job_kind kind, std::string_view file_number) {
  return std::string(job_kind_names_of(kind).name) + "-" + std::string(file_number);
}

std::string paperwork_text(const paperwork_document& document) {
  std::string text;
  for (const paperwork_part& part : document.parts) {
    bool first_row = true;
    for (const paperwork_line& line : part.lines) {
      for (const std::string& row : line.printed) {
        // Waits for the first printed row, so a part that prints nothing adds no empty sheet.
        if (first_row && part.new_page) text += '\f';
        first_row = false;
        text += row;
        text += "\r\n";
      }
    }
  }
  return text;
}

std::string paperwork_trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of blanks alone has no first character to cut from.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string paperwork_car_words(const paperwork_car& car) {
  std::string text;
  for (const std::string* field : {&car.car_type, &car.reporting_marks, &car.car_number}) {
    const std::string part = paperwork_trimmed(*field);
    // Skipping empty fields avoids doubled blanks.
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

std::string paperwork_car_key(const paperwork_car& car) {
  return paperwork_trimmed(car.reporting_marks) + " " + paperwork_trimmed(car.car_number);
}
