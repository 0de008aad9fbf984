// Option 2: the diodes for a receive frequency.
#include <array>

#include "console/cp437.h"
#include "console/input.h"
#include "console/output.h"
#include "dialogue/dialogue.h"

namespace {

// Constants with a lasting address, because write_formatted_line knows a layout written again by
// where it lies.
constexpr auto receive_maximum_row = frequency_row(1, cp437<"La frecuencia máxima en RX es: ">);
constexpr auto receive_minimum_row = frequency_row(1, cp437<"La frecuencia mínima en RX es: ">);

}  // namespace

dialogue_result run_receive_dialogue()
{
    write_formatted_line(receive_maximum_row, std::array{receive_maximum()});
    write_formatted_line(receive_minimum_row, std::array{receive_minimum});
    write_blank_line();
    explain_frequency_typing();
    for (;;) {
        write_text_line(cp437<"¿QUE FRECUENCIA DE RECEPCION DESEAS?">);
        // After a rejection a null answer keeps the rejected value, which then meets the same
        // check again.
        read_integer(run.typed_receive_frequency);
        // Stored before the check, so even a rejected answer leaves its code for a null answer at
        // the transmit question.
        run.frequency_code = receive_code(run.typed_receive_frequency);
        const frequency_check check = check_receive_frequency(run.typed_receive_frequency);
        if (check == frequency_check::accepted)
            break;
        write_blank_line();
        if (check == frequency_check::above_maximum) {
            write_text_line(cp437<"  \a** ERROR: La frecuencia máxima que este">);
            // This limit is fixed text, while the rows before the question take theirs from
            // receive_maximum and receive_minimum: a changed limit must be edited here too.
            write_text_line(cp437<"            equipo permite es 306.075 KHz.">);
        } else {
            write_text_line(cp437<"  \a** ERROR: La frecuencia mínima que este">);
            write_text_line(cp437<"            equipo permite es 21.605 KHz.">);
        }
        write_text_line(cp437<"            PRUEBA DE NUEVO:">);
        write_blank_line();
    }
    show_result_table(direction::receive, run.typed_receive_frequency, find_diode_pattern(run.frequency_code));
    return ask_repeat();
}
