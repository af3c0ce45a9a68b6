// SPDX-License-Identifier: MIT
// Drives the real window: clicks its buttons, answers its real dialogs and
// boxes, and checks what the user sees, the files written, the timer's work
// and the sound that reaches the output device.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/engine_internals.h"
#include "modal_script.h"
#include "shell/Unit1.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A map over several cells: points of interest, a polyline and a polygon.
const char* const kMap =
    "[IMG ID]\r\nID=4711\r\nName=Test Valley\r\n[END-IMG ID]\r\n\r\n"
    "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(45.25,-122.25)\r\n[END]\r\n\r\n"
    "[POI]\r\nType=0x6401\r\nLabel=BRIDGE\r\nData0=(45.31234,-122.38765)\r\n[END]\r\n\r\n"
    "[POLYLINE]\r\nType=0x0001\r\nLabel=MAIN ROAD\r\n"
    "Data0=(45.21,-122.41),(45.27,-122.33),(45.36,-122.22)\r\n[END]\r\n\r\n"
    "[POLYGON]\r\nType=0x0050\r\nLabel=WOOD\r\n"
    "Data0=(45.22,-122.30),(45.24,-122.28),(45.23,-122.26)\r\n[END]\r\n\r\n"
    "[POI]\r\nType=0x2c02\r\nLabel=MUSEUM\r\nData0=(45.05,-122.05)\r\n[END]\r\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file `gridmint convert` writes for `map`.
std::string ConvertWithCommandLine(const fs::path& map, const fs::path& output) {
    const int status = QProcess::execute(QStringLiteral(GRIDMINT_CLI),
                                         {QStringLiteral("convert"), QString::fromStdString(map.string()),
                                          QStringLiteral("-o"), QString::fromStdString(output.string()),
                                          QStringLiteral("--quiet")});
    EXPECT_EQ(status, 0) << "gridmint convert " << map;
    return ReadFile(output);
}

QPoint InClient(const vcl::TControl* control) {
    return control->Widget()->mapTo(Form1, QPoint(0, 0));
}

// Sets an environment variable and puts the old value back when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// Runs the message loop until `done` holds; false after the time-out.
template <class Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds timeout = 5s) {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gridmint-window-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        map_ = folder_ / "valley.mp";
        WriteFile(map_, kMap);
    }

    void TearDown() override {
        CloseWindow();
        delete Form1;
        Form1 = nullptr;
        fs::remove_all(folder_);
    }

    void OpenWindow() {
        vcl::Application->CreateForm(Form1);
        Form1->Show();
    }

    void CloseWindow() {
        if (Form1 != nullptr && Form1->isVisible()) {
            Form1->close();
        }
    }

    // Clicks a button; the handler runs (and its dialogs are answered by
    // `script`) before the click returns.
    static void Click(vcl::TButton* button, ModalScript& script) {
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        EXPECT_TRUE(script.Finished()) << script.Report();
    }

    void Load(const fs::path& map) {
        ModalScript script;
        script.TypeIntoFileDialog(map.string());
        Click(Form1->Button7, script);
    }

    // Converts into `output` and expects "DONE!" with the summary's line;
    // returns that line.
    std::string Convert(const fs::path& output) {
        ModalScript script;
        SeenBox done;
        script.TypeIntoFileDialog(output.string()).AnswerBox(&done);
        Click(Form1->Button6, script);
        EXPECT_EQ(done.text.rfind("DONE!\n", 0), 0u) << done.text;
        EXPECT_NE(done.text.find(" written, "), std::string::npos) << done.text;
        EXPECT_EQ(done.title, "Gridmint");
        EXPECT_EQ(done.icon, QMessageBox::NoIcon);
        EXPECT_EQ(done.buttons, 1);
        const size_t feed = done.text.find('\n');
        return feed == std::string::npos ? "" : done.text.substr(feed + 1);
    }

    fs::path folder_;
    fs::path map_;
};

// The output length after the last record: every record ends in "[END]".
std::string LengthAfterLastRecord(const std::string& file) {
    const auto end = file.rfind("[END]");
    return end == std::string::npos ? "" : std::to_string(end + 5);
}

