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

bool train_file_line(const std::string& line, int& train_counter) {
  message_line = line;
  if (data_file_skips_line(line, 4)) return true;
  int n = number_value(line_columns(line, 1, 4));
  if (n < 1 || n > train_count) train_file_fail();
  ++train_counter;
  if (train_counter != n) train_file_fail();
  train_record& train = train_table[n];
  train.number_text = line_columns(line, 1, 2);
  train.train_name = line_columns(line, 5, 33);
  train.train_code = line_columns(line, 35, 38);
  train.train_capacity = line_columns(line, 40, 41);
  train.train_type = line_columns(line, 43, 43);
  int previous_type = n == 1 ? 0 : number_value(train_table[n - 1].train_type);
  int type = number_value(train.train_type);
  if (previous_type == train_outbound_interchange && type != train_inbound_interchange)
    train_file_fail();
  if (previous_type != train_outbound_interchange && type == train_inbound_interchange)
    train_file_fail();
  return n != train_count;
}

void read_train_file() {
  message_line = carriage_return_text + "reading in the TRAIN NAME DATA FILE";
  emit_line();
  text_file file;
  data_file_open(file, "TRNNAMES.DAT");
  // The file must hold all ten trains.
  if (!data_file_read_lines(file, train_file_line)) train_file_fail();
  data_file_close(file);
}
