// The frame of every run: its values, start screen, main menu and farewell.
#include "console/cp437.h"
#include "console/input.h"
#include "console/output.h"
#include "contacts.h"
#include "dialogue/dialogue.h"

// The menu and both dialogues read answers straight into this object, and no round of the menu
// resets it, so a null answer can pick up a value from an earlier round.
run_values run = {};

namespace {

// The farewell rows and the stop.
[[noreturn]] void say_farewell()
{
    write_blank_line();
    write_text_line(cp437<"Gracias por utilizar el programa.">);
    write_text_line(cp437<"Saludos del autor.">);
    write_blank_line();
    write_text_line(cp437<"     AX25:   " KELMOR_AX25_ADDRESS>);
    write_text_line(cp437<"     E-mail: " KELMOR_EMAIL_ADDRESS>);
    write_blank_line();
    stop_program(cp437<"Programa Finalizado">);
}

}  // namespace

void start_run_values()
{
    // Assigning a whole fresh value also clears the answers of an earlier run in the same process,
    // which the initialiser above could not do.
    run = {};
}

void show_introduction()
{
    write_text_line(cp437<"                  KELMOR  Versión 2.0">);
    write_text_line(cp437<"      ┌───────────────────────────────────────┐">);
    write_text_line(cp437<"      │    FRECUENCIA POR MATRIZ DE DIODOS    │">);
    write_text_line(cp437<"      │    para el equipo   YAESU FTC-2640    │">);
    write_text_line(cp437<"      │        Autor: TOLVEN - Delvio         │">);
    write_text_line(cp437<"      │             14 Ene.-2000              │">);
    write_text_line(cp437<"      └───────────────────────────────────────┘">);
    write_text_line(cp437<"   ">);
    write_text_line(cp437<"El autor queda excento de responsabilidad ante el">);
    write_text_line(cp437<"uso, por el usuario, de los datos aquí obtenidos.">);
    write_blank_line();
    write_text_line(cp437<"     Este programa indica qué diodos se deben abrir">);
    write_text_line(cp437<"o cerrar para obtener una frecuencia de transmisión">);
    write_text_line(cp437<"(TX) o recepción (RX) determinada.">);
    write_blank_line();
    write_text_line(cp437<"OJO!: Este procedimiento es UNICAMENTE VALIDO para">);
    write_text_line(cp437<"la siguiente emisora:   YAESU FTC-2640">);
}

void explain_separate_dialogues()
{
    write_blank_line();
    write_text_line(cp437<"Debido a que los algoritmos de transmisión y">);
    write_text_line(cp437<"recepción son distintos, se tratan separadamente">);
    write_text_line(cp437<"las frecuencias de TX y RX.">);
}

void run_main_menu()
{
    // True before the first question and after a wrong option; false after a calculation, so that
    // the question then follows the repeat answer without an empty line.
    bool blank_before_question = true;
    for (;;) {
        if (blank_before_question)
            write_blank_line();
        write_text_line(cp437<"¿QUE QUIERES CALCULAR, UNA FRECUENCIA DE TX ó DE RX?">);
        write_text_line(cp437<"(1=TX, 2=RX)                               (3=Salir)">);
        // A null answer keeps the last option: after a transmit round with option 1 it starts
        // another, while at the first question it leaves 0, which is rejected as a wrong option.
        read_real(run.menu_option);

        // Needs no starting value because only options 1 and 2 get as far as the test below: the
        // farewell never returns, and a wrong option goes round again.
        dialogue_result result;
        if (run.menu_option == 1.0f) {
            result = run_transmit_dialogue();
        } else if (run.menu_option == 2.0f) {
            result = run_receive_dialogue();
        } else if (run.menu_option == 3.0f) {
            say_farewell();
        } else {
            write_blank_line();
            write_text_line(cp437<"  \a** ERROR: Opción incorrecta.">);
            // Set again here, as an earlier calculation may have left it false.
            blank_before_question = true;
            continue;
        }
        if (result == dialogue_result::finish)
            say_farewell();
        blank_before_question = false;
    }
}