TEST_F(WindowTest, SettingsAndPlacesOfTheWindow) {
    OpenWindow();
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Gridmint"));
    EXPECT_EQ(Form1->size(), QSize(152, 287));
    EXPECT_EQ(Form1->minimumSize(), QSize(152, 287)); // not resizable
    EXPECT_EQ(Form1->maximumSize(), QSize(152, 287));
    EXPECT_EQ(Form1->pos(), QPoint(192, 126));
    const Qt::WindowFlags flags = Form1->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(Form1->windowIcon().isNull());
    EXPECT_EQ(Form1->font().pixelSize(), 11);

    // The black panel covers the client area, its edges outside it.
    EXPECT_EQ(Form1->Panel1->Widget()->geometry(), QRect(-8, -8, 313, 409));
    EXPECT_EQ(Form1->Panel1->Widget()->palette().color(QPalette::Window), QColor(Qt::black));

    struct Place {
        const vcl::TControl* control;
        QRect inPanel;
        QPoint inClient;
    };
    for (const Place& place : {Place{Form1->Image1, {8, 8, 153, 393}, {0, 0}},
                               Place{Form1->Image7, {8, 192, 145, 97}, {0, 184}},
                               Place{Form1->Button7, {8, 40, 153, 33}, {0, 32}},
                               Place{Form1->Button6, {8, 120, 153, 33}, {0, 112}}}) {
        EXPECT_EQ(place.control->Widget()->geometry(), place.inPanel) << place.control->Name;
        EXPECT_EQ(InClient(place.control), place.inClient) << place.control->Name;
    }
    EXPECT_EQ(Form1->Image1->Label()->pixmap().size(), QSize(400, 180));
    EXPECT_EQ(Form1->Image7->Label()->pixmap().size(), QSize(145, 97));
    EXPECT_EQ(Form1->Image1->Label()->alignment(), Qt::AlignLeft | Qt::AlignTop);

    for (vcl::TButton* button : {Form1->Button7, Form1->Button6}) {
        EXPECT_TRUE(button->Button()->font().bold()) << button->Name;
        EXPECT_EQ(button->Button()->font().pixelSize(), 11) << button->Name;
    }
    EXPECT_EQ(Form1->Button7->Caption(), "LOAD MP FILE");
    EXPECT_EQ(Form1->Button6->Caption(), "CONVERT TO MPI");

    // CONVERT TO MPI holds the focus first; Tab moves it to LOAD MP FILE.
    EXPECT_EQ(Form1->focusWidget(), Form1->Button6->Widget());
    QTest::keyClick(Form1->Button6->Widget(), Qt::Key_Tab);
    EXPECT_EQ(Form1->focusWidget(), Form1->Button7->Widget());

    EXPECT_EQ(Form1->dlgOpen->Filter, "Polish Format Map|*.mp");
    EXPECT_EQ(Form1->dlgOpen->DefaultExt, "mp");
    EXPECT_EQ(Form1->dlgOpen->FileName, "*.mp");
    EXPECT_EQ(Form1->SaveDialog1->Filter, "Indexed Polish Format Map|*.mpi");
    EXPECT_EQ(Form1->SaveDialog1->DefaultExt, "mpi");
    EXPECT_EQ(Form1->SaveDialog1->FileName, "*.mpi");
    ASSERT_NE(Form1->Timer2, nullptr);
    EXPECT_EQ(Form1->Timer2->Interval(), 10);
}

// What the window renders: the map's left 152 columns over the black panel,
// the information picture below it.
TEST_F(WindowTest, RendersTheBackgroundAndTheInformationPicture) {
    OpenWindow();
    const QImage shot = Form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(152, 287));
    const QImage background(QStringLiteral(GRIDMINT_ASSETS_DIR "/background.png"));
    const QImage info(QStringLiteral(GRIDMINT_ASSETS_DIR "/info.png"));
    for (const QPoint at : {QPoint(0, 0), QPoint(151, 0), QPoint(75, 20), QPoint(151, 179), QPoint(5, 90)}) {
        EXPECT_EQ(shot.pixel(at), background.pixel(at)) << at.x() << "," << at.y();
    }
    EXPECT_EQ(shot.pixel(151, 183), qRgb(0, 0, 0)); // below the map, right of the info picture
    EXPECT_EQ(shot.pixel(150, 286), qRgb(0, 0, 0));
    for (const QPoint at : {QPoint(30, 20), QPoint(72, 50), QPoint(100, 80)}) {
        EXPECT_EQ(shot.pixel(at + QPoint(0, 184)), info.pixel(at)) << at.x() << "," << at.y();
    }
}

