// SPDX-License-Identifier: MIT
// What the command-line tests share: the child-process runner, the fixture
// folders and small maps built in place.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"

namespace gridmint::clitest {

using testfiles::ChildOptions;
using testfiles::ChildResult;
using testfiles::ReadFile;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;
using testfiles::WriteFile;

// tests/fixtures/NAME: small maps next to their expected .mpi files.
inline std::string EngineFixture(const std::string& name) {
    return std::string(GRIDMINT_FIXTURES_DIR) + "/" + name;
}

// tests/trust/fixtures/NAME: maps for the reader and the report.
inline std::string TrustFixture(const std::string& name) {
    return std::string(TRUST_FIXTURES_DIR) + "/" + name;
}

// Converts a fixture of tests/trust/fixtures into `folder`; returns the .mpi
// path.
inline std::string ConvertTrustFixture(const ScratchFolder& folder, const std::string& fixture) {
    const std::string output = folder / (fixture + "i");
    const ChildResult converted = RunGridmint({"convert", TrustFixture(fixture), "-o", output, "--quiet"});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    return output;
}

// tests/trust/fixtures/left_out/NAME.report, the --report of NAME.mp, with
// its lines naming the map as `map` (the report names the map as given).
inline std::string ReportOfFixture(const std::string& name, const std::string& map) {
    const std::string fixture = ReadFile(TrustFixture("left_out/" + name + ".report"));
    const std::string given = name + ".mp";
    std::string report;
    for (size_t at = 0; at < fixture.size();) {
        const size_t end = fixture.find('\n', at) + 1;
        const std::string line = fixture.substr(at, end - at);
        report += line.starts_with(given) ? map + line.substr(given.size()) : line;
        at = end;
    }
    return report;
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A point of interest at the given place, CR LF line ends.
inline std::string Poi(double latitude, double longitude) {
    return "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(" + std::to_string(latitude) + "," +
           std::to_string(longitude) + ")\r\n[END]\r\n";
}

// A map named `name` holding `objects`.
inline std::string Map(const std::string& objects, const std::string& name = "Failing") {
    return "[IMG ID]\r\nName=" + name + "\r\n[END-IMG ID]\r\n" + objects;
}

} // namespace gridmint::clitest
