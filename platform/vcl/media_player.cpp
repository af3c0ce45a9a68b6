// SPDX-License-Identifier: MIT
#include "platform/vcl/media_player.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <memory>
#include <vector>

namespace vcl {

namespace {

// The output's format: that of the cues, so they reach the device unchanged.
constexpr int kRate = 44100;
// Signed 16-bit samples in the machine's own byte order, so Mix and ReadWave can treat the bytes
// as int16_t directly.
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
// At 44100 frames a second, 512 frames are about 11.6 ms; a started voice is first heard, and
// Position moves, in steps of that size.
constexpr Uint16 kBufferFrames = 512;

} // namespace

struct TMediaPlayer::Voice {
    std::vector<int16_t> samples;
    // The index of the next sample to mix. It never exceeds samples.size(), which Mix relies on
    // when it subtracts the two.
    uint32_t position = 0;
    bool playing = false;
};

namespace {

// The shared output device and the voices that feed it. The voice list and
// every voice's position and flag belong to the audio thread while the
// device runs; the UI thread changes them only with the device locked.
struct Output {
    // Counts the open players. StartOutput opens the device when it leaves 0, and StopOutput
    // closes it when it returns there.
    int users = 0;
    SDL_AudioDeviceID device = 0;
    // Pointers only: each voice belongs to its player, which must take it out of this list before
    // deleting it.
    std::vector<TMediaPlayer::Voice*> voices;
};

Output output;

// Runs on SDL's audio thread, with the device lock held by SDL. The length is in bytes, so 1024
// bytes are 512 mono samples. Every sample of the stream is written, which gives silence when no
// voice plays.
void Mix(void* /*userdata*/, Uint8* stream, int length) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const auto frames = static_cast<uint32_t>(static_cast<size_t>(length) / sizeof(int16_t));
    // Summed in 32 bits, because two voices at 30000 make 60000, which int16_t cannot hold; the
    // clamp at the end brings that to 32767.
    std::vector<int32_t> sum(frames, 0);
    for (TMediaPlayer::Voice* voice : output.voices) {
        if (!voice->playing) {
            continue;
        }
        const auto total = static_cast<uint32_t>(voice->samples.size());
        // Near its end a voice gives only what it has left: with 1000 samples and position 900,
        // 100 are added and the rest of the buffer stays as the other voices leave it.
        const uint32_t count = std::min(frames, total - voice->position);
        for (uint32_t i = 0; i < count; ++i) {
            sum[i] += voice->samples[voice->position + i];
        }
        voice->position += count;
        // The flag drops once the last samples are handed to the device, slightly before they are
        // heard. The position stays at the end, and the next Play rewinds it.
        if (voice->position >= total) {
            voice->playing = false;
        }
    }
    for (uint32_t i = 0; i < frames; ++i) {
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], -32768, 32767));
    }
}

std::string SdlError(const char* what) {
    const char* text = SDL_GetError();
    return std::string(what) + ": " + (text != nullptr && *text != 0 ? text : "unknown error");
}

// Sound libraries probing a machine without a sound card print pages of
// their own errors on standard error; the player reports one line instead.
class QuietStandardError {
public:
    // Works on descriptor 2 itself, so it also silences libraries that bypass this program's
    // streams. It affects the whole process while the object lives. Text already buffered is
    // flushed first so that it still reaches the real standard error.
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, 2);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    // Runs on exceptions too, so a failed start of the sound system does not leave standard error
    // redirected.
    ~QuietStandardError() {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Pairs with StopOutput: each successful call must be matched by one. A call that throws leaves
// the count at 0, so it must not be matched.
void StartOutput() {
    if (output.users++ > 0) {
        return;
    }
    QuietStandardError quiet;
    // Without this hint SDL catches SIGINT and SIGTERM itself and turns them into quit events. It
    // has to be set before SDL starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        output.users = 0;
        throw EMCIDeviceError(SdlError("Cannot start the sound system"));
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = kFormat;
    wanted.channels = 1;
    wanted.samples = kBufferFrames;
    wanted.callback = Mix;
    SDL_AudioSpec obtained{};
    // Allowing no changes (the last 0) makes SDL convert for the hardware where needed, so Mix can
    // count on the wanted format.
    output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output.device == 0) {
        // The text is taken before the subsystem is shut down, as later SDL calls may replace the
        // current error.
        const std::string message = SdlError("Cannot open the sound output");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output.users = 0;
        throw EMCIDeviceError(message);
    }
    // SDL opens a device paused; Mix is first called after this.
    SDL_PauseAudioDevice(output.device, 0);
}