TEST_F(WindowTest, LoadThenConvertWritesWhatTheCommandLineWrites) {
    OpenWindow();
    Load(map_);
    EXPECT_EQ(Form1->dlgOpen->FileName, map_.string());
    // The save dialog proposes the map's name with .mpi, beside the map.
    EXPECT_EQ(Form1->SaveDialog1->FileName, (folder_ / "valley.mpi").string());
    // Under "DONE!", what the command line's summary says of the map.
    EXPECT_EQ(Convert(folder_ / "window.mpi"), "5 records written, 0 objects left out");

    const std::string written = ReadFile(folder_ / "window.mpi");
    const std::string expected = ConvertWithCommandLine(map_, folder_ / "cli.mpi");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(written, expected);
    // The caption keeps the output length reached after the last record.
    EXPECT_EQ(Form1->Caption(), LengthAfterLastRecord(expected));

    // The dialogs start from the last path; a name typed without an
    // extension gets the default one.
    SeenDialog reopened;
    {
        ModalScript script;
        script.TypeIntoFileDialog(map_.string(), &reopened);
        Click(Form1->Button7, script);
    }
    EXPECT_EQ(reopened.directory, folder_.string());
    EXPECT_EQ(reopened.typedName, "valley.mp");
    EXPECT_EQ(reopened.nameFilters, std::vector<std::string>{"Polish Format Map (*.mp)"});
    EXPECT_EQ(reopened.defaultSuffix, "mp");
    Convert(folder_ / "typed");
    EXPECT_EQ(Form1->SaveDialog1->FileName, (folder_ / "typed.mpi").string());
    EXPECT_EQ(ReadFile(folder_ / "typed.mpi"), expected);
}

// An object left out is told under "DONE!" with its reason, as the command
// line's summary counts it.
TEST_F(WindowTest, DoneTellsTheObjectsLeftOutWithTheFirstReason) {
    WriteFile(map_, std::string(kMap) +
                        "\r\n[POLYGON]\r\nType=0x0050\r\nLabel=FAR\r\n"
                        "Data0=(46.51,-121.50),(46.52,-121.49),(46.53,-121.50)\r\n[END]\r\n");
    OpenWindow();
    Load(map_);
    EXPECT_EQ(Convert(folder_ / "far.mpi"), "5 records written, 1 object left out: 1 first point outside the grid");
}

// Nothing to convert: the box says so before any dialog opens, and nothing is
// written. A load that failed leaves nothing loaded either.
TEST_F(WindowTest, ConvertBeforeAnyLoadSaysNoMapIsLoaded) {
    OpenWindow();
    const fs::path missing = folder_ / "missing.mp";
    for (const bool afterFailedLoad : {false, true}) {
        SCOPED_TRACE(afterFailedLoad ? "after a failed load" : "fresh window");
        if (afterFailedLoad) {
            ModalScript script;
            script.TypeIntoFileDialog(missing.string()).AnswerBox(nullptr);
            Click(Form1->Button7, script);
        }
        ModalScript script; // a file dialog now would be unexpected
        SeenBox box;
        script.AnswerBox(&box);
        Click(Form1->Button6, script);
        EXPECT_EQ(box.text, "No map is loaded.");
        EXPECT_EQ(box.title, "Gridmint");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, 1);
        EXPECT_EQ(Form1->Caption(), "Gridmint");
        EXPECT_EQ(Form1->SaveDialog1->FileName, "*.mpi");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
}

