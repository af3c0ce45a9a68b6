# SPDX-License-Identifier: MIT
# Writes OUTPUT, a C++ file defining kDefaultStyleText as the bytes of INPUT.
file(READ ${INPUT} text HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${text}")
file(WRITE ${OUTPUT}
  "// Made from default-style.toml by embed_style.cmake; do not edit.\n"
  "namespace gridmint::import {\n"
  "static const char kBytes[] = {${bytes} '\\0'};\n"
  "extern const char* const kDefaultStyleText;\n"
  "const char* const kDefaultStyleText = kBytes;\n"
  "}\n")
