// The job the printer keeps: at most one open at a time, piece by piece, each piece offered to
// the sink before it joins the job, and the whole job handed to the sink when it ends. The sink
// is the one installed through printer_use_sink(), else the one the settings describe.
#include "platform/printer.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/printer_sinks.h"

namespace {

print_job current_job;
bool job_open = false;
std::unique_ptr<printer_sink> installed_sink;

printer_sink& sink() {
  if (!installed_sink) installed_sink.reset(lpt1_printer_from_setting());
  return *installed_sink;
}

bool add_piece(print_piece piece, device_fault& fault) {
  if (!job_open) printer_start_job("PRINT", "PRINT");
  if (!sink().add(current_job, piece, fault)) return false;
  std::vector<print_piece>& pieces = current_job.pieces;
  if (piece.kind == print_piece::text && !pieces.empty() && pieces.back().kind == print_piece::text)
    pieces.back().bytes += piece.bytes;
  else
    pieces.push_back(std::move(piece));
  return true;
}

}  // namespace

void printer_use_sink(printer_sink* s) {
  installed_sink.reset(s);
}

void printer_start_job(std::string_view name, std::string_view title) {
  if (job_open) {
    device_fault ignored;
    if (!printer_end_job(ignored)) printer_abandon_job();
  }
  // The name becomes a file name: only letters, digits, "-" and "_" (and no leading dot) stay.
  std::string plain;
  for (char ch : name) {
    const bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    if (keep)
      plain.push_back(ch);
    else if (ch != ' ')
      plain.push_back('_');
  }
  current_job = print_job{plain.empty() ? "PRINT" : plain, std::string(title), {}};
  job_open = true;
}

bool printer_write(std::string_view bytes, device_fault& fault) {
  print_piece piece;
  piece.bytes = std::string(bytes);
  return add_piece(std::move(piece), fault);
}

bool printer_code(int code, std::string_view bytes, bool line_end, device_fault& fault) {
  print_piece piece;
  piece.kind = print_piece::setup_code;
  piece.code = code;
  piece.line_end = line_end;
  piece.bytes = std::string(bytes);
  return add_piece(std::move(piece), fault);
}

bool printer_train_start(std::string_view title, device_fault& fault) {
  print_piece piece;
  piece.kind = print_piece::train_start;
  piece.bytes = std::string(title);
  return add_piece(std::move(piece), fault);
}

bool printer_end_job(device_fault& fault) {
  if (!job_open) return true;
  if (!sink().end_job(current_job, fault)) return false;
  current_job = print_job{};
  job_open = false;
  return true;
}

const print_job& printer_job() {
  return current_job;
}

void printer_abandon_job() {
  if (!job_open) return;
  sink().abandon();
  current_job = print_job{};
  job_open = false;
}

bool printer_sends_codes() {
  return sink().sends_codes();
}
