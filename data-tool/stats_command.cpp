// The stats subcommand: reads the history of the railroad in the current folder, works out the
// advice and prints the report in the format asked for. Errors in the command line end with
// status 2, a railroad that cannot be read with status 1, each with one message on stderr.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data-tool/commands.h"
#include "history/advice.h"
#include "history/history.h"
#include "history/stats_output.h"

namespace {

// The whole text must be the number: "3x" stops short of the end, and an empty text or one too
// large for an int gives an error. A number outside the range has already been stored in value
// when false comes back, so the caller must not go on with it.
bool whole_number(std::string_view text, int lowest, int highest, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= lowest &&
         value <= highest;
}

int usage_error(const std::string& message) {
  return data_tool_usage_error("stats: " + message);
}

}  // namespace

// The command line is checked to its end before any file is read, so a mistake in it is told even
// where there is no railroad. When an option is given twice, the last one holds.
int data_stats(const std::vector<std::string>& args) {
  const int argc = static_cast<int>(args.size());
  int sessions = history_default_sessions;
  int target = advice_default_target;
  int within = advice_default_within;
  std::string format = "text";
  struct number_option {
    const char* name;
    int* value;
    int lowest, highest;
  };
  // Each entry points at the local variable it sets, so an option that is not given leaves the
  // default there.
  const number_option numbers[] = {{"--sessions", &sessions, 1, history_most_sessions},
                                   {"--target", &target, 0, 100},
                                   {"--within", &within, 1, 99}};
  for (int i = 0; i < argc; ++i) {
    std::string_view argument = args[static_cast<size_t>(i)];
    std::string_view value;
    // Without an equals sign find gives npos, and substr then takes the whole argument as the
    // name.
    std::string name(argument.substr(0, argument.find('=')));
    bool known = name == "--format";
    for (const number_option& option : numbers) known = known || name == option.name;
    if (!known) return usage_error("\"" + std::string(argument) + "\" is no option of stats");
    // A shorter name means there was an equals sign: in "--format=json" the name has 8 characters
    // and the value starts at 9. "--format=" gives an empty value, which the checks below refuse.
    if (name.size() < argument.size()) {
      value = argument.substr(name.size() + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like. In "--sessions --target" the second is
      // read as the value and refused as no number.
      value = args[static_cast<size_t>(++i)];
    } else {
      return usage_error("\"" + name + "\" needs a value");
    }
    if (name == "--format") {
      if (value != "text" && value != "csv" && value != "json")
        return usage_error("--format is text, csv or json, not \"" + std::string(value) + "\"");
      format = value;
      continue;
    }
    for (const number_option& option : numbers) {
      if (name != option.name) continue;
      if (!whole_number(value, option.lowest, option.highest, *option.value))
        return usage_error(name + " takes a whole number from " + std::to_string(option.lowest) +
                           " to " + std::to_string(option.highest) + ", not \"" +
                           std::string(value) + "\"");
    }
  }

  railroad_history history;
  std::string error;
  history_start_without_keyboard();
  if (!history_read(".", sessions, history, error)) {
    data_tool_say("stats: " + error);
    return 1;
  }
  const bias_advice advice = history_advice(history, target, within);
  // The CSV form carries the history's figures only; the advice goes into the other two.
  const std::string out = format == "csv"    ? stats_csv(history)
                          : format == "json" ? stats_json(history, advice)
                                             : stats_text(history, advice);
  // Written by its length and not as a format, so the per cent signs in the text come out as they
  // are.
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Output can wait in the buffer until here, so a fault in writing it may show only at the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
