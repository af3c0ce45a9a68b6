// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint {

// Whether both paths exist and name one file (the same device and inode), also
// through another name, a hard link or a symbolic link. Writing to one of them
// would overwrite the other.
bool SameFile(const std::string& first, const std::string& second);

} // namespace gridmint
