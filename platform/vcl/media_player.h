// SPDX-License-Identifier: MIT
// A player for WAV files on SDL2's audio output. Every open player feeds one
// shared output device, opened with the first player and closed with the
// last, so several cues can sound at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exceptions.h"
#include "platform/vcl/components.h"

namespace vcl {

// The sound system refused (its own error text), or a player that is not
// open was asked to play ("No MCI device open").
class EMCIDeviceError : public gridmint::Exception {
    using gridmint::Exception::Exception;
};

enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpOpen };

class TMediaPlayer : public TComponent {
public:
    explicit TMediaPlayer(TComponent* owner);
    ~TMediaPlayer() override;

    // The WAV file Open plays.
    std::string FileName;

    // Reads FileName and opens the sound output for it; raises
    // EMCIDeviceError with the sound system's text when either fails.
    void Open();
    // Starts playing and returns at once. A play that has reached its end is
    // rewound first; a play still running goes on from where it is. Raises
    // EMCIDeviceError "No MCI device open" when the player is not open.
    void Play();
    // Stops any sound and closes; nothing when not open.
    void Close();

    bool IsOpen() const { return voice_ != nullptr; }
    // mpNotReady when closed, mpPlaying while sounding, else mpStopped.
    TMPModes Mode() const;
    // Samples played of the current play, and the length, in sample frames.
    uint32_t Position() const;
    uint32_t Length() const;

    struct Voice;

private:
    Voice* voice_ = nullptr;
};

} // namespace vcl
