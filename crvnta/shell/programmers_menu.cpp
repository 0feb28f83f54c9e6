// The programmer's menu behind key 9: the run log switch and the single-step switch, guarded by
// an access check asked once per run. Everything here is written to the screen only, so the
// access text never reaches the printer or the run log; it is echoed as asterisks and dropped.
#include "crvnta/shell/programmers_menu.h"

#include <charconv>
#include <string>
#include <string_view>

#include "crvnta/console/console.h"
#include "crvnta/console/device_error.h"
#include "crvnta/session/session.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace {

constexpr int default_access_total = 517;
// Room for the typed access text on the prompt's row.
constexpr size_t access_text_capacity = 30;

std::string run_log_text = "NO";
std::string single_step_text = "NO";
bool access_granted_flag = false;

/// The access total from CRVNTA_ACCESS_TOTAL; a value that is not a positive number gives the
/// default, so that an empty access text (sum 0) can never pass.
int access_total() {
  const std::string setting = setting_text("CRVNTA_ACCESS_TOTAL");
  const size_t first = setting.find_first_not_of(' ');
  if (first == std::string::npos) return default_access_total;
  const size_t last = setting.find_last_not_of(' ');
  const std::string_view digits = std::string_view(setting).substr(first, last - first + 1);
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
    return default_access_total;
  }
  return value;
}

/// The sum of the character codes of the text without its leading and trailing blanks.
int access_sum(const std::string& typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const size_t last = typed.find_last_not_of(' ');
  int sum = 0;
  for (size_t i = first; i <= last; ++i) sum += static_cast<unsigned char>(typed[i]);
  return sum;
}

/// Asks for the access text; true when its codes add up to the access total.
bool access_check() {
  locate(18, 20);
  screen_text("     enter password? ", false);
  std::string typed = read_typed_line(access_text_capacity, true);
  const bool passed = access_sum(typed) == access_total();
  // The text is not kept past the check.
  for (char& ch : typed) ch = '\0';
  typed.clear();
  if (passed) {
    access_granted_flag = true;
    return true;
  }
  locate(18, 20);
  screen_text("      Sorry, wrong password", true);
  wait_key();
  return false;
}

void draw_programmers_menu() {
  clear_text_window();
  colour_highlighted();
  locate(6, 20);
  screen_text("HVN secret programmers menu", false);
  colour_normal();
  const struct {
    int row;
    std::string text;
  } lines[] = {
      {8, "<1>  reserved"},
      {10, "<2> Make a disk log of the run " + run_log_text},
      {12, "<3> Single Step analysis " + single_step_text},
      {14, "<4> Simulate global thermo-nuclear war"},
      {16, "<5> Return to main menu"},
  };
  for (const auto& line : lines) {
    locate(line.row, 20);
    screen_text(line.text, true);
  }
}

/// Option 2: RUNTIME.LOG is created empty every time logging is turned on.
void switch_run_log() {
  if (run_log_text.starts_with("YES")) {
    run_log_text = "NO" + std::string(23, ' ');
    run_log_flag = false;
    device_retry([](device_fault& fault) { return file_close(run_log, fault); });
  } else if (run_log_text.starts_with("NO")) {
    device_retry([](device_fault& fault) {
      return file_open(run_log, "RUNTIME.LOG", file_mode::create, fault);
    });
    run_log_text = "YES, RUNTIME.LOG IS OPEN";
    run_log_flag = true;
  }
}

/// Option 3. The customer calls set the flag again from their own key, so this lasts only
/// until the next session reaches them.
void switch_single_step() {
  if (single_step_text == "YES") {
    single_step_text = "NO";
    single_step_flag = false;
  } else {
    single_step_text = "YES";
    single_step_flag = true;
  }
}

}  // namespace

void programmers_menu() {
  for (;;) {
    draw_programmers_menu();
    wait_key();
    const int choice = menu_choice;
    if (choice < 1 || choice > 4) return;
    if (choice == 4) {
      screen_text("", true);
      screen_text("  SORRY!, wrong program", true);
      wait_key();
      return;
    }
    if (!access_granted_flag && !access_check()) return;
    if (choice == 2) switch_run_log();
    if (choice == 3) switch_single_step();
  }
}

void programmers_menu_reset() {
  run_log_text = "NO";
  single_step_text = "NO";
  access_granted_flag = false;
}
