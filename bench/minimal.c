/* The floor for KELMOR's cost: a C program that makes the same system calls
 * with the same bytes as a run of kelmor whose standard input and output are
 * files, and nothing else. It knows the screen by heart, computes nothing
 * and converts nothing.
 *
 *   minimal transmit   option 1, 145925 kHz, Enter at the pause, answer 0
 *   minimal quit       option 3 at the first question
 *
 * The calls, as kelmor makes them: SIGPIPE ignored, so that a write to a
 * pipe nobody reads is refused instead of ending the run; isatty on standard
 * input and standard output; one write for the characters of each line and one write of the
 * two line-end bytes, which wait for the next line; one read of 132 bytes
 * for the answers (the whole answer file fits in it); the pause's own read
 * of 128 bytes; the pause text and the stop message each written in one
 * write from a block taken from the heap and given back; _exit.
 */
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int line_pending = 0;

static void end_pending_line(void)
{
    if (line_pending)
        write(1, "\r\n", 2);
}

static void line(const char* text)
{
    end_pending_line();
    size_t length = strlen(text);
    if (length > 0)
        write(1, text, length);
    line_pending = 1;
}

static void lines(const char* const* texts, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        line(texts[i]);
}

/* The pause text and the stop message: the text and its line end in one
 * write from a short-lived block. */
static void write_block(const char* text)
{
    size_t length = strlen(text);
    char* block = malloc(length + 3);
    if (block == NULL)
        _exit(1);
    memcpy(block, text, length);
    block[length] = '\r';
    block[length + 1] = '\n';
    block[length + 2] = 0;
    write(1, block, length + 2);
    free(block);
}

static void read_input(size_t room)
{
    static char buffer[132];
    read(0, buffer, room);
}

#define BOX_LINE "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4" \
                 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"

static const char* const start_rows[] = {
    "                  KELMOR  Versi\xA2n 2.0",
    "      \xDA" BOX_LINE "\xBF",
    "      \xB3    FRECUENCIA POR MATRIZ DE DIODOS    \xB3",
    "      \xB3    para el equipo   YAESU FTC-2640    \xB3",
    "      \xB3        Autor: TOLVEN - Delvio         \xB3",
    "      \xB3             14 Ene.-2000              \xB3",
    "      \xC0" BOX_LINE "\xD9",
    "   ",
    "El autor queda excento de responsabilidad ante el",
    "uso, por el usuario, de los datos aqu\xA1 obtenidos.",
    "",
    "     Este programa indica qu\x82 diodos se deben abrir",
    "o cerrar para obtener una frecuencia de transmisi\xA2n",
    "(TX) o recepci\xA2n (RX) determinada.",
    "",
    "OJO!: Este procedimiento es UNICAMENTE VALIDO para",
    "la siguiente emisora:   YAESU FTC-2640",
    "",
    "Debido a que los algoritmos de transmisi\xA2n y",
    "recepci\xA2n son distintos, se tratan separadamente",
    "las frecuencias de TX y RX.",
    "",
    "\xA8QUE QUIERES CALCULAR, UNA FRECUENCIA DE TX \xA2 DE RX?",
    "(1=TX, 2=RX)                               (3=Salir)",
};

static const char* const transmit_rows[] = {
    "La frecuencia m\xA0xima en TX es: 327675 KHz",
    "",
    "(Nota: no utilizar puntos ni comas para introducir",
    "la frecuencia. Ejemplo: para una frecuencia de",
    "145.925 KHz, teclear: \"145925\").",
    "\xA8QUE FRECUENCIA DE TRANSMISION DESEAS?",
    "",
    "La frecuencia de TX solicitada es: 145925 KHz",
    "",
    "     La tabla que sigue a continuaci\xA2n, muestra c\xA2mo",
    "han de colocarse los 16 diodos del equipo para que",
    "\x82ste transmita en la frecuencia deseada.",
    "",
};

static const char* const table_rows[] = {
    "              FRECUENCIA TX SOLICITADA: 145925 KHz",
    "",
    "      NOTA: 1 -> diodo ABIERTO",
    "            0 -> diodo CERRRADO",
    "",
    "                   DIODO(  0 ) = 1",
    "                   DIODO(  1 ) = 0",
    "                   DIODO(  2 ) = 0",
    "                   DIODO(  3 ) = 0",
    "                   DIODO(  4 ) = 0",
    "                   DIODO(  5 ) = 0",
    "                   DIODO(  6 ) = 0",
    "                   DIODO(  7 ) = 0",
    "                   DIODO(  8 ) = 0",
    "                   DIODO(  9 ) = 1",
    "                   DIODO( 10 ) = 0",
    "                   DIODO( 11 ) = 0",
    "                   DIODO( 12 ) = 1",
    "                   DIODO( 13 ) = 1",
    "                   DIODO( 14 ) = 1",
    "                   DIODO( 15 ) = 0",
    "",
    "\xA8" "Deseas calcular de nuevo? (0=NO, 1=SI)",
};

static const char* const farewell_rows[] = {
    "",
    "Gracias por utilizar el programa.",
    "Saludos del autor.",
    "",
    "     AX25:   N0CALL@N0CALL.#XX.XXX.XX",
    "     E-mail: kelmor@example.org",
    "",
};

#define COUNT(rows) (sizeof rows / sizeof rows[0])

int main(int argc, char** argv)
{
    const int transmit = argc > 1 && strcmp(argv[1], "transmit") == 0;
    signal(SIGPIPE, SIG_IGN);
    isatty(0);
    isatty(1);

    lines(start_rows, COUNT(start_rows));
    read_input(132);
    if (transmit) {
        lines(transmit_rows, COUNT(transmit_rows));
        end_pending_line();
        write_block("Pulse INTRO para continuar");
        read_input(128);
        lines(table_rows, COUNT(table_rows));
    }
    lines(farewell_rows, COUNT(farewell_rows));
    end_pending_line();
    write_block("Programa Finalizado");
    end_pending_line();
    _exit(0);
}
