#include "lines/first.h"

#include "state/plain.h"
#include "state/second.h"
