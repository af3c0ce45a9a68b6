// SPDX-License-Identifier: MIT
// Renders the window, as it looks once opened, into a PNG file:
//   window_screenshot docs/window.png
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "shell/Unit1.h"

// Returns 2 for a wrong argument count, 1 when no picture was saved and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: window_screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Qt picks its platform plugin while the application is constructed, so the defaults above
    // come first; a value already set by the caller is kept.
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    vcl::Application->Title = "Gridmint";
    vcl::Application->CreateForm(Form1);
    bool saved = false;
    // Fires inside Run(), once the window has had 400 ms to settle. Closing the form afterwards
    // lets Run() return.
    QTimer::singleShot(400, [&] {
        saved = Form1->grab().save(output, "PNG");
        Form1->close();
    });
    vcl::Application->Run();
    if (!saved) {
        std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