// A build consumes the engine's copy of the map; every CONVERT still writes
// the file `gridmint convert` writes for the map as loaded: again without a
// new LOAD, and after a save that failed. An empty map is a map too.
TEST_F(WindowTest, EachConvertWritesTheMapAsLoaded) {
    const fs::path empty = folder_ / "empty.mp";
    WriteFile(empty, "");
    const fs::path noFolder = folder_ / "no-such-folder" / "out.mpi";
    OpenWindow();
    for (const fs::path& map : {map_, empty}) {
        SCOPED_TRACE(map.filename().string());
        const std::string expected = ConvertWithCommandLine(map, folder_ / "cli.mpi");
        Load(map);
        Convert(folder_ / "first.mpi");
        Convert(folder_ / "second.mpi");
        {
            ModalScript script;
            script.TypeIntoFileDialog(noFolder.string()).AnswerBox(nullptr);
            Click(Form1->Button6, script);
        }
        Convert(folder_ / "retry.mpi");
        for (const char* name : {"first.mpi", "second.mpi", "retry.mpi"}) {
            EXPECT_EQ(ReadFile(folder_ / name), expected) << name;
            fs::remove(folder_ / name);
        }
    }
}

// The map's own file, by its name or through a link, is never overwritten:
// the dialog asks as for any existing file, and a "Yes" is refused in the
// error box before anything is converted.
TEST_F(WindowTest, SaveAsOntoTheLoadedMapIsRefused) {
    const fs::path hardLink = folder_ / "hard.mpi";
    const fs::path symbolicLink = folder_ / "symbolic.mpi";
    fs::create_hard_link(map_, hardLink);
    fs::create_symlink(map_, symbolicLink);
    OpenWindow();
    Load(map_);
    const std::vector<unsigned char> loaded(gridmint::mapText,
                                            gridmint::mapText + gridmint::mapTextLength + 16);
    for (const fs::path& output : {map_, hardLink, symbolicLink}) {
        SCOPED_TRACE(output.filename().string());
        ModalScript script;
        SeenBox question;
        SeenBox refusal;
        script.TypeIntoFileDialog(output.string())
            .AnswerBox(&question, QMessageBox::Yes)
            .AnswerBox(&refusal);
        Click(Form1->Button6, script);
        EXPECT_EQ(question.buttons, 2);
        EXPECT_EQ(refusal.text, "Cannot create file " + output.string() +
                                    ".\nit is the file the map was loaded from, " + map_.string() + ".");
        EXPECT_EQ(refusal.icon, QMessageBox::Critical);
        EXPECT_EQ(ReadFile(map_), kMap);
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), gridmint::mapText));
        EXPECT_EQ(Form1->Caption(), "Gridmint");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
    }
}

// Replacing another existing file asks first: "No" goes back to the dialog
// and leaves the file alone, "Yes" replaces it.
TEST_F(WindowTest, OverwritingAnExistingFileAsksFirst) {
    const fs::path existing = folder_ / "existing.mpi";
    WriteFile(existing, "keep me");
    OpenWindow();
    Load(map_);

    SeenBox question;
    {
        ModalScript script;
        script.TypeIntoFileDialog(existing.string())
            .AnswerBox(&question, QMessageBox::No)
            .CancelFileDialog();
        Click(Form1->Button6, script);
    }
    EXPECT_EQ(question.title, "Save As");
    EXPECT_EQ(question.text, "existing.mpi already exists.\nDo you want to replace it?");
    EXPECT_EQ(question.buttons, 2);
    EXPECT_EQ(ReadFile(existing), "keep me");
    EXPECT_EQ(Form1->Caption(), "Gridmint"); // nothing was built

    {
        ModalScript script;
        SeenBox done;
        script.TypeIntoFileDialog(existing.string())
            .AnswerBox(nullptr, QMessageBox::Yes)
            .AnswerBox(&done);
        Click(Form1->Button6, script);
        EXPECT_EQ(done.text.rfind("DONE!\n", 0), 0u) << done.text;
    }
    EXPECT_EQ(ReadFile(existing), ConvertWithCommandLine(map_, folder_ / "cli.mpi"));
}

TEST_F(WindowTest, CancelChangesNothing) {
    OpenWindow();
    Load(map_);
    const std::vector<unsigned char> loaded(gridmint::mapText,
                                            gridmint::mapText + gridmint::mapTextLength + 16);
    const int32_t outputLength = gridmint::outputLength;
    const QString dialogPath = QString::fromStdString(Form1->dlgOpen->FileName);

    for (vcl::TButton* button : {Form1->Button7, Form1->Button6}) {
        ModalScript script;
        script.CancelFileDialog();
        Click(button, script);
    }

    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), gridmint::mapText));
    EXPECT_EQ(gridmint::outputLength, outputLength);
    EXPECT_EQ(Form1->Caption(), "Gridmint");
    EXPECT_EQ(QString::fromStdString(Form1->dlgOpen->FileName), dialogPath);
    EXPECT_EQ(Form1->SaveDialog1->FileName, (folder_ / "valley.mpi").string());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Each failure ends in the standard error box naming the file, and leaves the
