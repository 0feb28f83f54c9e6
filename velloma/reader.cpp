// Placeholder program body until the reader lands.
#include "velloma/reader.h"

void velloma_body() {}
