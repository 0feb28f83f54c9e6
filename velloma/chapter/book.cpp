/*
 * Holds the chapter state shared by the reader's parts.
 */
#include "velloma/chapter/book.h"

pstring<12> FILENAME[max_chapters + 1];
int16_t CC = 1;
bool FIRSTTIME = true;
pstring<70> TEMPSTR;
text_file INFILE;
