// SPDX-License-Identifier: MIT
// The window's own executable. `gridmint` started without arguments hands
// over to it, so that the command line does not load Qt and SDL2 (dozens of
// libraries, some 50 ms) on every run.
#include <csignal>

#include "shell/window.h"

int main(int argc, char** argv) {
    // A file size limit then makes a save fail with a message instead of
    // killing the program halfway through it.
    std::signal(SIGXFSZ, SIG_IGN);
    return gridmint::shell::RunWindow(argc, argv);
}
