// The railroad in memory: the car, location, train and waybill tables, the railroad name data,
// the current-record scratch records that the lookups fill, and the text helpers every reader
// and writer uses. All tables are indexed from 1; index 0 holds no record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int max_cars = 120;
inline constexpr int max_locations = 40;
inline constexpr int train_count = 10;
inline constexpr int max_waybills = 200;
inline constexpr int name_record_count = 10;

/// A text field of exactly N characters: assigning pads with blanks or cuts.
template <size_t N>
struct fixed_text {
  char text[N];
  fixed_text() { clear(); }
  fixed_text(std::string_view value) { assign(value); }  // NOLINT: texts convert freely
  fixed_text(const char* value) { assign(value); }       // NOLINT
  fixed_text& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  fixed_text& operator=(const char* value) {
    assign(value);
    return *this;
  }
  fixed_text& operator=(const std::string& value) {
    assign(value);
    return *this;
  }
  void assign(std::string_view value) {
    for (size_t i = 0; i < N; ++i) text[i] = i < value.size() ? value[i] : ' ';
  }
  void clear() {
    for (char& ch : text) ch = ' ';
  }
  std::string_view view() const { return std::string_view(text, N); }
  std::string str() const { return std::string(text, N); }
  bool blank() const { return view().find_first_not_of(' ') == std::string_view::npos; }
  bool operator==(std::string_view other) const { return view() == other; }
  template <size_t M>
  bool operator==(const fixed_text<M>& other) const {
    return view() == other.view();
  }
};

/// One car: the nine fields of a car line, each at its fixed width.
struct car_record {
  fixed_text<7> car_type;
  fixed_text<5> reporting_marks;
  fixed_text<6> car_number;
  fixed_text<3> waybill_number;  ///< three blanks when the car has no waybill
  fixed_text<3> shipper;
  fixed_text<3> consignee;  ///< "RIP" on the RIP track, "---" when put back in the yard pool
  fixed_text<2> interim_status;
  fixed_text<2> status;
  fixed_text<1> train_number;  ///< last digit of the train ("0" for train 10), or a blank
};

/// One location: texts as read from the file (a short line gives short fields).
struct location_record {
  std::string customer_code;   ///< 3 characters; "RIP" marks the RIP track
  std::string station;         ///< up to 7
  std::string customer_name;   ///< up to 22
  std::string track_capacity;  ///< up to 2 digits
  std::string serving_train;   ///< the number text of the serving train after loading
  int setouts_today = 0;
  int cars_on_track = 0;
};

/// Train run states.
inline constexpr int run_no_action = 0;
inline constexpr int run_will_run = 1;
inline constexpr int run_cancel = 2;
inline constexpr int run_cannot = 4;

/// Train types.
inline constexpr int train_local = 1;
inline constexpr int train_outbound_interchange = 2;
inline constexpr int train_inbound_interchange = 3;

struct train_record {
  std::string number_text;     ///< columns 1-2 as written; no further use
  std::string train_name;      ///< up to 29
  std::string train_code;      ///< up to 4
  std::string train_capacity;  ///< up to 2 digits
  std::string train_type;      ///< "1", "2" or "3"
  int run_state = run_no_action;
  int train_car_count = 0;
};

struct railroad_name_data_t {
  std::string records[name_record_count + 1];  ///< record texts, up to 35 characters
  std::string railroad_name;
  int customer_calls_per_session = 0;
  std::string printer_setup_codes[5];  ///< codes 1 to 4, each exactly 8 characters
};

extern car_record car_status_table[max_cars + 1];
extern int car_count;
/// One scratch mark per car, 0 or 1, never stored. Each user sets every mark before it reads
/// them, so none relies on another's; what a 1 means depends on who set it:
///   the customer calls (session)  a candidate empty for the call being served; all 0 after it
///   the pickups (session)         not to be drawn: picked up already, or at no pickup place
///   mark_cars_at_location         a car at the customer: the customer status report lists
///   (reports)                     them, the inventory corrections tick them off, then clear
///                                 every mark
extern int car_mark[max_cars + 1];

extern location_record location_table[max_locations + 1];
extern int location_count;

extern train_record train_table[train_count + 1];

/// Each waybill is its 80-character file line; never-loaded records hold 80 zero characters.
extern std::string waybill_table[max_waybills + 1];
extern int waybill_count;

extern railroad_name_data_t railroad_name_data;

/// The current car status file, e.g. "CRVNTA.84", and characters 8 to 10 of it ("84").
extern std::string car_status_file_name;
extern std::string car_status_file_number;

// ---- current records, filled by the lookups ----------------------------------------------------

struct current_location_record {
  std::string location_key;  ///< the code looked up
  int index = 0;             ///< the location, or location_count + 1 when not found
  std::string station;
  std::string customer_name;
  int track_capacity = 0;
  int cars_on_track = 0;
  int setouts_today = 0;
  int serving_train = 0;  ///< 0 for an unknown customer
};

struct current_train_record {
  int number = 0;
  std::string train_name;
  std::string train_code;
  int train_capacity = 0;
  int train_type = 0;
  int run_state = run_no_action;
};

struct current_waybill_record {
  std::string waybill_number;  ///< columns 1-3
  std::string shipper;         ///< 6-8
  std::string shipper_name;    ///< 10-28
  std::string car_type;        ///< 30-36
  std::string commodity;       ///< 38-53
  std::string consignee;       ///< 55-57
  std::string consignee_name;  ///< 59-77
};

extern current_location_record current_location;
extern current_train_record current_train;
extern current_waybill_record current_waybill;

/// Finds a location by its customer code (exact, first match) into current_location.
void location_lookup(std::string_view location_key);
/// Copies train 0 to 10 into current_train; train 0 gives empty texts and zeros.
void train_lookup(int train_number);
/// Copies waybill `index` into current_waybill; index 0 gives empty fields, a record never
/// loaded gives fields of zero characters.
void waybill_lookup(int index);

// ---- text helpers ------------------------------------------------------------------------------

/// The 41-character car line of car `car`: its nine fields, each followed by one blank.
std::string car_line(int car);
/// Emits the car's car line followed by the message suffix, as a line.
void emit_car_line(int car);
/// The car line of a car record that need not stand in the table.
std::string car_line(const car_record& car);
/// The car a car line holds, each field from its columns: car_line() read back. A field beyond
/// the end of a short line is blank.
car_record car_from_line(std::string_view line);
/// The car's train# text for train t: "1" to "9", "0" for train 10.
char train_digit(int train_number);

/// Empties every table and record (program start; the tests).
void tables_reset();
