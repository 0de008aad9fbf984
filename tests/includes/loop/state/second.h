/*
 * Closes a loop between units, not headers: lines/first.cpp includes this, which includes
 * lines/first.h.
 */
#pragma once

#include "lines/first.h"
#include "plain.h"

void say_second();
