// SPDX-License-Identifier: MIT
// The main window: two commands over the conversion engine, two sound cues,
// and the timer that slides the hidden pictures in and runs the byte-order
// probe.
//
// The components keep the names of the stored layout, which say nothing of
// their use; what each one is for is said here, once:
//
//   component     kind          what it is for
//   ------------  ------------  ------------------------------------------------
//   Panel1        TPanel        black ground under everything; holds the rest
//   Image1        TImage        the background map (assets/background.png)
//   Image7        TImage        title and version (assets/info.png); the close
//                               destroys it halfway through the slide-out
//   Button7       TButton       LOAD MP FILE: dlgOpen, then the engine loads the map
//   Button6       TButton       CONVERT TO MPI: SaveDialog1, convert, save, "DONE!"
//   dlgOpen       TOpenDialog   picks the map (*.mp)
//   SaveDialog1   TSaveDialog   picks the output (*.mpi), asks before replacing
//   MediaPlayer1  TMediaPlayer  the power-on cue, at start-up and again at close
//   MediaPlayer2  TMediaPlayer  the click cue, at each button
//   Timer2        TTimer        every 10 ms: slides the hidden pictures in and
//                               runs the byte-order probe; destroys itself after
//                               its last tick
//   Image2..6, 8, 10            the hidden pictures: never shown, only their
//                               places kept (hiddenPictures)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

class TForm1 : public vcl::TForm {
public:
    explicit TForm1(vcl::TComponent* owner);

    // Components of the stored layout (the table at the top).
    vcl::TPanel* Panel1;
    vcl::TImage* Image1;
    vcl::TImage* Image7;
    vcl::TButton* Button7;
    vcl::TButton* Button6;
    vcl::TOpenDialog* dlgOpen;
    vcl::TSaveDialog* SaveDialog1;
    vcl::TMediaPlayer* MediaPlayer1;
    vcl::TMediaPlayer* MediaPlayer2;
    vcl::TTimer* Timer2;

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
