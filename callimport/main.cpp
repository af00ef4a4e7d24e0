/*
 * Hands callimport::App to the framework and returns its exit code.
 */
#include "callimport/App.h"

int main(int argc, char **argv) {
    return fw::RunProgram<callimport::App>(argc, argv, "Callimport");
}