// state as it was (a failed load) or as after the build (a failed save).
TEST_F(WindowTest, FailuresShowTheErrorBox) {
    const fs::path tooLarge = folder_ / "large.mp";
    {
        std::ofstream(tooLarge).put('x');
        fs::resize_file(tooLarge, 17'000'001);
    }
    const fs::path missingMap = folder_ / "missing.mp";
    const fs::path noFolder = folder_ / "no-such-folder" / "out.mpi";
    OpenWindow();
    Load(map_);
    const std::vector<unsigned char> loaded(gridmint::mapText,
                                            gridmint::mapText + gridmint::mapTextLength + 16);

    struct Case {
        const char* name;
        vcl::TButton* button;
        fs::path path;
        std::string message;
    };
    const Case cases[] = {
        {"missing map", Form1->Button7, missingMap,
         "Cannot open file " + missingMap.string() + ".\nNo such file or directory."},
        {"map too large", Form1->Button7, tooLarge,
         "Cannot load file " + tooLarge.string() +
             ": it holds 17000001 bytes, more than the 17000000 bytes a map may have."},
    };
    for (const Case& c : cases) {
        ModalScript script;
        SeenBox box;
        script.TypeIntoFileDialog(c.path.string()).AnswerBox(&box);
        Click(c.button, script);
        EXPECT_EQ(box.text, c.message) << c.name;
        EXPECT_EQ(box.title, "Gridmint") << c.name;
        EXPECT_EQ(box.icon, QMessageBox::Critical) << c.name;
        EXPECT_EQ(box.buttons, 1) << c.name;
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), gridmint::mapText)) << c.name;
    }

    // The output cannot be created: the build has run, nothing is written,
    // "DONE!" does not show, and the box gives the system's reason.
    SeenBox box;
    {
        ModalScript script;
        script.TypeIntoFileDialog(noFolder.string()).AnswerBox(&box);
        Click(Form1->Button6, script);
    }
    EXPECT_EQ(box.text, "Cannot create file " + noFolder.string() + ".\nNo such file or directory.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(fs::exists(noFolder.parent_path()));
    EXPECT_GT(gridmint::recordCount, 0);
    const std::string built(reinterpret_cast<const char*>(gridmint::indexedMap),
                            static_cast<size_t>(gridmint::outputLength));
    EXPECT_EQ(Form1->Caption(), LengthAfterLastRecord(built));

    // A grid too large for the output: the box names the output file, and
    // the engine's account of the overflow follows whole.
    const fs::path wide = folder_ / "wide.mp";
    const fs::path wideOutput = folder_ / "wide.mpi";
    WriteFile(wide, "[IMG ID]\r\nName=Wide\r\n[END-IMG ID]\r\n"
                    "[POI]\r\nType=0x1\r\nData0=(70,-40)\r\n[END]\r\n"
                    "[POI]\r\nType=0x1\r\nData0=(-70,40)\r\n[END]\r\n");
    Load(wide);
    SeenBox overflowBox;
    {
        ModalScript script;
        script.TypeIntoFileDialog(wideOutput.string()).AnswerBox(&overflowBox);
        Click(Form1->Button6, script);
    }
    const std::string prefix = "Cannot create file " + wideOutput.string() +
                               ".\nthe indexed map does not fit in 17092488 bytes: the map reaches";
    EXPECT_EQ(overflowBox.text.rfind(prefix, 0), 0u) << overflowBox.text;
    EXPECT_EQ(overflowBox.text.back(), '.');
    EXPECT_EQ(std::count(overflowBox.text.begin(), overflowBox.text.end(), '\n'), 1);
    EXPECT_EQ(overflowBox.icon, QMessageBox::Critical);
    EXPECT_FALSE(fs::exists(wideOutput));
}

