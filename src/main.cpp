// KELMOR: which of the 16 diodes of a YAESU FTC-2640 to open for a transmit
// or receive frequency.
#include "arith/diodes.h"
#include "console/start.h"
#include "dialogue/dialogue.h"

int main()
{
    start_console();
    start_run_values();
    show_introduction();
    build_weight_table();
    explain_separate_dialogues();
    run_main_menu();
}
