// SPDX-License-Identifier: MIT
#include "shell/Unit1.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "engine/engine.h"
#include "text/words.h"
#include "report/conversion_report.h"
#include "platform/file_stream.h"
#include "platform/same_file.h"

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// What the command line's summary says, in one line under "DONE!": the
// records written, and the objects left out with the first reason the
// summary counts ("..." when more follow).
std::string DoneSummary(const gridmint::report::ConversionReport& report) {
    using gridmint::text::Plural;
    std::string line = Plural(report.recordsWritten(), "record", "records") + " written, " +
                       Plural(report.leftOutCount(), "object", "objects") + " left out";
    const auto& reasons = report.leftOutByReason();
    if (!reasons.empty()) {
        const auto& [reason, count] = *reasons.begin();
        line += ": " + std::to_string(count) + " " + gridmint::report::ShortReason(reason) +
                (reasons.size() > 1 ? ", ..." : "");
    }
    return line;
}

using Clock = std::chrono::steady_clock;

// How often the caption may change during a build: the title bar of a map
// with a hundred thousand records must not slow the build down.
constexpr auto kCaptionPeriod = std::chrono::milliseconds(50);
// The close cue is about 0.166 s long; it has ended before its player closes.
constexpr auto kCloseCueWait = std::chrono::milliseconds(200);
constexpr int kTimerTicks = 260; // the timer goes after the tick that passes this
constexpr int kSlideOutPasses = 130;
constexpr int kInfoPictureGoesAt = 50; // remaining passes: the 81st pass

const char* const kPowerOnCue = "poweron.wav";
const char* const kClickCue = "garbeep.wav";

// Listens to a build and feeds the output length after each record into the
// form's caption, at most once every kCaptionPeriod, and always ends on the
// last value.
class CaptionFeed : public gridmint::BuildListener {
public:
    explicit CaptionFeed(TForm* form) : form_(form) {}
    ~CaptionFeed() override {
        if (pending_) {
            form_->SetCaption(std::to_string(pendingLength_));
        }
    }
    CaptionFeed(const CaptionFeed&) = delete;
    CaptionFeed& operator=(const CaptionFeed&) = delete;

    void OnObject(const gridmint::ObjectOutcome& outcome) override {
        const int32_t outputLength = outcome.recordOffset + outcome.recordLength;
        const Clock::time_point now = Clock::now();
        if (now - shownAt_ >= kCaptionPeriod) {
            form_->SetCaption(std::to_string(outputLength));
            shownAt_ = now;
            pending_ = false;
        } else {
            pendingLength_ = outputLength;
            pending_ = true;
        }
    }
    gridmint::LeftOutDetail LeftOutWanted() const override { return gridmint::LeftOutDetail::kNothing; }

private:
    TForm* form_;
    Clock::time_point shownAt_{};
    bool pending_ = false;
    int32_t pendingLength_ = 0;
};

// A folder of this run's own, readable by the user alone: under the user's
// runtime folder when there is one, else under the temporary folder.
std::string MakePrivateFolder() {
    std::vector<std::string> bases;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0) {
        bases.emplace_back(runtime);
    }
    const char* temporary = std::getenv("TMPDIR");
    bases.emplace_back(temporary != nullptr && *temporary != 0 ? temporary : "/tmp");
    int error = 0;
    for (const std::string& base : bases) {
        std::string folder = base + "/gridmint-XXXXXX";
        if (::mkdtemp(folder.data()) != nullptr) { // mode 0700
            return folder;
        }
        error = errno;
    }
    throw gridmint::EFCreateError("Cannot create a folder for the sound cues in " + bases.back() +
                                  ": " + std::strerror(error));
}

