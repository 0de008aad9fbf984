// Option 1: the diodes for a transmit frequency.
#include <array>

#include "console/cp437.h"
#include "console/input.h"
#include "console/output.h"
#include "dialogue/dialogue.h"

namespace {

constexpr auto transmit_limit_row = frequency_row(1, cp437<"La frecuencia máxima en TX es: ">);
constexpr auto reached_frequency_row = frequency_row(1, cp437<"La frecuencia de TX solicitada es: ">);

}  // namespace

dialogue_result run_transmit_dialogue()
{
    write_formatted_line(transmit_limit_row, std::array{transmit_maximum()});
    write_blank_line();
    explain_frequency_typing();
    for (;;) {
        write_text_line(cp437<"¿QUE FRECUENCIA DE TRANSMISION DESEAS?">);
        // Shares its variable with the receive dialogue: a null answer takes the last transmit
        // answer or the last receive code, whichever came later, and is checked like a typed one.
        read_integer(run.frequency_code);
        if (check_transmit_frequency(run.frequency_code) == frequency_check::accepted)
            break;
        write_blank_line();
        write_text_line(cp437<"  \a** ERROR: La frecuencia máxima que este">);
        write_text_line(cp437<"            equipo permite es 327.675 KHz.">);
        write_text_line(cp437<"            PRUEBA DE NUEVO:">);
        write_blank_line();
    }
    // The converted code is passed on and not stored back: run.frequency_code keeps the answer
    // itself, so a later null answer is not converted twice.
    const diode_pattern pattern = find_diode_pattern(transmit_code(run.frequency_code));
    write_blank_line();
    // From here on the frequency shown is the one the pattern reaches, not the answer as typed.
    write_formatted_line(reached_frequency_row, std::array{pattern.reached_code});
    show_result_table(direction::transmit, pattern.reached_code, pattern);
    return ask_repeat();
}
