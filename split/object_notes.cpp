// SPDX-License-Identifier: MIT
#include "split/object_notes.h"

#include "platform/temporary_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

namespace gridmint::split {

namespace {

// Spools fixed-size notes to a file and reads them back in the order they were added, with one
// buffer serving both directions. Append fills the buffer and writes it out when full; the first
// Rewind writes the rest and returns to the start of the file, and Next refills the same buffer
// from there. Appends must all come before the first Rewind, and a Rewind before the first Next;
// later Rewinds start the reading over.
constexpr size_t kBufferedNotes = size_t{1} << 16;

} // namespace

ObjectNotes::ObjectNotes(const std::string& folder) : folder_(folder) {
    fd_ = OpenUnnamedFile(folder);
    buffer_.reserve(kBufferedNotes);
}

ObjectNotes::~ObjectNotes() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ObjectNotes::Flush() {
    const char* bytes = reinterpret_cast<const char*>(buffer_.data());
    size_t left = buffer_.size() * sizeof(ObjectNote);
    while (left > 0) {
        const ssize_t written = ::write(fd_, bytes, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw EStreamError("Cannot write a temporary file in " + folder_ + ": " + std::strerror(errno));
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    buffer_.clear();
}

void ObjectNotes::Append(const ObjectNote& note) {
    buffer_.push_back(note);
    ++count_;
    if (buffer_.size() == kBufferedNotes) {
        Flush();
    }
}

void ObjectNotes::Rewind() {
    // Once read, the buffer holds notes read back, which are in the file already.
    if (reading_) {
        buffer_.clear();
    } else {
        Flush();
    }
    reading_ = true;
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        throw EStreamError("Cannot read a temporary file in " + folder_ + ": " + std::strerror(errno));
    }
    // The buffer is empty here, so the first Next finds readAt_ equal to its size and reads from
    // the file.
    readAt_ = 0;
}

const ObjectNote& ObjectNotes::Next() {
    if (readAt_ == buffer_.size()) {
        buffer_.resize(kBufferedNotes);
        char* bytes = reinterpret_cast<char*>(buffer_.data());
        size_t got = 0;
        const size_t want = kBufferedNotes * sizeof(ObjectNote);
        // A read may return less than asked before the end of the file, so the loop goes on until
        // the block is full or a read gives zero.
        while (got < want) {
            const ssize_t n = ::read(fd_, bytes + got, want - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw EStreamError("Cannot read a temporary file in " + folder_ + ": " + std::strerror(errno));
            }
            if (n == 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        // The last block is usually short: 3200 bytes leave 100 notes of 32 bytes.
        buffer_.resize(got / sizeof(ObjectNote));
        readAt_ = 0;
        if (buffer_.empty()) {
            throw EStreamError("A temporary file in " + folder_ + " ended early: the map changed while it was split");
        }
    }
    // The reference points into the buffer, so the call that refills it overwrites the note.
    return buffer_[readAt_++];
}

} // namespace gridmint::split
