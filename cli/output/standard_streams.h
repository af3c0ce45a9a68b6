// SPDX-License-Identifier: MIT
// Files named on the command line that are not plain files: "-" for standard
// input or output, /dev/stdin, /dev/null, a pipe. Every command takes them
// through here, so "-" means the same wherever it is allowed and is refused
// in the same words where it is not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridmint::cli {

// The name that stands for standard input or standard output.
inline constexpr const char* kStandardStream = "-";

bool IsStandardStream(const std::string& path);

// How a file is named in messages: "-" is "standard input" or "standard
// output".
std::string InputName(const std::string& path);
std::string OutputName(const std::string& path);

// Raises EUsageError when one of `paths` is "-", for a command that reads only
// named files (`what` says which argument, "a map").
void RefuseStandardStream(const std::vector<std::string>& paths, const std::string& what);

// Whether `path` is "-", or standard input by another name (/dev/stdin) that
// is not a regular file: such an input is read to its end rather than
// measured first.
bool ReadAsStream(const std::string& path);

// Reads all of standard input ("-") or the file `path`, at most `limit`
// bytes; `tooLarge` is set when there was more. Raises EFOpenError or
// EStreamError naming the input.
std::vector<unsigned char> ReadWholeStream(const std::string& path, int64_t limit, bool& tooLarge);

// Whether output to `path` goes straight into it rather than through a
// temporary file renamed over it: "-", and anything that exists and is
// neither a regular file nor a folder (/dev/null, /dev/stdout, a pipe).
bool WritesStraight(const std::string& path);

// Writes `count` bytes to standard output ("-") or into the existing special
// file `path`. Raises EFCreateError or EStreamError naming the output; a
// closed pipe ends the program quietly (see EndQuietlyOnClosedPipe).
void WriteStraight(const std::string& path, const void* bytes, int64_t count);

// When the last failed write found its reader gone (EPIPE), ends the program
// as `cat` ends: by SIGPIPE, with no message. A reader that stops early
// (`| head`) wants no more, which is no failure to report. Returns otherwise.
void EndQuietlyOnClosedPipe(int error);

// After a write to standard output failed with `error`: a closed pipe ends
// the program quietly; any other failure is noted for the end of the
// program (StandardOutputFailure).
void StandardOutputFailed(int error);

// Writes `text` to standard output and flushes it (a map's JSON object, the
// lines a batch's child printed); returns false after StandardOutputFailed.
bool WriteStandardOutput(const std::string& text);

// Why the first write to standard output failed, or 0. The C library drops
// the unwritten buffer with a failure, so a later flush succeeds and errno
// no longer tells why; the end of the program asks here.
int StandardOutputFailure();

} // namespace gridmint::cli
