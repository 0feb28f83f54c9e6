// TRNNAMES.DAT: the ten trains, numbered 1 to 10 in columns 1-4, each with its name, code,
// capacity and type. An outbound interchange (type 2) is directly followed by its inbound
// interchange (type 3). Train 10 may be an outbound interchange; nothing looks past train 10.
#include <string>

#include "crvnta/console/console.h"
#include "crvnta/console/number_text.h"
#include "crvnta/data/data_files.h"
#include "crvnta/data/loading.h"
#include "crvnta/data/tables.h"

void train_file_fail() {
  // The message line still holds the last line read.
  colour_warning();
  message_line = carriage_return_text + message_line;
  emit_line();
  message_line = "error in TRNAME.DAT file.  Terminating program";
  emit_line();
  wait_key();
  end_program_on_data_error();
}

namespace {

const std::string train_file_name = "TRNNAMES.DAT";

}  // namespace

bool train_file_line(const std::string& line, int& train_counter) {
  message_line = line;
  if (data_file_skips_line(line, 4)) return true;
  const int n = data_numbered_place(train_file_name, line, 4, train_count,
                                    "not a train number 1 to 10", train_counter, train_file_fail);
  if (n == 0) return true;
  train_record& train = train_table[n];
  train.number_text = line_columns(line, 1, 2);
  train.train_name = line_columns(line, 5, 33);
  train.train_code = line_columns(line, 35, 38);
  train.train_capacity = line_columns(line, 40, 41);
  train.train_type = line_columns(line, 43, 43);
  int previous_type = n == 1 ? 0 : number_value(train_table[n - 1].train_type);
  int type = number_value(train.train_type);
  if (previous_type == train_outbound_interchange && type != train_inbound_interchange &&
      !data_problem_collected(train_file_name, line, 43, 43,
                              "the train after an outbound interchange (type 2) must be its "
                              "inbound interchange (type 3)"))
    train_file_fail();
  if (previous_type != train_outbound_interchange && type == train_inbound_interchange &&
      !data_problem_collected(train_file_name, line, 43, 43,
                              "an inbound interchange (type 3) must follow its outbound "
                              "interchange (type 2)"))
    train_file_fail();
  return n != train_count;
}

void train_file_read(data_line_source& source) {
  // The file must hold all ten trains.
  if (!data_file_read_lines(source, train_file_line) &&
      !data_problem_collected(train_file_name, "", 0, 0, "fewer than ten trains", 0))
    train_file_fail();
}

void read_train_file() {
  message_line = carriage_return_text + "reading in the TRAIN NAME DATA FILE";
  emit_line();
  text_file file;
  data_file_open(file, train_file_name);
  data_line_source source = data_lines_of(file);
  train_file_read(source);
  data_file_close(file);
}
