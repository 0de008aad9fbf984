// The whole run of KELMOR, in the order the program takes it: the program's
// entry point and the dialogue fuzz target both start it here, so that the
// two never start the run differently.
#pragma once

#include "arith/diodes.h"
#include "console/start.h"
#include "dialogue/dialogue.h"

// Readies the console and the values of the run, shows the start screen
// around the building of the weight table, and runs the menu: ends only in
// the farewell or a failure.
[[noreturn]] inline void run_program()
{
    start_console();
    start_run_values();
    show_introduction();
    build_weight_table();
    explain_separate_dialogues();
    run_main_menu();
}
