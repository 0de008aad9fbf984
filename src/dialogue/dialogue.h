// The console dialogue: start screen, menu, transmit and receive dialogues,
// the result table and the repeat question.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "arith/diodes.h"
#include "console/cp437.h"
#include "console/output.h"

// The values of the whole run that answers are read into. A null answer
// leaves its variable as it was, so each keeps its last value from one
// question to the next.
struct run_values {
    // The last answer to the menu question.
    float menu_option;
    // The frequency code: transmit answers are read into it, and every
    // receive answer stores its code in it, so that a null answer at the
    // transmit question takes the latest of them.
    std::int32_t frequency_code;
    // The last receive answer read, accepted or rejected.
    std::int32_t typed_receive_frequency;
};

extern run_values run;

// Sets the values of the run to 0: their state at start.
void start_run_values();

// What the user wants after a table: another calculation, or the end.
enum class dialogue_result { again, finish };

// Rows 1 to 17 of the start screen: banner, disclaimer and introduction.
void show_introduction();

// Rows 18 to 21 of the start screen, written once the weight table is built.
void explain_separate_dialogues();

// The menu loop; ends only in the farewell or a failure.
[[noreturn]] void run_main_menu();

dialogue_result run_transmit_dialogue();

dialogue_result run_receive_dialogue();

// What the transmit and receive dialogues share: the note before their
// question, the rows that show a frequency, and the table and repeat
// question that end them.

// The note on how to type a frequency.
void explain_frequency_typing();

// A row that shows a frequency: blanks, the literal, the frequency
// right-aligned in six columns, and " KHz".
constexpr std::array<layout_field, 4> frequency_row(int blanks, std::string_view literal)
{
    return {blank_field(blanks), literal_field(literal), integer_field(6), literal_field(cp437<" KHz">)};
}

enum class direction { transmit, receive };

// Heading, pause, requested frequency, legend and the 16 diode rows.
void show_result_table(direction way, std::int32_t shown_frequency, const diode_pattern& pattern);

// Asks whether to calculate again until the answer is 0 or 1.
dialogue_result ask_repeat();
