// The arithmetic stands on nothing: an include of a text helper of the
// channel-plan tool goes against the layers, and the check must name it.
#include "arith/diodes.h"
#include "plan/utf8.h"