void StopOutput() {
    if (--output.users > 0) {
        return;
    }
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Reads a WAV file and brings it to the output's format.
std::vector<int16_t> ReadWave(const std::string& path) {
    SDL_AudioSpec fileFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &fileFormat, &buffer, &length) == nullptr) {
        throw EMCIDeviceError(SdlError(("Cannot open " + path).c_str()));
    }
    SDL_AudioCVT convert{};
    // Returns 0 when the file already has the output's format, 1 when a conversion is needed and a
    // negative number when there is none.
    const int built = SDL_BuildAudioCVT(&convert, fileFormat.format, fileFormat.channels,
                                        fileFormat.freq, kFormat, 1, kRate);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        throw EMCIDeviceError(SdlError(("Cannot play " + path).c_str()));
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input, and not just the final one.
    std::vector<Uint8> bytes(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, convert.len_mult)));
    std::memcpy(bytes.data(), buffer, length);
    SDL_FreeWAV(buffer);
    int converted = static_cast<int>(length);
    if (built == 1) {
        convert.buf = bytes.data();
        convert.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&convert) != 0) {
            throw EMCIDeviceError(SdlError(("Cannot play " + path).c_str()));
        }
        converted = convert.len_cvt;
    }
    // Rounds down to whole samples: 1001 bytes give 500 samples.
    std::vector<int16_t> samples(static_cast<size_t>(converted) / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

} // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner) : TComponent(owner) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::Open() {
    // Opening again replaces the earlier voice, so one player never holds two.
    Close();
    auto voice = std::make_unique<Voice>();
    // The file is read before the output is started, so an unreadable one does not touch the
    // device. If either step throws, the unique_ptr frees the voice and voice_ stays null, which
    // means closed.
    voice->samples = ReadWave(FileName);
    voice->position = static_cast<uint32_t>(voice->samples.size()); // at its end: Play rewinds
    StartOutput();
    // Adding to the list may move its storage while Mix walks it, hence the lock.
    SDL_LockAudioDevice(output.device);
    output.voices.push_back(voice.get());
    SDL_UnlockAudioDevice(output.device);
    voice_ = voice.release();
}

void TMediaPlayer::Play() {
    if (voice_ == nullptr) {
        throw EMCIDeviceError("No MCI device open");
    }
    SDL_LockAudioDevice(output.device);
    if (!voice_->playing) {
        voice_->position = 0;
        voice_->playing = true;
    }
    SDL_UnlockAudioDevice(output.device);
}

void TMediaPlayer::Close() {
    if (voice_ == nullptr) {
        return;
    }
    SDL_LockAudioDevice(output.device);
    // Once the voice is off the list and the lock is released, Mix can no longer reach it; only
    // then may it be deleted. StopOutput comes last because the lock needs the device still open.
    output.voices.erase(std::remove(output.voices.begin(), output.voices.end(), voice_),
                        output.voices.end());
    SDL_UnlockAudioDevice(output.device);
    delete voice_;
    voice_ = nullptr;
    StopOutput();
}

TMPModes TMediaPlayer::Mode() const {
    if (voice_ == nullptr) {
        return mpNotReady;
    }
    SDL_LockAudioDevice(output.device);
    const bool playing = voice_->playing;
    SDL_UnlockAudioDevice(output.device);
    return playing ? mpPlaying : mpStopped;
}

uint32_t TMediaPlayer::Position() const {
    if (voice_ == nullptr) {
        return 0;
    }
    SDL_LockAudioDevice(output.device);
    // Right after Open this equals Length, as the voice starts out at its end.
    const uint32_t position = voice_->position;
    SDL_UnlockAudioDevice(output.device);
    return position;
}

uint32_t TMediaPlayer::Length() const {
    // Needs no lock: the samples do not change between Open and Close.
    return voice_ == nullptr ? 0 : static_cast<uint32_t>(voice_->samples.size());
}

} // namespace vcl
