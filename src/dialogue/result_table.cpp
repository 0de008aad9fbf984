// The table of diodes and the repeat question that end both dialogues.
#include <array>
#include <limits>

#include "console/cp437.h"
#include "console/input.h"
#include "console/output.h"
#include "console/pause.h"
#include "dialogue/dialogue.h"

namespace {

constexpr auto transmit_request_row = frequency_row(15, cp437<"FRECUENCIA TX SOLICITADA: ">);
constexpr auto receive_request_row = frequency_row(15, cp437<"FRECUENCIA RX SOLICITADA: ">);

constexpr std::array diode_row = {
    blank_field(20), literal_field(cp437<"DIODO( ">), integer_field(2),
    literal_field(cp437<" ) = ">), integer_field(1)};

}  // namespace

void show_result_table(direction way, std::int32_t shown_frequency, const diode_pattern& pattern)
{
    write_blank_line();
    write_text_line(cp437<"     La tabla que sigue a continuación, muestra cómo">);
    write_text_line(cp437<"han de colocarse los 16 diodos del equipo para que">);
    write_text_line(cp437<"éste transmita en la frecuencia deseada.">);
    write_blank_line();
    pause_program(cp437<"Pulse INTRO para continuar">);
    write_formatted_line(way == direction::transmit ? std::span<const layout_field>(transmit_request_row)
                                                    : std::span<const layout_field>(receive_request_row),
                         std::array{shown_frequency});
    write_blank_line();
    write_text_line(cp437<"      NOTA: 1 -> diodo ABIERTO">);
    write_text_line(cp437<"            0 -> diodo CERRRADO">);
    write_blank_line();
    for (std::int32_t diode = 0; diode <= highest_diode; ++diode)
        write_formatted_line(diode_row, std::array{diode, pattern.open[diode]});
}

dialogue_result ask_repeat()
{
    // At the first asking after a table there is no answer yet, so that a
    // null answer is an invalid one; later a null answer reuses the last.
    float repeat_answer = std::numeric_limits<float>::quiet_NaN();
    for (;;) {
        write_blank_line();
        write_text_line(cp437<"¿Deseas calcular de nuevo? (0=NO, 1=SI)">);
        read_real(repeat_answer);
        if (repeat_answer == 0.0f)
            return dialogue_result::finish;
        if (repeat_answer == 1.0f)
            return dialogue_result::again;
        write_blank_line();
        write_text_line(cp437<"  \a** ERROR: Opción incorrecta.">);
    }
}
