// A unit whose source includes a unit that includes it back: the include
// check must name this loop.
#pragma once

void say_first();
