// The page stands on the channel-plan tool and the arithmetic: allowed.
#include "arith/diodes.h"
#include "plan/utf8.h"
