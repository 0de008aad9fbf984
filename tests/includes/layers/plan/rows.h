// The channel-plan tool stands on the arithmetic: allowed.
#pragma once

#include "arith/diodes.h"
#include "utf8.h"