// The standard error box appends a full stop unless the message ends in one
// or in a character of lower code.
TEST(StandardErrorBox, AppendsAFullStopWhereTheMessageLacksOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"Cannot open file /a/b.mp", "Cannot open file /a/b.mp."},
        {"Ends in a full stop.", "Ends in a full stop."},
        {"No MCI device open", "No MCI device open."},
        {"ends in a bracket )", "ends in a bracket )"},
        {"ends in a hyphen -", "ends in a hyphen -"},
        {"ends in a slash /", "ends in a slash /."},
        {"ends in \xe9", "ends in \xe9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(vcl::TApplication::WithFullStop(message), shown) << message;
    }
}

// The reason an exception carries goes on a second line, with its own full
// stop; an exception without one keeps a single line.
TEST(StandardErrorBox, ShowsTheReasonOnASecondLine) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {vcl::TApplication::ErrorBoxText(gridmint::EFCreateError("Cannot create file /a/b.mpi",
                                                                 "Permission denied", EACCES)),
         "Cannot create file /a/b.mpi.\nPermission denied."},
        {vcl::TApplication::ErrorBoxText(gridmint::EStreamError("Cannot write file /a/b.mpi",
                                                                "no bytes were stored.")),
         "Cannot write file /a/b.mpi.\nno bytes were stored."},
        {vcl::TApplication::ErrorBoxText(gridmint::Exception("No map is loaded.")), "No map is loaded."},
        {vcl::TApplication::ErrorBoxText(std::runtime_error("No MCI device open")), "No MCI device open."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, c.expected);
    }
}

// The probe counts its calls and notes where the pictures stood at each tick.
struct Tick {
    int32_t step;
    std::array<int32_t, 7> tops;
};
std::vector<Tick> ticks;

void RecordingProbe() {
    Tick tick{Form1->animationStep, {}};
    for (size_t i = 0; i < 7; ++i) {
        tick.tops[i] = Form1->hiddenPictures[i].Top;
    }
    ticks.push_back(tick);
    gridmint::ProbeByteOrder();
}

TEST_F(WindowTest, TimerSlidesThePicturesInAndProbesOn261Ticks) {
    OpenWindow();
    ticks.clear();
    gridmint::littleEndianHost = 0;
    Form1->byteOrderProbe = RecordingProbe;
    // Slide-in order: Image10, Image2, Image6, Image3, Image4, Image5, Image8.
    const std::array<int32_t, 7> homes = {16, 56, 136, 96, 176, 216, 256};
    const std::array<int32_t, 7> lifted = {-84, -184, -184, -184, -184, -184, -184};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Form1->hiddenPictures[i].homeTop, homes[i]);
        EXPECT_EQ(Form1->hiddenPictures[i].Top, lifted[i]);
    }

    ASSERT_TRUE(WaitFor([] { return Form1->Timer2 == nullptr; }, 30s));
    QTest::qWait(100); // ten more intervals: no tick may follow
    ASSERT_EQ(ticks.size(), 261u);
    EXPECT_EQ(gridmint::littleEndianHost, 1);
    for (size_t i = 0; i < ticks.size(); ++i) {
        ASSERT_EQ(ticks[i].step, static_cast<int32_t>(i + 1));
    }
    // The last move of each picture (tick, Top), then pinned to its home.
    const std::array<std::pair<int, int32_t>, 7> lastMove = {
        {{14, 21}, {22, 69}, {25, 141}, {24, 116}, {27, 194}, {28, 222}, {30, 281}}};
    for (size_t i = 0; i < 7; ++i) {
        const auto [tick, top] = lastMove[i];
        EXPECT_EQ(ticks[tick - 1].tops[i], top) << Form1->hiddenPictures[i].name;
        EXPECT_EQ(ticks[tick].tops[i], homes[i]) << Form1->hiddenPictures[i].name;
        EXPECT_LT(ticks[tick - 2].tops[i], homes[i]) << Form1->hiddenPictures[i].name;
    }
    EXPECT_EQ(ticks[14 - 1].tops[0], 21);
    EXPECT_EQ(ticks[15 - 1].tops[0], 16);
    EXPECT_EQ(ticks[31 - 1].tops, homes);
    EXPECT_EQ(ticks.back().tops, homes);

    // The slide-out at close, and the information picture gone with it.
    ASSERT_NE(Form1->Image7, nullptr);
    CloseWindow();
    const std::array<int32_t, 7> out = {-309, -2089, -8379, -5469, -8339, -8299, -8259};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(Form1->hiddenPictures[i].Top, out[i]) << Form1->hiddenPictures[i].name;
    }
    EXPECT_EQ(Form1->animationStep, 130);
    EXPECT_EQ(Form1->Image7, nullptr);
    EXPECT_TRUE(Form1->findChildren<QLabel*>().size() == 1); // the background alone
    EXPECT_EQ(ticks.size(), 261u);
}

