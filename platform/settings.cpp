// Settings come from the environment of the process.
#include "platform/settings.h"

#include <cstdlib>

std::string setting_text(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
