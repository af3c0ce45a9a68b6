// SPDX-License-Identifier: MIT
// Writes the realistic generated map the benchmarks use, of about SIZE bytes,
// to PATH: for pictures and trials outside the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/map_generator.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atoll(argv[2]) <= 0) {
        std::fprintf(stderr, "Usage: write_map PATH SIZE\n");
        return 2;
    }
    const std::string text =
        gridmint::support::GenerateRealisticMap(20261216, static_cast<size_t>(std::atoll(argv[2])));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_map: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
