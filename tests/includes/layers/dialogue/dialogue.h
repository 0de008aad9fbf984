// The dialogue stands on the console and the arithmetic: allowed.
#pragma once

#include "arith/diodes.h"