void WriteCue(const char* name, const std::string& path) {
    QFile resource(QStringLiteral(":/gridmint/") + QLatin1String(name));
    if (!resource.open(QIODevice::ReadOnly)) {
        throw gridmint::EFOpenError("Cannot open file " + resource.fileName().toStdString());
    }
    const QByteArray bytes = resource.readAll();
    gridmint::TFileStream stream(path, gridmint::fmCreateExclusive, 0600);
    stream.Write(bytes.constData(), bytes.size());
    stream.Close();
}

} // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    Name = "Form1";
    SetCaption("Gridmint");
    SetClientSize(152, 287);
    SetPosition(192, 126);
    setWindowIcon(QIcon(QStringLiteral(":/gridmint/gridmint.png")));
    // The layout is made for an 11-pixel sans serif at 96 dots per inch.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    setFont(font);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);

    Panel1 = new TPanel(this, this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(-8, -8, 313, 409);
    Panel1->SetColor(Qt::black);

    Image1 = new TImage(this, Panel1->Widget());
    Image1->Name = "Image1";
    Image1->SetBounds(8, 8, 153, 393);
    Image1->LoadPicture(":/gridmint/background.png");

    Image7 = new TImage(this, Panel1->Widget());
    Image7->Name = "Image7";
    Image7->SetBounds(8, 192, 145, 97);
    Image7->LoadPicture(":/gridmint/info.png");

    Button7 = new TButton(this, Panel1->Widget());
    Button7->Name = "Button7";
    Button7->SetBounds(8, 40, 153, 33);
    Button7->SetCaption("LOAD MP FILE");
    Button7->SetBold(true);
    Button7->TabOrder = 4;
    Button7->OnClick = [this](TObject* sender) { Button7Click(sender); };

    Button6 = new TButton(this, Panel1->Widget());
    Button6->Name = "Button6";
    Button6->SetBounds(8, 120, 153, 33);
    Button6->SetCaption("CONVERT TO MPI");
    Button6->SetBold(true);
    Button6->TabOrder = 3;
    Button6->OnClick = [this](TObject* sender) { Button6Click(sender); };

    dlgOpen = new TOpenDialog(this);
    dlgOpen->Name = "dlgOpen";
    dlgOpen->Filter = "Polish Format Map|*.mp";
    dlgOpen->DefaultExt = "mp";
    dlgOpen->FileName = "*.mp";

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Name = "SaveDialog1";
    SaveDialog1->Filter = "Indexed Polish Format Map|*.mpi";
    SaveDialog1->DefaultExt = "mpi";
    SaveDialog1->FileName = "*.mpi";

    MediaPlayer1 = new TMediaPlayer(this);
    MediaPlayer1->Name = "MediaPlayer1";
    MediaPlayer2 = new TMediaPlayer(this);
    MediaPlayer2->Name = "MediaPlayer2";

    hiddenPictures = {{{"Image10", 16, 0},
                       {"Image2", 56, 0},
                       {"Image6", 136, 0},
                       {"Image3", 96, 0},
                       {"Image4", 176, 0},
                       {"Image5", 216, 0},
                       {"Image8", 256, 0}}};
    byteOrderProbe = gridmint::ProbeByteOrder;

    // Armed now; the first tick comes with the first message loop.
    Timer2 = new TTimer(this);
    Timer2->Name = "Timer2";
    Timer2->SetInterval(10);
    Timer2->SetOnTimer([this](TObject* sender) { Timer2Timer(sender); });

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TForm1::FormCreate(TObject* /*Sender*/) {
    StartSound();
    // Record the homes, then lift every picture from the already lifted first.
    for (HiddenPicture& picture : hiddenPictures) {
        picture.homeTop = picture.Top;
    }
    for (HiddenPicture& picture : hiddenPictures) {
        picture.Top = hiddenPictures[0].Top - 100;
    }
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
    if (soundOn_) {
        PlayCue(MediaPlayer1);
        std::this_thread::sleep_for(kCloseCueWait);
    }
    StopSound();

    // Slide out, back to back, without handling messages.
    animationStep = 0;
    for (int remainingSteps = kSlideOutPasses; remainingSteps > 0; --remainingSteps) {
        ++animationStep;
        for (auto picture = hiddenPictures.rbegin(); picture != hiddenPictures.rend(); ++picture) {
            if (animationStep < picture->homeTop + 10) {
                picture->Top -= animationStep;
            }
        }
        if (remainingSteps == kInfoPictureGoesAt && Image7 != nullptr) {
            delete Image7;
            Image7 = nullptr;
        }
    }
}

void TForm1::Button7Click(TObject* /*Sender*/) {
    PlayCue(MediaPlayer2);
    if (!dlgOpen->Execute()) {
        return;
    }
    gridmint::LoadMapFile(dlgOpen->FileName);
    loadedText_ = gridmint::CopyOfLoadedMap();
    loadedPath_ = dlgOpen->FileName;
    // The save dialog proposes what the command line writes by default.
    SaveDialog1->FileName = gridmint::IndexedMapPathFor(loadedPath_);
}

void TForm1::Button6Click(TObject* /*Sender*/) {
    PlayCue(MediaPlayer2);
    if (loadedPath_.empty()) {
        throw gridmint::Exception("No map is loaded.");
    }
    if (!SaveDialog1->Execute()) {
        return;
    }
    const std::string path = SaveDialog1->FileName;
    if (gridmint::SameFile(path, loadedPath_)) {
        throw gridmint::EFCreateError("Cannot create file " + path,
                                      "it is the file the map was loaded from, " + loadedPath_);
    }
    // Listens to the build as the command line's summary does; the file is
    // the same with it.
    gridmint::report::ConversionReport report(gridmint::report::ReportDetail::kCounts);
    {
        CaptionFeed feed(this);
        gridmint::ConversionOptions options;
        options.listeners = {&report, &feed};
        try {
            gridmint::Convert(loadedText_, loadedPath_, options);
        } catch (const gridmint::EOutputOverflowError& error) {
            throw gridmint::EOutputOverflowError("Cannot create file " + path, error.what());
        }
    }
    report.Finish();
    gridmint::SaveIndexedMap(path);
    ShowMessage("DONE!\n" + DoneSummary(report));
}

void TForm1::Timer2Timer(TObject* /*Sender*/) {
    ++animationStep;
    for (HiddenPicture& picture : hiddenPictures) {
        if (picture.Top < picture.homeTop) {
            picture.Top += animationStep; // a hidden picture needs no repaint
        } else {
            picture.Top = picture.homeTop;
        }
    }
    byteOrderProbe();
    if (animationStep > kTimerTicks) {
        delete Timer2;
        Timer2 = nullptr;
    }
}

// Sound never stands in the way: whatever fails here is one line on standard
// error, and the window goes on in silence.
void TForm1::StartSound() {
    try {
        cueFolder = MakePrivateFolder();
        WriteCue(kPowerOnCue, cueFolder + "/" + kPowerOnCue);
        WriteCue(kClickCue, cueFolder + "/" + kClickCue);
        MediaPlayer1->FileName = cueFolder + "/" + kPowerOnCue;
        MediaPlayer2->FileName = cueFolder + "/" + kClickCue;
        MediaPlayer1->Open();
        MediaPlayer2->Open();
        soundOn_ = true;
        MediaPlayer1->Play();
    } catch (const std::exception& error) {
        SoundOff(error.what());
    }
}

void TForm1::StopSound() {
    MediaPlayer2->Close();
    MediaPlayer1->Close();
    RemoveCueFiles();
    soundOn_ = false;
}

void TForm1::SoundOff(const std::string& reason) {
    std::fprintf(stderr, "gridmint: no sound: %s\n", reason.c_str());
    StopSound();
}

void TForm1::PlayCue(TMediaPlayer* player) {
    if (!soundOn_) {
        return;
    }
    try {
        player->Play();
    } catch (const std::exception& error) {
        SoundOff(error.what());
    }
}

void TForm1::RemoveCueFiles() {
    if (cueFolder.empty()) {
        return;
    }
    ::unlink((cueFolder + "/" + kPowerOnCue).c_str());
    ::unlink((cueFolder + "/" + kClickCue).c_str());
    ::rmdir(cueFolder.c_str());
    cueFolder.clear();
}
