// Option 2: the diodes for a receive frequency.
#include <array>

#include "console/cp437.h"
#include "console/input.h"
#include "console/output.h"
#include "dialogue/dialogue.h"

namespace {

// The last receive answer read, accepted or rejected; a null answer reuses it.
std::int32_t typed_receive_frequency = 0;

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
        read_integer(typed_receive_frequency);
        frequency_code = receive_code(typed_receive_frequency);
        const frequency_check check = check_receive_frequency(typed_receive_frequency);
        if (check == frequency_check::accepted)
            break;
        write_blank_line();
        if (check == frequency_check::above_maximum) {
            write_text_line(cp437<"  \a** ERROR: La frecuencia máxima que este">);
            write_text_line(cp437<"            equipo permite es 306.075 KHz.">);
        } else {
            write_text_line(cp437<"  \a** ERROR: La frecuencia mínima que este">);
            write_text_line(cp437<"            equipo permite es 21.605 KHz.">);
        }
        write_text_line(cp437<"            PRUEBA DE NUEVO:">);
        write_blank_line();
    }
    show_result_table(direction::receive, typed_receive_frequency, find_diode_pattern(frequency_code));
    return ask_repeat();
}