TEST_F(WindowTest, CueFilesLiveInAPrivateFolderWhileTheWindowIsOpen) {
    const fs::path runtime = folder_ / "runtime";
    fs::create_directory(runtime);
    {
        ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
        OpenWindow();
    }

    const fs::path cues = Form1->cueFolder;
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.parent_path(), runtime);
    struct stat info {};
    ASSERT_EQ(::stat(cues.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(ReadFile(cues / "poweron.wav"), ReadFile(GRIDMINT_ASSETS_DIR "/poweron.wav"));
    EXPECT_EQ(ReadFile(cues / "garbeep.wav"), ReadFile(GRIDMINT_ASSETS_DIR "/garbeep.wav"));
    EXPECT_EQ(fs::file_size(cues / "poweron.wav"), 14708u);
    EXPECT_EQ(fs::file_size(cues / "garbeep.wav"), 6594u);
    EXPECT_TRUE(Form1->MediaPlayer1->IsOpen());
    EXPECT_TRUE(Form1->MediaPlayer2->IsOpen());

    CloseWindow();
    EXPECT_FALSE(fs::exists(cues));
    EXPECT_TRUE(fs::is_empty(runtime));
    EXPECT_FALSE(Form1->MediaPlayer1->IsOpen());
    EXPECT_FALSE(Form1->MediaPlayer2->IsOpen());
}

// The samples of a cue as they lie in its WAV file (after the 44-byte header).
std::vector<int16_t> CueSamples(const char* name) {
    const std::string file = ReadFile(fs::path(GRIDMINT_ASSETS_DIR) / name);
    uint32_t bytes = 0;
    std::memcpy(&bytes, file.data() + 40, 4);
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), file.data() + 44, bytes);
    return samples;
}

// Where `cue` starts in `stream`, whole, with nothing mixed into it.
std::vector<size_t> WholeCopies(const std::vector<int16_t>& stream, const std::vector<int16_t>& cue) {
    std::vector<size_t> starts;
    auto at = stream.begin();
    while ((at = std::search(at, stream.end(), cue.begin(), cue.end())) != stream.end()) {
        starts.push_back(static_cast<size_t>(at - stream.begin()));
        at += static_cast<std::ptrdiff_t>(cue.size());
    }
    return starts;
}

// How many times the start of `cue` sounds in `stream`.
size_t Starts(const std::vector<int16_t>& stream, const std::vector<int16_t>& cue) {
    const std::vector<int16_t> head(cue.begin(), cue.begin() + 64);
    return WholeCopies(stream, head).size();
}

