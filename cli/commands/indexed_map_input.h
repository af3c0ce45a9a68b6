// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

// Reads an indexed map named on the command line whole: a file, or standard
// input for "-" (and a pipe such as /dev/stdin), at most the largest indexed
// map's bytes. On failure returns false with `error` naming the input. The
// commands that read indexed maps (dump, verify) read them so.
bool ReadIndexedMapArgument(const std::string& file, std::vector<unsigned char>& bytes, std::string& error);

} // namespace gridmint::cli
