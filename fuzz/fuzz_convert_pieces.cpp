// SPDX-License-Identifier: MIT
// Converts a map put together from the format's own pieces (sections, keys,
// labels, line ends, well-formed pairs of real coordinates in a small area),
// chosen by the fuzz bytes, and checks that the reader accepts the output and
// counts what the engine wrote. The map goes through LoadMapFile, so bare
// line feeds are widened as they are for a user.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxMapText = 4000;
constexpr int64_t kMaxCells = 4096;

class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return size_ == 0; }
    uint8_t Byte() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }
    int Pick(int count) { return Byte() % count; }

private:
    const uint8_t* data_;
    size_t size_;
};

struct Area {
    double south;
    double west;
};

// Every coordinate stays within 0.7 degrees of the area's south-west corner,
// so grids stay small; the areas include the equator and the meridians.
constexpr Area kAreas[] = {{45.0, -122.6}, {-0.35, -0.35}, {10.0, 20.0}, {-34.9, 138.4}, {89.2, 179.2}};

class MapWriter {
public:
    explicit MapWriter(Choices& choices) : choices_(choices) {}

    std::string Write() {
        area_ = kAreas[choices_.Pick(std::size(kAreas))];
        lineEnds_ = choices_.Pick(4);
        if (choices_.Pick(8) != 0) {
            Line("[IMG ID]");
            Line("ID=" + std::to_string(choices_.Byte()));
            if (choices_.Pick(8) != 0) {
                Line("Name=" + Label(choices_.Pick(4) == 0 ? 70 : 20));
            }
            Line("[END-IMG ID]");
            Line("");
        }
        while (!choices_.Empty() && text_.size() < kMaxMapText) {
            Section();
        }
        return text_;
    }

private:
    void LineEnd() {
        int kind = lineEnds_;
        if (kind == 3) {
            kind = choices_.Pick(3);
        }
        text_ += kind == 0 ? "\r\n" : kind == 1 ? "\n" : (choices_.Pick(8) == 0 ? "\r" : "\r\n");
    }

    void Line(const std::string& line) {
        text_ += line;
        LineEnd();
    }

    std::string Coordinate(double base) {
        // From 0.000 to 0.700 degrees above the base, with 0 to 6 decimals.
        const double value = base + choices_.Pick(701) / 1000.0 + choices_.Pick(1000) / 1e6;
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", choices_.Pick(7), value);
        return text;
    }

    std::string PairText() {
        return "(" + Coordinate(area_.south) + "," + Coordinate(area_.west) + ")";
    }

    std::string Pairs() {
        std::string pairs = PairText();
        for (int more = choices_.Pick(4); more > 0; --more) {
            pairs += "," + PairText();
        }
        return pairs;
    }

    // Label text, including tokens that look like the file's own structure.
    // A "(" right after "=" or "," would open a pair of whatever follows; the
    // labels leave that to the keys, so every pair in a record is real.
    std::string Label(size_t limit) {
        static const char* const kTokens[] = {"[IN", "[INDEX=00000000]", "[PO", "[POI]", "END]", "[END",
                                              "[END]", "Data0=", "Name=", "(", ")", ",", "=", " ",
                                              "\xE9", "CAFE", "Ulica", "\t"};
        std::string label;
        for (int pieces = choices_.Pick(6); pieces > 0 && label.size() < limit; --pieces) {
            if (choices_.Pick(2) == 0) {
                label += kTokens[choices_.Pick(std::size(kTokens))];
            } else {
                label += static_cast<char>('A' + choices_.Pick(26));
            }
        }
        for (size_t i = 1; i < label.size(); ++i) {
            if (label[i] == '(' && (label[i - 1] == '=' || label[i - 1] == ',')) {
                label[i] = '{';
            }
        }
        if (!label.empty() && label[0] == '(') {
            label[0] = '{';
        }
        return label;
    }

    void Key() {
        switch (choices_.Pick(10)) {
        case 0: Line("Type=0x" + std::to_string(choices_.Pick(100))); break;
        case 1: Line("Label=" + Label(choices_.Pick(4) == 0 ? 230 : 30)); break;
        case 2: Line("EndLevel=" + std::to_string(choices_.Pick(4))); break;
        case 3: Line("Origin0=" + PairText()); break;
        case 4: Line("Data1" + std::to_string(choices_.Pick(10)) + "=" + Pairs()); break;
        case 5: Line("City=Y"); break;
        default: Line("Data" + std::to_string(choices_.Pick(10)) + "=" + Pairs()); break;
        }
    }

    void Section() {
        static const char* const kHeaders[] = {"[POI]", "[POLYLINE]", "[POLYGON]", "[POI]",
                                               "[POLYLINE]", "[RGN10]", "[RGN40]", "[PO]"};
        Line(kHeaders[choices_.Pick(std::size(kHeaders))]);
        for (int keys = 1 + choices_.Pick(5); keys > 0; --keys) {
            Key();
        }
        if (choices_.Pick(16) != 0) {
            Line("[END]");
        }
        if (choices_.Pick(2) == 0) {
            Line("");
        }
    }

    Choices& choices_;
    Area area_{};
    int lineEnds_ = 0;
    std::string text_;
};

std::string MapPath() {
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/gridmint-fuzz-pieces-" + std::to_string(::getpid()) + ".mp";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gridmint;
    Choices choices(data, size);
    const std::string text = MapWriter(choices).Write();

    static const std::string path = MapPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    GRIDMINT_FUZZ_CHECK(file != nullptr);
    GRIDMINT_FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    GRIDMINT_FUZZ_CHECK(std::fclose(file) == 0);
    fuzz::BuildResult plain;
    const bool small = fuzz::ConvertAndCheck(
        [](const ConversionOptions& options) { return Convert(path, options); }, ObjectSearch::kPlain, true,
        kMaxCells, plain);
    // GRIDMINT_FUZZ_KEEP_MAP=1 leaves the map of the last input behind, to
    // reproduce a failure with 'gridmint convert --report'.
    static const bool keep = std::getenv("GRIDMINT_FUZZ_KEEP_MAP") != nullptr;
    if (!keep) {
        ::unlink(path.c_str());
    }
    if (!small) {
        return 0;
    }

    // The second conversion takes the text as the first one loaded it, right
    // after it in the same process, as the window converts a map again.
    fuzz::BuildResult fast;
    const std::vector<unsigned char> loaded = plain.loaded;
    fuzz::ConvertAndCheck([&](const ConversionOptions& options) { return Convert(loaded, path, options); },
                          ObjectSearch::kFast, false, kMaxCells, fast);
    GRIDMINT_FUZZ_CHECK(plain.readable);
    GRIDMINT_FUZZ_CHECK(plain.file == fast.file);
    fuzz::CheckReader(plain);
    return 0;
}
