#include "landlist/App.h"

int main(int argc, char **argv) {
    return fw::RunProgram<landlist::App>(argc, argv, "Landlist");
}
