// What KELMOR's screen lines are, written out byte for byte in code page 437
// (accented letters and box corners as escapes), independent of the program.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/build_values.h"

namespace screen {

// The rows held as constants below carry no line end of their own: rows() or the test adds it, and
// a comparison byte for byte needs both bytes, 13 and 10.
inline constexpr std::string_view line_end = "\r\n";

// Joins rows, each followed by the line end.
inline std::string rows(std::initializer_list<std::string_view> lines)
{
    // The end follows the last row too, so results can be set one after another without a
    // separator. An empty row gives a bare line end: {"a", ""} becomes "a\r\n\r\n".
    std::string joined;
    for (std::string_view line : lines) {
        joined += line;
        joined += line_end;
    }
    return joined;
}

// Rows 1 to 21 of the start screen.
inline std::string start_screen()
{
    // Round brackets matter here: in braces the 39 would be taken as a character, giving a string
    // of two. 39 is the width between the two \xB3 borders of the text rows, so the corners line
    // up with them.
    const std::string horizontal(39, '\xC4');
    const std::string top = "      \xDA" + horizontal + "\xBF";
    const std::string bottom = "      \xC0" + horizontal + "\xD9";
    // rows() takes views, so `top` and `bottom` are named strings that live until it has copied
    // them. The row of three spaces is not an empty one: its spaces count in the comparison.
    return rows({
        "                  KELMOR  Versi\xA2n 2.0",
        top,
        "      \xB3    FRECUENCIA POR MATRIZ DE DIODOS    \xB3",
        "      \xB3    para el equipo   YAESU FTC-2640    \xB3",
        "      \xB3        Autor: TOLVEN - Delvio         \xB3",
        "      \xB3             14 Ene.-2000              \xB3",
        bottom,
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
    });
}

inline constexpr std::string_view menu_question = "\xA8QUE QUIERES CALCULAR, UNA FRECUENCIA DE TX \xA2 DE RX?";
inline constexpr std::string_view menu_choices = "(1=TX, 2=RX)                               (3=Salir)";
// The \a is a byte of the row (7, the bell), here and in the error rows below, so output without
// it does not match.
inline constexpr std::string_view invalid_option = "  \a** ERROR: Opci\xA2n incorrecta.";

inline constexpr std::string_view transmit_limit = "La frecuencia m\xA0xima en TX es: 327675 KHz";
inline constexpr std::string_view receive_maximum = "La frecuencia m\xA0xima en RX es: 306075 KHz";
// The second space before 21605 fills the number up to six columns, the width of 306075 in the row
// above.
inline constexpr std::string_view receive_minimum = "La frecuencia m\xA1nima en RX es:  21605 KHz";
inline constexpr std::string_view note_1 = "(Nota: no utilizar puntos ni comas para introducir";
inline constexpr std::string_view note_2 = "la frecuencia. Ejemplo: para una frecuencia de";
inline constexpr std::string_view note_3 = "145.925 KHz, teclear: \"145925\").";
inline constexpr std::string_view transmit_question = "\xA8QUE FRECUENCIA DE TRANSMISION DESEAS?";
inline constexpr std::string_view receive_question = "\xA8QUE FRECUENCIA DE RECEPCION DESEAS?";

// Each message is split into one constant per screen row, to be joined with rows(). The limits
// have a point here (327.675) but none in the rows above (327675).
inline constexpr std::string_view transmit_error_1 = "  \a** ERROR: La frecuencia m\xA0xima que este";
inline constexpr std::string_view transmit_error_2 = "            equipo permite es 327.675 KHz.";
inline constexpr std::string_view receive_above_1 = "  \a** ERROR: La frecuencia m\xA0xima que este";
inline constexpr std::string_view receive_above_2 = "            equipo permite es 306.075 KHz.";
inline constexpr std::string_view receive_below_1 = "  \a** ERROR: La frecuencia m\xA1nima que este";
inline constexpr std::string_view receive_below_2 = "            equipo permite es 21.605 KHz.";
inline constexpr std::string_view try_again = "            PRUEBA DE NUEVO:";

inline constexpr std::string_view table_heading_1 = "     La tabla que sigue a continuaci\xA2n, muestra c\xA2mo";
inline constexpr std::string_view table_heading_2 = "han de colocarse los 16 diodos del equipo para que";
inline constexpr std::string_view table_heading_3 = "\x82ste transmita en la frecuencia deseada.";
inline constexpr std::string_view pause_text = "Pulse INTRO para continuar";
inline constexpr std::string_view legend_1 = "      NOTA: 1 -> diodo ABIERTO";
inline constexpr std::string_view legend_2 = "            0 -> diodo CERRRADO";
// The literal is split after \xA8 because a hex escape takes every hex digit that follows: the D
// and e of "Deseas" would become part of it. The other escapes are followed by a character that is
// no hex digit, or end their literal.
inline constexpr std::string_view repeat_question = "\xA8" "Deseas calcular de nuevo? (0=NO, 1=SI)";

// The reached-frequency row of the transmit dialogue, value in 6 columns.
inline std::string reached_frequency(std::string_view six_columns)
{
    // The value goes in as given, so the caller pads it: " 21605" for a number of five digits. No
    // line end is added.
    return "La frecuencia de TX solicitada es: " + std::string(six_columns) + " KHz";
}

// The requested-frequency row of the table ("TX" or "RX"), value in 6 columns.
inline std::string requested_frequency(std::string_view way, std::string_view six_columns)
{
    // As above, the caller pads the value: "RX" and " 21605" end the row in "RX SOLICITADA:  21605
    // KHz".
    return "              FRECUENCIA " + std::string(way) + " SOLICITADA: " + std::string(six_columns) + " KHz";
}

// The 16 diode rows for the given states, a string of 16 '0'/'1' from diode 0 up.
inline std::string diode_rows(std::string_view states)
{
    std::string joined;
    // `states` must hold at least 16 characters, as the index below is not checked; further ones
    // are ignored.
    for (int diode = 0; diode < 16; ++diode) {
        joined += "                   DIODO( ";
        // Numbers below 10 get a space in front, so that the column stays two wide: "DIODO(  3 )"
        // but "DIODO( 12 )".
        joined += diode < 10 ? " " : "";
        joined += std::to_string(diode);
        joined += " ) = ";
        joined += states[static_cast<std::size_t>(diode)];
        joined += line_end;
    }
    return joined;
}

// The farewell rows and the stop message, with the contact addresses of
// this build.
inline std::string farewell()
{
    const std::string ax25 = std::string("     AX25:   ") + build_values::ax25_address;
    const std::string email = std::string("     E-mail: ") + build_values::email_address;
    // The empty rows at both ends belong to the text: it starts with a bare line end and closes
    // with "Programa Finalizado\r\n\r\n".
    return rows({
        "",
        "Gracias por utilizar el programa.",
        "Saludos del autor.",
        "",
        ax25,
        email,
        "",
        "Programa Finalizado",
        "",
    });
}

}  // namespace screen
