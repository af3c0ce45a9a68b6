// SPDX-License-Identifier: MIT
// The main window: two commands over the conversion engine, two sound cues,
// and the timer that slides the hidden pictures in and runs the byte-order
// probe.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

    // Components of the stored layout.
    vcl::TPanel* Panel1;
    vcl::TImage* Image1; // background map
    vcl::TImage* Image7; // title and version; destroyed by the close
    vcl::TButton* Button7; // LOAD MP FILE
    vcl::TButton* Button6; // CONVERT TO MPI
    vcl::TOpenDialog* dlgOpen;
    vcl::TSaveDialog* SaveDialog1;
    vcl::TMediaPlayer* MediaPlayer1; // power-on cue
    vcl::TMediaPlayer* MediaPlayer2; // click cue
    vcl::TTimer* Timer2; // 10 ms; destroys itself after its last tick

    // The seven hidden pictures never show, so only their places are kept:
    // Top values in the panel's coordinates, in the order they slide in.
    struct HiddenPicture {
        const char* name;
        int32_t Top;
        int32_t homeTop;
    };
    std::array<HiddenPicture, 7> hiddenPictures;
    int32_t animationStep = 0;

    // Where the cue files live while the window is open; empty when the
    // sound is off.
    std::string cueFolder;
    // The byte-order probe each tick runs; a test may count its calls.
    void (*byteOrderProbe)() = nullptr;

    // Event handlers.
    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void Button7Click(vcl::TObject* Sender);
    void Button6Click(vcl::TObject* Sender);
    void Timer2Timer(vcl::TObject* Sender);

private:
    void StartSound();
    void StopSound();
    void SoundOff(const std::string& reason);
    void PlayCue(vcl::TMediaPlayer* player);
    void RemoveCueFiles();

    bool soundOn_ = false;

    // The map as the last successful LOAD left it, and the file it came from
    // (empty until a map is loaded). A build consumes the engine's text, so
    // every CONVERT converts this copy: each conversion starts from the map
    // as loaded.
    std::vector<unsigned char> loadedText_;
    std::string loadedPath_;
};

extern TForm1* Form1;
