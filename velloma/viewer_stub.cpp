// Placeholder until the chapter viewer lands.
#include "velloma/viewer.h"

void FIRSTINFO() {}
