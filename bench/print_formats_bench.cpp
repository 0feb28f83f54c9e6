// The wheeler lists of ten trains on full tables (120 cars, every one on a train with a waybill,
// loads with their second line), printed through the real printer backends: raw bytes appended
// to a file against a PDF document written into a folder. Both runs take the same path from the
// ready-to-print prompt to the job's delivery, screen writes included; keys and screen are the
// test backends, so no terminal time is counted. The PDF job must stay well within what a user
// waits for at the prompt: a quarter of a second.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "crvnta/console/console.h"
#include "crvnta/data/tables.h"
#include "crvnta/reports/reports.h"
#include "platform/backend.h"
#include "platform/testing/test_backends.h"

namespace {

constexpr int rounds = 20;
constexpr double pdf_mark_seconds = 0.25;

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Ten running trains (eight locals and the interchange pair), 40 customers, 200 waybills, and
// 120 cars spread over the trains in every interim status the wheeler lists show.
void fill_full_tables() {
  tables_reset();
  railroad_name_data.railroad_name = "TAMARACK VALLEY & NORTHERN RR";
  const char codes[][9] = {"", "\x1b\x0f", "\x12", "\x1b\x45", "\x1b\x46"};
  for (int n = 1; n <= 4; ++n) railroad_name_data.printer_setup_codes[n] = padded(codes[n], 8);
  car_status_file_name = "CRVNTA.12";
  car_status_file_number = "12";
  for (int t = 1; t <= train_count; ++t) {
    train_record& train = train_table[t];
    const int type = t == 5   ? train_outbound_interchange
                     : t == 6 ? train_inbound_interchange
                              : train_local;
    train.train_code = padded("T" + std::to_string(t), 4);
    train.train_name = padded("TRAIN NUMBER " + std::to_string(t), 29);
    train.train_type = std::to_string(type);
    train.run_state = run_will_run;
  }
  for (int l = 1; l <= max_locations; ++l) {
    location_record& loc = location_table[l];
    loc.customer_code = "C" + std::string(l < 10 ? "0" : "") + std::to_string(l);
    loc.station = padded("TOWN" + std::to_string(l % 7), 7);
    loc.customer_name = padded("CUSTOMER NUMBER " + std::to_string(l), 22);
    loc.track_capacity = "8";
  }
  location_count = max_locations;
  for (int w = 1; w <= max_waybills; ++w) {
    std::string record = std::to_string(w);
    record.insert(0, 3 - record.size(), ' ');
    const std::string& shipper = location_table[1 + w % 40].customer_code;
    const std::string& consignee = location_table[1 + (w * 7) % 40].customer_code;
    record += "  " + shipper + " " + padded("SHIPPER " + shipper, 19) + " " + padded("BOXCAR", 7) +
              " " + padded("LADING " + std::to_string(w), 16) + " " + consignee + " " +
              padded("CONSIGNEE " + consignee, 19);
    waybill_table[w] = padded(record, 80);
  }
  waybill_count = max_waybills;
  const char* const interim[] = {"SE", "SL", "PE", "PL", "XE", "XL"};
  for (int c = 1; c <= max_cars; ++c) {
    car_record& car = car_status_table[c];
    const int train = 1 + c % train_count;
    const int w = 1 + c % max_waybills;
    car.car_type = padded("BOXCAR", 7);
    car.reporting_marks = padded("TVN", 5);
    car.car_number = padded(std::to_string(10000 + c), 6);
    std::string number = std::to_string(w);
    car.waybill_number = number.insert(0, 3 - number.size(), ' ');
    car.shipper = location_table[1 + w % 40].customer_code;
    car.consignee = location_table[1 + (w * 7) % 40].customer_code;
    car.interim_status = train == 5 ? interim[4 + c % 2] : interim[c % 4];
    car.status = "YL";
    car.train_number = std::string(1, static_cast<char>('0' + train % 10));
  }
  car_count = max_cars;
}

// Seconds per run of the wheeler lists on the printer the settings describe; the fastest of
// `rounds` runs, so a busy moment of the machine does not count.
double time_lists(const char* lpt1, const char* format) {
  ::setenv("LPT1", lpt1, 1);
  ::setenv("LPT1_FORMAT", format, 1);
  backend_set_printer(lpt1_printer_from_setting());
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    test_keys_type("\r");
    const double start = now_seconds();
    print_wheeler_lists();
    best = std::min(best, now_seconds() - start);
  }
  return best;
}

}  // namespace

int main() {
  test_platform_install();
  console_reset();
  fill_full_tables();
  const double raw = time_lists("LPT1.PRN", "raw");
  const double pdf = time_lists("PRINTOUT", "pdf");
  const auto raw_size = std::filesystem::file_size("LPT1.PRN") / rounds;
  const auto pdf_size = std::filesystem::file_size("PRINTOUT/WHEELERS-12.pdf");
  std::printf("wheeler lists of 10 trains, 120 cars (fastest of %d runs):\n", rounds);
  std::printf("  raw to a file:       %8.2f ms  %7ju bytes\n", raw * 1e3,
              static_cast<uintmax_t>(raw_size));
  std::printf("  pdf into a folder:   %8.2f ms  %7ju bytes  (%.0f times the raw job)\n", pdf * 1e3,
              static_cast<uintmax_t>(pdf_size), pdf / raw);
  const bool ok = pdf < pdf_mark_seconds;
  std::printf("  mark: a PDF job under %.0f ms: %s\n", pdf_mark_seconds * 1e3,
              ok ? "met" : "MISSED");
  test_platform_remove();
  return ok ? 0 : 1;
}
