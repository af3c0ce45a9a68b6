// SPDX-License-Identifier: MIT
// The reader on bytes made by hand: it must accept what the format allows
// (any bytes in a leading text, no cell at all) and name the first broken
// promise and its offset.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/whole_file.h"
#include "reader/indexed_map_reader.h"
#include "text/escape_text.h"
#include "tests/support/scratch_files.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::trust {
namespace {

using testfiles::ScratchFolder;
using testfiles::WriteFile;

using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string FloatBytes(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string Record(const std::string& leadingText, const std::vector<std::pair<float, float>>& pairs) {
    std::string record = leadingText;
    for (const auto& [latitude, longitude] : pairs) {
        record += FloatBytes(latitude) + FloatBytes(longitude);
    }
    return record + "[END]";
}

// A whole file: map header, the cells with their records, linked headers,
// 12 zero bytes.
Bytes MakeMap(const std::string& name, const std::vector<std::vector<std::string>>& cells) {
    std::string content = "\r\nName=" + name + "\r\n";
    std::vector<size_t> headers;
    for (const auto& records : cells) {
        headers.push_back(content.size());
        content += "[INDEX=00000000]";
        for (const std::string& record : records) {
            content += record;
        }
    }
    for (size_t i = 0; i + 1 < headers.size(); ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08zu", headers[i + 1]);
        content.replace(headers[i] + 7, 8, digits);
    }
    return ToBytes(content + std::string(12, '\0'));
}

const std::string kCafe = "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(";

// The 109-byte file of the format's worked example.
Bytes WorkedExample() {
    return MakeMap("Test", {{Record(kCafe, {{45.25f, -122.25f}})}, {}});
}

class Recorder : public reader::IndexedMapVisitor {
public:
    void OnName(std::string_view name) override { log += "name " + std::string(name) + "\n"; }
    void OnCell(int64_t rank, int64_t offset, int64_t next) override {
        log += "cell " + std::to_string(rank) + " " + std::to_string(offset) + " " + std::to_string(next) + "\n";
    }
    void OnRecord(int64_t offset, std::string_view text, const std::vector<reader::Pair>& pairs) override {
        log += "record " + std::to_string(offset) + " " + std::to_string(text.size());
        for (const reader::Pair& pair : pairs) {
            char values[64];
            std::snprintf(values, sizeof values, " %.9g,%.9g", pair.latitude, pair.longitude);
            log += values;
        }
        log += "\n";
    }
    std::string log;
};

TEST(Reader, ReadsTheWorkedExampleByItsChain) {
    const Bytes file = WorkedExample();
    ASSERT_EQ(file.size(), 109u);
    EXPECT_EQ(std::string(file.begin() + 13, file.begin() + 29), "[INDEX=00000081]");
    Recorder recorder;
    const reader::ReadResult result = reader::ReadIndexedMap(file, &recorder);
    ASSERT_TRUE(result.valid) << result.fault.message;
    EXPECT_EQ(recorder.log,
              "name Test\n"
              "cell 0 13 81\n"
              "record 29 39 45.25,-122.25\n"
              "cell 1 81 0\n");
    EXPECT_EQ(reader::DescribeSummary(result.summary), "map \"Test\", 2 cells, 1 record, 1 pair");
    EXPECT_EQ(result.summary.contentLength, 97);
}

TEST(Reader, LeadingTextMayHoldAnyBytesAndTheChainIsFollowedNotSearched) {
    // Stray "[IN", a whole cell header, "Name=", "[END" and control bytes in
    // the leading text; "[IN" in the name; float bytes that read "[IN".
    const std::string leading = "[POI]\r\nLabel=[INDEX=00000000] [END Name=\x01\t\\\r\nData0=(";
    const float inBytes = reader::DecodeFloat(reinterpret_cast<const unsigned char*>("[IN\x42"));
    const Bytes file = MakeMap("[IN map",
                               {{Record(leading, {{45.25f, -122.25f}, {inBytes, inBytes}}),
                                 Record("[POLYLINE]\r\nData0=(", {{1.5f, 2.5f}})},
                                {},
                                {Record("[PO,(", {{-0.05f, 0.05f}})}});
    const reader::ReadResult result = reader::ReadIndexedMap(file);
    ASSERT_TRUE(result.valid) << result.fault.offset << ": " << result.fault.message;
    EXPECT_EQ(result.summary.name, "[IN map");
    EXPECT_EQ(result.summary.cells, 3);
    EXPECT_EQ(result.summary.records, 3);
    EXPECT_EQ(result.summary.pairs, 4);
}

TEST(Reader, AcceptsAGridWalkThatVisitedNoCell) {
    // Bounds beyond 90 degrees leave the grid edges where they were and the
    // walk visits nothing: the content is the map header alone.
    const reader::ReadResult result = reader::ReadIndexedMap(ToBytes(std::string("\r\nName=\r\n") + std::string(12, '\0')));
    ASSERT_TRUE(result.valid) << result.fault.message;
    EXPECT_EQ(result.summary.cells, 0);
}

struct FaultCase {
    const char* what;
    size_t at;               // where to change the worked example
    std::string bytes;       // what to put there ("" with `cut` to shorten)
    size_t cut;              // bytes to remove from the end
    int64_t offset;          // the fault's offset
    const char* message;     // the start of its message
};

TEST(Reader, NamesTheFirstBrokenPromiseAndItsOffset) {
    const FaultCase cases[] = {
        {"no CR LF first", 0, "\n\r", 0, 0, "the file must begin with CR LF \"Name=\""},
        {"no Name=", 5, "e:", 0, 6, "the file must begin with CR LF \"Name=\""},
        {"CR not followed by LF", 12, "x", 0, 12, "the CR behind the map name must be followed by LF"},
        {"zero byte in the name", 8, std::string(1, '\0'), 0, 8, "the map name holds a zero byte"},
        {"broken header form", 14, "i", 0, 14, "a cell header should begin here with \"[INDEX=\""},
        {"non-digit in a header", 22, "x", 0, 22, "the cell header holds 0x78 where a decimal digit belongs"},
        {"header without ]", 28, ")", 0, 28, "the cell header must end with \"]\""},
        {"offset back to itself", 26, "13", 0, 20, "the cell header names offset 13, which is not behind it"},
        {"offset past the content", 26, "90", 0, 20, "the cell header names offset 90, but the content ends at 97"},
        {"offset short of the next header", 26, "80", 0, 29, "the record's \"[END]\" is not at a multiple of 8 bytes"},
        {"last header not 00000000", 95, "1", 0, 88, "the cell header names offset 1, which is not behind it"},
        {"record not [PO", 30, "Q", 0, 29, "a record should begin here with \"[PO\""},
        {"no ( after = or ,", 67, "x", 0, 29, "the record has no \"(\" after \"=\" or \",\""},
        {"[END] moved by a byte", 76, "x[END", 0, 29, "the record's \"[END]\" is not at a multiple of 8 bytes"},
        {"trailing byte not zero", 104, "\x01", 0, 104, "the last 12 bytes of the file must be zero; this one is 0x01"},
        {"one byte short", 0, "", 1, 20, "the cell header names offset 81, but the content ends at 96"},
        {"far too short", 0, "", 100, 0, "the file is 9 bytes long"},
    };
    for (const FaultCase& fault : cases) {
        Bytes file = WorkedExample();
        std::copy(fault.bytes.begin(), fault.bytes.end(), file.begin() + static_cast<long>(fault.at));
        file.resize(file.size() - fault.cut);
        const reader::ReadResult result = reader::ReadIndexedMap(file);
        EXPECT_FALSE(result.valid) << fault.what;
        EXPECT_EQ(result.fault.offset, fault.offset) << fault.what << ": " << result.fault.message;
        EXPECT_EQ(result.fault.message.rfind(fault.message, 0), 0u) << fault.what << ": " << result.fault.message;
    }
}

TEST(Reader, RefusesNamesAndRecordsTheFormatCannotHold) {
    const reader::ReadResult longName = reader::ReadIndexedMap(MakeMap(std::string(64, 'N'), {{}}));
    EXPECT_EQ(longName.fault.offset, 7 + 63);
    EXPECT_EQ(longName.fault.message, "the map name is 64 bytes long; a name has at most 63");

    // Every record the engine writes holds a pair.
    const reader::ReadResult empty = reader::ReadIndexedMap(MakeMap("E", {{Record(kCafe, {})}}));
    EXPECT_EQ(empty.fault.offset, 10 + 16 + static_cast<int64_t>(kCafe.size()));
    EXPECT_EQ(empty.fault.message, "the record holds no pair: \"[END]\" follows its leading text directly");

    // A latitude whose bytes read "[END" (825.08 degrees) ends its record
    // early for any reader that steps 8 bytes at a time; no real coordinate
    // does, so the reader cannot tell it from a broken file.
    const float endBytes = reader::DecodeFloat(reinterpret_cast<const unsigned char*>("[END"));
    const float rightBracket = reader::DecodeFloat(reinterpret_cast<const unsigned char*>("]\0\0\0"));
    EXPECT_GT(endBytes, 512.0f);
    EXPECT_FALSE(reader::ReadIndexedMap(MakeMap("E", {{Record(kCafe, {{endBytes, rightBracket}, {1.5f, 2.5f}})}})).valid);
}

TEST(Reader, DecodesLeastSignificantByteFirstOnAnyHost) {
    const unsigned char bytes[] = {0x00, 0x00, 0x35, 0x42, 0x00, 0x80, 0xF4, 0xC2};
    EXPECT_EQ(reader::DecodeFloat(bytes), 45.25f);
    EXPECT_EQ(reader::DecodeFloat(bytes + 4), -122.25f);
}

TEST(Reader, EscapesEveryByteATerminalWouldObeyOrCannotShow) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {std::string("[POI]\r\nA\tB\\C\x01\x7F", 14), "[POI]\\r\\nA\\tB\\\\C\\x01\\x7F"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1B[31mred\x1B]0;title\x07", "\\x1B[31mred\\x1B]0;title\\x07"},
        // UTF-8 stays as it is: Zürich, Łódź, 北京, an emoji.
        {"Z\xC3\xBCrich \xC5\x81\xC3\xB3" "d\xC5\xBA \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x97\xBA",
         "Z\xC3\xBCrich \xC5\x81\xC3\xB3" "d\xC5\xBA \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x97\xBA"},
        // A code-page byte on its own, a cut sequence, an overlong form, a
        // surrogate and a raw C1 control are no UTF-8.
        {"Z\xFCrich", "Z\\xFCrich"},
        {"\xC3", "\\xC3"},
        {"\xE5\x8C", "\\xE5\\x8C"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\x9B" "2J", "\\x9B" "2J"},
        // C1 controls written in UTF-8 (U+009B, the one-byte CSI) are shown too.
        {"\xC2\x9B" "2J \xC2\xA0", "\\xC2\\x9B" "2J \xC2\xA0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::EscapeText(c.text), c.escaped);
    }
}

// Each piece escapes on its own as it does inside any text made of such
// pieces (a lead byte that stands alone is followed by an ASCII letter in its
// piece, so no two pieces join into one sequence): a text built of many, with
// long plain runs between the rest, escapes as its pieces do one by one.
TEST(Reader, EscapesGeneratedTextAsItsPiecesOneByOne) {
    const struct {
        std::string piece;
        std::string escaped;
    } pieces[] = {
        {"a", "a"}, {"~", "~"}, {" ", " "}, {"[PO", "[PO"}, {"\\", "\\\\"}, {"\r", "\\r"}, {"\n", "\\n"},
        {"\t", "\\t"}, {std::string("\0", 1), "\\x00"}, {"\x1F", "\\x1F"}, {"\x7F", "\\x7F"},
        {"\xC3\xBC", "\xC3\xBC"}, {"\xE5\x8C\x97", "\xE5\x8C\x97"}, {"\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA"},
        {"\xC2\x9B", "\\xC2\\x9B"}, {"\x80", "\\x80"}, {"\xFF", "\\xFF"}, {"\xC3x", "\\xC3x"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    constexpr size_t kPlainPieces = 4;
    std::mt19937 random(20261218);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        std::string expected;
        const auto count = random() % 40;
        for (size_t i = 0; i < count; ++i) {
            // Mostly plain, in runs of any length, so that plain runs begin
            // and end everywhere among the other pieces.
            const size_t piece = random() % 3 != 0 ? random() % kPlainPieces : random() % std::size(pieces);
            const size_t repeat = random() % 20 + 1;
            for (size_t r = 0; r < repeat; ++r) {
                text += pieces[piece].piece;
                expected += pieces[piece].escaped;
            }
        }
        ASSERT_EQ(text::EscapeText(text), expected) << "round " << round;
        std::string appended = "map.mp:";
        text::AppendEscapedText(appended, text);
        ASSERT_EQ(appended, "map.mp:" + expected) << "round " << round;
    }
}

TEST(Reader, RefusesAFileLargerThanTheLargestIndexedMapBeforeReadingIt) {
    ScratchFolder folder;
    const std::string largest = folder / "largest.mpi";
    const std::string huge = folder / "huge.mpi";
    WriteFile(largest, "");
    WriteFile(huge, "");
    std::filesystem::resize_file(largest, reader::kMaxFileSize);
    // Sparse: two gigabytes that take no disk and must take no memory.
    std::filesystem::resize_file(huge, 2'000'000'000);
    EXPECT_EQ(ReadWholeFile(largest, reader::kMaxFileSize, reader::kLargestIndexedMap).size(), 17'092'488u);
    try {
        ReadWholeFile(huge, reader::kMaxFileSize, reader::kLargestIndexedMap);
        ADD_FAILURE() << "a file of two gigabytes was read";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.FullMessage(), "Cannot read file " + huge +
                                             ": it is 2000000000 bytes long, more than the 17092488 bytes of the "
                                             "largest indexed map");
    }
}

TEST(Reader, NamesTheFileItCannotRead) {
    ScratchFolder folder;
    const reader::ReadResult missing = reader::VerifyIndexedMapFile(folder / "missing.mpi");
    EXPECT_EQ(missing.fault.offset, -1);
    EXPECT_EQ(missing.fault.message, "Cannot open file " + (folder / "missing.mpi").string() + ": No such file or directory");
    const reader::ReadResult directory = reader::VerifyIndexedMapFile(folder.path());
    EXPECT_EQ(directory.fault.message, "Cannot open file " + folder.path().string() + ": it is a folder");
}

// The expected files of the acceptance maps were made independently of this
// project; the reader must take every one of them.
TEST(Reader, AcceptsEveryExpectedFileOfTheAcceptanceMaps) {
    const std::filesystem::path cases(SHARED_CASES_DIR);
    if (!std::filesystem::is_directory(cases)) {
        GTEST_SKIP() << "no acceptance maps at " << cases;
    }
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cases)) {
        if (entry.path().extension() == ".mpi") {
            ExpectValidIndexedMap(entry.path().string());
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace gridmint::trust
