// Placeholder until the reader's program body lands.
#include "velloma/reader.h"

void velloma_body() {}
