/*
 * Runs the App class under the program name Ruleforge.
 */
#include "ruleforge/App.h"

int main(int argc, char **argv) {
    return fw::RunProgram<ruleforge::App>(argc, argv, QStringLiteral("Ruleforge"));
}
