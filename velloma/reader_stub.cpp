// Placeholder until the reader's program body lands.
#include "velloma/reader.h"

bool FIRSTTIME = false;
pstring<70> TEMPSTR;
text_file INFILE;

void velloma_body() {}
