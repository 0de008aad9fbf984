// KELMOR: which of the 16 diodes of a YAESU FTC-2640 to open for a transmit
// or receive frequency.
#include "dialogue/program.h"

int main() { run_program(); }