// SDL's disk driver writes every sample the device plays to a file, so the
// test hears exactly what a speaker would have got. The device is slowed to
// 40 ms for each 512 samples (11.6 ms on a sound card), so a click that
// follows a dismissed dialog surely falls while the click cue still sounds.
TEST_F(WindowTest, EachClickPlaysTheClickCueAndAClickWhileItSoundsDoesNotRestartIt) {
    const fs::path raw = folder_ / "device.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
    ScopedEnv pace("SDL_DISKAUDIODELAY", "40");
    OpenWindow();
    ASSERT_TRUE(Form1->MediaPlayer2->IsOpen());
    ASSERT_TRUE(WaitFor([] { return Form1->MediaPlayer1->Mode() == vcl::mpStopped; }, 10s));

    vcl::TMediaPlayer* click = Form1->MediaPlayer2;
    const uint32_t margin = 3 * 512; // three device buffers: the click lands well before the end
    int fresh = 0;
    int playingOn = 0;
    for (int attempt = 0; attempt < 6 && (playingOn < 2 || fresh < 2); ++attempt) {
        for (int clickInPair = 0; clickInPair < 2; ++clickInPair) {
            const bool sounding = click->Mode() == vcl::mpPlaying;
            if (sounding && click->Position() + margin >= click->Length()) {
                break; // too close to call: let it end and start again
            }
            // LOAD's dialog is cancelled; CONVERT, with no map loaded, says so.
            ModalScript script;
            if (clickInPair == 0) {
                script.CancelFileDialog();
            } else {
                script.AnswerBox(nullptr);
            }
            Click(clickInPair == 0 ? Form1->Button7 : Form1->Button6, script);
            (sounding ? playingOn : fresh) += 1;
        }
        ASSERT_TRUE(WaitFor([click] { return click->Mode() == vcl::mpStopped; }, 10s));
    }
    ASSERT_GE(playingOn, 2) << "too few clicks came while the cue still sounded";
    ASSERT_GE(fresh, 2);
    CloseWindow(); // plays the power-on cue again, then closes the device

    const std::string bytes = ReadFile(raw);
    std::vector<int16_t> stream(bytes.size() / 2);
    std::memcpy(stream.data(), bytes.data(), stream.size() * 2);
    const std::vector<int16_t> garbeep = CueSamples("garbeep.wav");
    const std::vector<int16_t> poweron = CueSamples("poweron.wav");
    ASSERT_EQ(garbeep.size(), 3261u);
    ASSERT_EQ(poweron.size(), 7318u);
    // Each fresh click sounds the whole cue once, from its beginning; a click
    // while it sounds adds no new start.
    EXPECT_EQ(WholeCopies(stream, garbeep).size(), static_cast<size_t>(fresh));
    EXPECT_EQ(Starts(stream, garbeep), static_cast<size_t>(fresh));
    // Start-up and close; the slowed device has not played the close cue to
    // its end when the close stops it 200 ms later.
    EXPECT_EQ(Starts(stream, poweron), 2u);
    EXPECT_EQ(WholeCopies(stream, poweron).size(), 1u);
}

// Redirects standard error into a file for as long as it lives.
class CapturedStderr {
public:
    explicit CapturedStderr(const fs::path& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
    }
    ~CapturedStderr() { Restore(); }
    std::string Text() {
        Restore();
        return ReadFile(path_);
    }

private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    fs::path path_;
    int saved_ = -1;
};

// Without a sound device, or without a place for the cue files: one line on
// standard error, no box, silence, and both commands work.
TEST_F(WindowTest, WithoutSoundTheWindowWorksInSilence) {
    struct Case {
        const char* name;
        const char* variable;
        std::string value;
    };
    const fs::path nowhere = folder_ / "no-such-folder";
    const Case cases[] = {{"no sound device", "SDL_AUDIODRIVER", "no-such-driver"},
                          {"cue files cannot be written", "TMPDIR", nowhere.string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScopedEnv broken(c.variable, c.value);
            ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", nowhere.string());
            ModalScript noBox; // anything that shows now is a failure
            CapturedStderr stderrText(folder_ / "stderr.txt");
            OpenWindow();
            EXPECT_EQ(Form1->hiddenPictures[0].Top, -84); // the rest of the start-up ran
            QTest::qWait(50);
            const std::string text = stderrText.Text();
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            EXPECT_EQ(text.rfind("gridmint: no sound: ", 0), 0u) << text;
            EXPECT_TRUE(noBox.Finished()) << noBox.Report();
        }
        EXPECT_TRUE(Form1->cueFolder.empty());
        EXPECT_FALSE(Form1->MediaPlayer1->IsOpen());
        EXPECT_FALSE(Form1->MediaPlayer2->IsOpen());

        Load(map_);
        Convert(folder_ / "silent.mpi");
        EXPECT_EQ(ReadFile(folder_ / "silent.mpi"), ConvertWithCommandLine(map_, folder_ / "cli.mpi"));
        fs::remove(folder_ / "silent.mpi");
        CloseWindow();
        EXPECT_EQ(Form1->Image7, nullptr);
        delete Form1;
        Form1 = nullptr;
    }
}

// The offscreen platform warns about every dialog it cannot size from hints.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QStringLiteral("propagateSizeHints"))) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The window is driven without a display; sound goes to a device that
    // plays into nothing unless a test chooses otherwise.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    qInstallMessageHandler(QuietMessages);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    vcl::Application->Title = "Gridmint";
    return RUN_ALL_TESTS();
}
