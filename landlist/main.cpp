#include "App.h"

int main(int argc, char** argv) { return fw::RunProgram<App>(argc, argv, "Landlist"); }
