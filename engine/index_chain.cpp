// SPDX-License-Identifier: MIT
#include "engine/index_chain.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine_errors.h"
#include "engine/grid_step.h"
#include "engine/grid_walk.h"
#include "engine/indexed_output.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"
#include "platform/file_stream.h"

namespace gridmint {

namespace {

int64_t CountRows() {
    int64_t rows = 0;
    for (float top = gridTop; top > gridBottom; top = StepDown(top)) {
        ++rows;
    }
    return rows;
}

int64_t CountColumns() {
    int64_t columns = 0;
    for (float left = gridLeft; left < gridRight; left = StepUp(left)) {
        ++columns;
    }
    return columns;
}

// The cell headers alone can outgrow indexedMap (two points of interest on
// opposite sides of the globe make millions of cells). Refusing before the walk
// keeps the loaded map whole instead of consuming it for nothing.
void RefuseGridThatCannotFit() {
    const int64_t cells = CountRows() * CountColumns();
    const auto nameLength =
        static_cast<int64_t>(strnlen(reinterpret_cast<const char*>(mapName), sizeof mapName));
    const int64_t needed = 9 + nameLength + cells * kCellHeaderSize + kTrailingBytes;
    if (needed > kIndexedMapSize) {
        char extent[160];
        std::snprintf(extent, sizeof extent,
                      "the map reaches from latitude %.5f to %.5f and from longitude %.5f to %.5f",
                      static_cast<double>(minLat), static_cast<double>(maxLat),
                      static_cast<double>(minLon), static_cast<double>(maxLon));
        throw EOutputOverflow("the indexed map does not fit in " + std::to_string(kIndexedMapSize) +
                              " bytes: " + extent + ", a grid of " + std::to_string(cells) +
                              " cells, whose headers alone take " +
                              std::to_string(cells * kCellHeaderSize) + " bytes");
    }
}

void WriteOffsetDigits(int32_t headerOffset, int32_t value) {
    static const int32_t kPlaces[8] = {10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
    for (int i = 0; i < 8; ++i) {
        const int32_t digit = value / kPlaces[i];
        value %= kPlaces[i];
        indexedMap[headerOffset + 7 + i] = static_cast<unsigned char>(digit + 48);
    }
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Saving through a symbolic link updates the file it points to, as writing to
// the link would; the link itself stays.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

} // namespace

void LinkCellHeaders() {
    int32_t nextHeaderOffset = 0;
    for (int32_t i = cellHeaderCount - 1; i >= 0; --i) {
        const int32_t headerOffset = cellHeaderOffsets[i];
        WriteOffsetDigits(headerOffset, nextHeaderOffset);
        nextHeaderOffset = headerOffset;
    }
}

void BuildIndexedMap() {
    // Floats go out least significant byte first also where no timer has
    // probed the host yet (the command line).
    ProbeByteOrder();
    outputLength = 0;
    cellHeaderCount = 0;
    recordCount = 0;
    RefuseGridThatCannotFit();
    WriteMapHeader();
    WalkGrid();
    LinkCellHeaders();
    if (indexedMapHighWater > outputLength) {
        std::memset(indexedMap + outputLength, 0,
                    static_cast<size_t>(indexedMapHighWater - outputLength));
        indexedMapHighWater = outputLength;
    }
}

void SaveIndexedMap(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path, "it is a folder");
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path, "it is not a regular file");
    }

    // The new bytes go to a fresh name beside the target, created exclusively
    // (never through an existing name or link), and replace the target only
    // once they are all written.
    const std::string folder = FolderOf(target);
    const std::string base = BaseNameOf(target);
    std::string temporary;
    std::unique_ptr<TFileStream> stream;
    static unsigned counter = 0;
    for (int attempt = 0; !stream; ++attempt) {
        temporary = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
                    std::to_string(++counter) + "." + std::to_string(std::time(nullptr)) + ".tmp";
        try {
            stream = std::make_unique<TFileStream>(temporary, fmCreateExclusive);
        } catch (const EFCreateError& error) {
            if (error.errorCode() == EEXIST && attempt < 100) {
                continue;
            }
            throw EFCreateError("Cannot create file " + path, error.detail(), error.errorCode());
        }
    }
    try {
        if (exists) {
            ::chmod(temporary.c_str(), existing.st_mode & 07777);
        }
        stream->Seek(0, soBeginning);
        stream->Write(indexedMap, int64_t{outputLength} + kTrailingBytes);
        stream->Close();
    } catch (const Exception& error) {
        stream.reset();
        ::unlink(temporary.c_str());
        throw EStreamError("Cannot write file " + path, error.detail(), error.errorCode());
    }
    stream.reset();
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError("Cannot create file " + path, std::strerror(reason));
    }
}

} // namespace gridmint
