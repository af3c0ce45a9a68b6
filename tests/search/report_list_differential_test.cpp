// SPDX-License-Identifier: MIT
// The fast search announces objects alike together (a cut's objects without
// pairs of their own, objects left in the text that read the same keys), and
// the report joins them as one entry; the plain search announces each in turn. The report's counts and list must not tell the two
// apart, on generated maps and on runs that cross lines and pass the number
// the fast search holds back at once. A report of counts alone (what a
// conversion without a list asks for) is held to the same, with fewer details
// the fast search joins more objects.
#include <cstdint>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "report/conversion_report.h"
#include "tests/support/map_generator.h"

namespace {

struct ReportOf {
    std::string summary;
    std::string list;
    std::string countsAlone; // the summary of a report of counts alone
};

std::string SummaryOf(const std::string& map, gridmint::ObjectSearch search, gridmint::report::ReportDetail detail,
                      std::string* list) {
    gridmint::report::ConversionReport report(detail);
    gridmint::ConversionOptions options;
    options.search = search;
    options.asFreshProgram = true;
    options.listeners.push_back(&report);
    try {
        gridmint::Convert(std::span(reinterpret_cast<const unsigned char*>(map.data()), map.size()), "generated map",
                          options);
    } catch (const gridmint::EOutputOverflowError&) {
        return "overflow";
    }
    report.Finish();
    if (list != nullptr) {
        *list = report.List("m.mp");
    }
    return report.SummaryLine();
}

ReportOf ConvertWithReport(const std::string& map, gridmint::ObjectSearch search) {
    ReportOf report;
    report.summary = SummaryOf(map, search, gridmint::report::ReportDetail::kEachObject, &report.list);
    report.countsAlone = SummaryOf(map, search, gridmint::report::ReportDetail::kCounts, nullptr);
    return report;
}

void ExpectSameReport(const std::string& map, const std::string& label) {
    const ReportOf plain = ConvertWithReport(map, gridmint::ObjectSearch::kPlain);
    const ReportOf fast = ConvertWithReport(map, gridmint::ObjectSearch::kFast);
    EXPECT_EQ(plain.summary, fast.summary) << label;
    EXPECT_EQ(plain.list, fast.list) << label;
    EXPECT_EQ(plain.countsAlone, fast.countsAlone) << label;
    EXPECT_EQ(fast.summary, fast.countsAlone) << label;
}

TEST(ReportListDifferential, AwkwardShapes) {
    for (const auto& shape : gridmint::support::AwkwardShapes()) {
        // The plain search passes over the map once per cell.
        if (shape.shape == gridmint::support::AwkwardShape::kMillionCells) {
            continue;
        }
        ExpectSameReport(gridmint::support::GenerateAwkwardMap(shape.shape, 3, 30'000), shape.name);
    }
}

TEST(ReportListDifferential, RealisticAndAdversarialMaps) {
    for (const uint64_t seed : {1, 2}) {
        ExpectSameReport(gridmint::support::GenerateRealisticMap(seed, 40'000), "realistic");
        ExpectSameReport(gridmint::support::GenerateAdversarialMap(seed, 40'000), "adversarial");
    }
}

TEST(ReportListDifferential, RunsOfObjectsAlike) {
    const auto openings = [](int count, const std::string& between) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "[PO" + between;
        }
        return text;
    };
    const std::string longLine(700, 'x');
    const std::string maps[] = {
        // Labels behind an object's own key, longer than the run held back
        // at once and exactly as long: the cut takes them all along.
        "Name=T\r\n[POI]\r\nData0=(45.2,7.2)\r\nLabel=" + openings(600, "") + "\r\n[END]\r\n",
        "Name=T\r\n[POI]\r\nData0=(45.2,7.2)\r\nLabel=" + openings(256, "") + "\r\n[END]\r\n",
        // Runs that cross lines, short and long, inside one cut.
        "Name=T\r\n[POI]\r\nData0=(45.25,7.25)\r\nLabel=" + openings(40, "\r\n") +
            openings(30, longLine + "\n") + "\r\n[END]\r\n",
        // Objects taken into the cut of one without a key, the last with
        // the key of its own that placed the cut.
        "Name=T\r\n[POI]\r\nLabel=" + openings(50, "\n") + "\r\nData0=(45.2,7.2)\r\n[END]\r\n",
        // Runs broken by objects with keys of their own.
        "Name=T\r\n[POI]\r\nData0=(45.3,7.3)\r\n" + openings(20, "") + "\r\n[POI]\r\nData0=(45.3,7.3)\r\n" +
            openings(300, " ") + "\r\n[POI]\r\nData0=(45.31,7.31)\r\n" + openings(5, "\n") + "[END]\r\n",
        // No line feed at all.
        "Name=T\r[POI]\rData0=(45.2,7.2)\rLabel=" + openings(500, "") + "\r[END]\r",
        // Objects left in the text before one key with no end behind it, on
        // one line and on many, and with no key at all.
        "Name=T\r\n" + openings(600, "") + "\r\nData0=(45.2,7.2)\r\n" + openings(300, "\n") +
            "Data0=(45.3,7.3)\r\n" + openings(300, longLine) + "\r\n",
    };
    for (const std::string& map : maps) {
        ExpectSameReport(map, map.substr(0, 60));
    }
}

} // namespace
