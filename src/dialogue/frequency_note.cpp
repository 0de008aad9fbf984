// The note on how to type a frequency, written by both dialogues before
// their question.
#include "console/cp437.h"
#include "console/output.h"
#include "dialogue/dialogue.h"

void explain_frequency_typing()
{
    write_text_line(cp437<"(Nota: no utilizar puntos ni comas para introducir">);
    write_text_line(cp437<"la frecuencia. Ejemplo: para una frecuencia de">);
    write_text_line(cp437<"145.925 KHz, teclear: \"145925\").">);
}
