// The session's random generator. Every draw of the program comes from here; it is seeded from
// the key-wait counter before each data command.
#pragma once

void random_seed(int seed);
/// The generator as it stands at program start (the tests).
void random_reset();
/// A uniform real in [0, 1).
double random_uniform();
/// The integer part of a uniform draw times n, plus 1: 1 to n.
int random_draw(int n);
