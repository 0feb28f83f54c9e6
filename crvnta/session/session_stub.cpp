// Placeholder until the operating session lands: replaced by the session's own files.
#include "crvnta/session/session.h"

int return_bias = 0;
void run_operating_session() {}
void return_bias_dialogue() {}
