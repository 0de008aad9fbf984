/*
 * Runs the three start steps in order, host handles first.
 */
#include "console/start.h"

#include "console/console.h"
#include "console/input.h"
#include "host/host.h"

void start_console()
{
    host_start_console();
    start_number_input();
    start_console_state();
}
