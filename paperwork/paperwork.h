// The crews' paperwork as records: which kinds of job crvnta prints, their names and titles, and
// what one job is made of. A job is a document: the railroad, the session, and its parts (the
// lines before the first train, then one part per train), each part a run of lines; a line is
// what it is (a title, a train heading, a car entry ...) and the rows it prints. A car entry
// also carries the car, its move and the customers at both ends. crvnta prints every list line
// from these records, and crvnta-crew reads them back, so the printed rows are the records'
// own. All texts are bytes in code page 437, as printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The kinds of print job that are kept as paperwork, in the order the pages list them.
enum class job_kind { switchlist, wheelers, car_status, customers };

/// The names that go with a kind of job.
struct job_kind_names {
  job_kind kind;
  const char* name;   ///< the job's and the kept file's name before "-N": "SWITCHLIST"
  const char* title;  ///< the crews' name for it: "Switchlist"
  const char* slug;   ///< its name in page addresses and in the JSON records: "switchlist"
};

/// Every kind of job, in the order of job_kind.
extern const job_kind_names job_kinds[4];
const job_kind_names& job_kind_names_of(job_kind kind);
/// The kind whose name is `name` ("WHEELERS"); false when none is.
bool job_kind_of_name(std::string_view name, job_kind& kind);
/// The job's name for a car status file number: "SWITCHLIST-2".
std::string job_name(job_kind kind, std::string_view file_number);

/// What a line of a list is. A line prints one row, or several where the list puts a line
/// break inside it (a wheeler list's section heading, a load's second part).
enum class paperwork_role {
  railroad,  ///< the railroad's name over a list or over a train's wheeler list
  title,     ///< "SWITCHLIST #2", "EAST WHEELER LIST #2", ...
  date,      ///< ten blanks and the date the list was printed
  train,     ///< the switchlist's train heading: code, five blanks, name
  section,   ///< a wheeler list's SETOUT or PICKUP heading, or an interchange's empty one
  car,       ///< a car entry: the car's line and, for a load, the shipper or consignee under it
  blank,     ///< an empty line
  rule,      ///< the line of dashes that ends a train's wheeler list
  columns,   ///< the customer status report's column heading
  station,   ///< a station heading of the customer status report
  customer,  ///< a customer's rows of the customer status report
  text,      ///< any other printed line (the car status list's car lines)
};
/// What the crew does with a car: leave it at a customer, take it from one (or bring it back
/// from the interchange on the inbound interchange train), or hand it to the interchange.
enum class car_role { set_out, pick_up, interchange };
enum class paperwork_train_type { local, outbound_interchange, inbound_interchange, other };

struct paperwork_customer {
  std::string code;     ///< the customer code
  std::string name;     ///< the name the list gives it (the waybill's, or the location's)
  std::string station;  ///< where it is, from the location file; empty for a code it lacks
};

struct paperwork_car {
  car_role role = car_role::set_out;
  std::string move;  ///< the interim status: "SE", "SL", "PE", "PL", "XE", "XL"
  std::string car_type;
  std::string reporting_marks;
  std::string car_number;
  bool load = false;                       ///< a load; false for an empty
  std::string commodity;                   ///< the load's commodity; empty for an empty
  std::optional<paperwork_customer> to;    ///< where the car goes; none for the yard
  std::optional<paperwork_customer> from;  ///< where it comes from; none for the yard
  int waybill = 0;  ///< the waybill's number; 0 when the car has no loaded waybill
};

struct paperwork_line {
  paperwork_role role = paperwork_role::text;
  std::vector<std::string> printed;            ///< the rows it prints, without line ends
  std::optional<paperwork_car> car;            ///< a car entry's car, only for paperwork_role::car
  std::optional<paperwork_customer> customer;  ///< only for paperwork_role::customer
  std::string station;                         ///< the station of a station heading
  std::string section;                         ///< a section heading: "SETOUT", "PICKUP", or empty
};

struct paperwork_train {
  int number = 0;  ///< 1 to 10
  std::string code;
  std::string name;
  paperwork_train_type type = paperwork_train_type::local;
};

struct paperwork_part {
  std::optional<paperwork_train> train;  ///< the train the part is about; none before the first
  bool new_page = false;  ///< starts a new sheet (each train's wheeler list after the first)
  std::vector<paperwork_line> lines;
};

struct paperwork_document {
  job_kind kind = job_kind::switchlist;
  std::string name;   ///< the job's name: "SWITCHLIST-2"
  std::string title;  ///< the job's title: "SWITCHLIST #2"
  std::string railroad;
  std::string car_status_file;        ///< the car status file the list comes from: "CRVNTA.2"
  std::string file_number;            ///< its number: "2"
  std::string date;                   ///< mm-dd-yyyy, the day the list was printed
  std::vector<std::string> stations;  ///< every station once, in the location file's order
  std::vector<paperwork_part> parts;
};

/// The job's text as the kept text copy holds it: each row followed by CR LF, a form feed at
/// the start of each part that starts a new sheet.
std::string paperwork_text(const paperwork_document& document);
/// A car's own words on the page: car type, reporting marks and car number, blanks trimmed.
std::string paperwork_car_words(const paperwork_car& car);
/// A car's key in a session: reporting marks and car number, as "TVN 10032".
std::string paperwork_car_key(const paperwork_car& car);
/// Blanks at both ends removed.
std::string paperwork_trimmed(std::string_view text);
