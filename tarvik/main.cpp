/*
 * Runs tarvik::App through RunProgram, whose result is the exit status.
 */
#include "tarvik/app/App.h"

int main(int argc, char **argv) {
    return fw::RunProgram<tarvik::App>(argc, argv, "Tarvik");
}
