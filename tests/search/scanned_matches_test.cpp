// SPDX-License-Identifier: MIT
// The bounds scan collects the fast search's matches in its own pass over the
// text, and the search takes them over instead of passing again. The matches
// must be exactly those the patterns define, on one thread and on two, and
// they must never serve a text other than the one scanned.
#include <climits>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "tests/support/map_generator.h"
#include "tests/support/scanned_matches_check.h"

namespace {

using namespace gridmint;

// A map whose middle byte (where two threads part) is `at`: `before` ends
// just before it.
std::string AroundTheMiddle(const std::string& before, const std::string& after) {
    std::string map = before + after;
    const size_t pad = after.size() > before.size() ? after.size() - before.size() : 0;
    map.insert(0, pad, ' ');
    map.append(before.size() + pad - after.size(), ' ');
    return map;
}

TEST(ScannedMatches, SameAsEveryPositionInTurn) {
    const std::string poi = "[POI]\r\nType=0x1\r\nData0=(45.25,7.25)\r\n[END]\r\n";
    std::vector<std::pair<std::string, std::string>> maps = {
        {"empty", ""},
        {"shorter than a block", "[POI]Data0=(1,2)"},
        {"only zero bytes", std::string(100, '\0')},
        {"zero bytes across the middle", AroundTheMiddle(poi + std::string(7, '\0'), std::string(9, '\0') + poi)},
        {"a key's '=' and '(' on either side", AroundTheMiddle(poi + "[POI]\r\nData0=", "(45.3,7.3)\r\n[END]\r\n")},
        {"\"[PO\" across the middle", AroundTheMiddle(poi + "[P", "OI]\r\nData0=(45.3,7.3)\r\n[END]\r\n")},
        {"\"END]\" across the middle", AroundTheMiddle(poi + "[POI]\r\nData0=(45.3,7.3)\r\n[EN", "D]\r\n")},
        {"a polyline read on over the middle",
         AroundTheMiddle(poi + "[POLYLINE]\r\nType=0x1\r\nData0=(45.1,7.1),(45.2,7.2)", ",(46.5,8.5)\r\n[END]\r\n")},
        {"patterns at the very ends", "D0a0=(1,2)[END]" + poi + "[PO"},
        {"sections opening the text and a line", "[IMG ID]\r\n[END-IMG ID]\n[Countries] [X]\r\n[P\n[E\n[EN" + poi},
        {"a section just behind the middle's line feed", AroundTheMiddle(poi + "\n", "[Countries]\r\n" + poi)},
    };
    for (uint64_t seed = 1; seed <= 2; ++seed) {
        maps.emplace_back("realistic", support::GenerateRealisticMap(seed, 50'000));
    }
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        maps.emplace_back("adversarial " + std::to_string(seed), support::GenerateAdversarialMap(seed, 4'000));
    }
    for (const auto& shape : support::AwkwardShapes()) {
        maps.emplace_back(shape.name, support::GenerateAwkwardMap(shape.shape, 1, 40'000));
    }
    for (const auto& [name, map] : maps) {
        for (const int32_t threshold : {0, INT32_MAX}) {
            EXPECT_EQ(support::ScannedMatchesDifference(map.data(), map.size(), threshold), "")
                << name << (threshold == 0 ? ", two threads" : ", one thread");
        }
    }
}

// Steps that scan one text and build another, or build twice, with either
// search; the fast search must give what the plain one gives.
struct StepsResult {
    std::string output;
    std::string textLeft;
    std::vector<std::string> outcomes;
    bool keptAfter;
};

StepsResult Steps(ObjectSearch search, const std::function<void()>& steps) {
    struct Recorder : BuildListener {
        std::vector<std::string> outcomes;
        void OnObject(const ObjectOutcome& o) override {
            outcomes.push_back(std::to_string(o.position) + (o.written ? " written" : " left out"));
        }
    } recorder;
    ResetWorkspace();
    objectSearch = search;
    parallelFromBytes = 0;
    {
        const BuildSubscription subscription(recorder);
        steps();
    }
    StepsResult result{
        std::string(reinterpret_cast<const char*>(indexedMap), static_cast<size_t>(outputLength) + kTrailingBytes),
        std::string(reinterpret_cast<const char*>(mapText), static_cast<size_t>(mapTextLength)), recorder.outcomes,
        fastSearchIndex.scanned.kept};
    ResetWorkspace();
    return result;
}

// Points of interest around latitude and longitude 0: a pair read from text
// cut to zeros lies in its grid too, so matches kept from before a cut would
// find objects there.
std::string AroundZero(const char* name, int count, int step) {
    std::string map = std::string("Name=") + name + "\r\n";
    for (int i = 0; i < count; ++i) {
        const int v = (i * step) % 50;
        map += "[POI]\r\nType=0x1\r\nLabel=P" + std::to_string(i) + "\r\nData0=(" +
               std::to_string(-0.25 + v / 100.0) + "," + std::to_string(0.25 - v / 100.0) + ")\r\n[END]\r\n";
    }
    return map;
}

TEST(ScannedMatches, NeverServeAnotherText) {
    const std::string first = AroundZero("A", 60, 7);
    std::string second = AroundZero("Bee", 80, 11); // its objects two bytes further on
    second.resize(first.size()); // the same length: only the load tells them apart
    const auto load = [](const std::string& map) {
        LoadMapBytes(map.data(), static_cast<int64_t>(map.size()), "map");
    };
    struct Case {
        const char* name;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"a text loaded between the scan and the build",
         [&] {
             load(first);
             ScanNameAndBounds();
             load(second);
             BuildIndexedMap();
         }},
        {"a second build of the text the first one cut",
         [&] {
             load(first);
             ScanNameAndBounds();
             BuildIndexedMap();
             BuildIndexedMap();
         }},
        {"a build with the plain search, then one with the fast search",
         [&] {
             load(first);
             ScanNameAndBounds();
             const ObjectSearch search = objectSearch;
             objectSearch = ObjectSearch::kPlain;
             BuildIndexedMap();
             objectSearch = search;
             BuildIndexedMap();
         }},
        {"a conversion stopped before its build, then a build",
         [&] {
             ConversionOptions options;
             options.search = objectSearch;
             options.parallelFromBytes = 0;
             options.beforeBuild = [](const ScannedMap&) { return false; };
             Convert(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(first.data()), first.size()),
                     "map", options);
             BuildIndexedMap();
         }},
    };
    for (const Case& c : cases) {
        const StepsResult plain = Steps(ObjectSearch::kPlain, c.steps);
        const StepsResult fast = Steps(ObjectSearch::kFast, c.steps);
        EXPECT_TRUE(plain.output == fast.output) << c.name;
        EXPECT_TRUE(plain.textLeft == fast.textLeft) << c.name;
        EXPECT_EQ(plain.outcomes, fast.outcomes) << c.name;
        EXPECT_FALSE(fast.keptAfter) << c.name << ": matches kept after the build";
    }
    // What a stopped conversion's scan kept goes with it.
    ConversionOptions options;
    options.asFreshProgram = true;
    options.beforeBuild = [](const ScannedMap&) { return false; };
    Convert(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(first.data()), first.size()), "map",
            options);
    EXPECT_FALSE(fastSearchIndex.scanned.kept);
    EXPECT_TRUE(fastSearchIndex.scanned.halves[0].objects.empty());
    ResetWorkspace();
}

} // namespace
