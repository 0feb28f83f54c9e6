// Placeholder until the terminal backend lands.
#include "platform/platform.h"

void platform_start_terminal() {}
