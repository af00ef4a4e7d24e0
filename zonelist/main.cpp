/*
 * Hands the command line to fw::RunProgram, which runs zonelist::App.
 */
#include "zonelist/App.h"

int main(int argc, char **argv) {
    return fw::RunProgram<zonelist::App>(argc, argv, "Zonelist");
}
