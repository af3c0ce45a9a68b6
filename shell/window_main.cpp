// SPDX-License-Identifier: MIT
// The window's entry: the application object, the one form, the loop.
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "shell/Unit1.h"
#include "shell/window.h"

namespace gridmint::shell {

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != 0) {
            return true;
        }
    }
    return false;
}

// A termination signal closes the window the ordinary way, so the close
// sequence runs and the cue files go with it. The handler only writes a byte
// into a pipe that the message loop watches.
int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int /*signal*/) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int RunWindow(int& argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr, "gridmint: no display to open the window on (DISPLAY is not set).\n"
                             "Run 'gridmint --help' for the commands that work without one.\n");
        return 1;
    }
    vcl::TApplication application(argc, argv);
    std::unique_ptr<QSocketNotifier> closer;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        closer = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(closer.get(), &QSocketNotifier::activated, [] {
            char byte = 0;
            while (::read(signalPipe[0], &byte, 1) > 0) {
            }
            if (Form1 != nullptr) {
                Form1->close();
            }
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    try {
        vcl::Application->Initialize();
        vcl::Application->Title = "Gridmint";
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    } catch (const std::exception& error) {
        vcl::Application->ShowException(error);
    }
    return 0;
}

} // namespace gridmint::shell
