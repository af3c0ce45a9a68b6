// SPDX-License-Identifier: MIT
// The folder a split writes its tiles into holds one consistent set: the
// tiles its tiles.txt lists, made by one run. A run builds its new set in a
// temporary folder inside it and then, under a journal, moves the new files
// in and removes the earlier run's files that the new list lacks; a run that
// was killed in the middle is rolled forward by the next one, and a run that
// failed or was stopped before leaves the earlier set as it was. A lock on
// the folder keeps two splits from writing into it at once. Files that no
// split of the folder made, and the map being split, are never written over
// (the former unless asked).
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/exceptions.h"

namespace gridmint::cli {

// A file the split will not write over, or a folder another split holds.
class ESplitRefusedError : public Exception {
    using Exception::Exception;
};

class SplitFolder {
public:
    static constexpr const char* kListName = "tiles.txt";

    // Makes the folder if missing and locks it. Raises EFCreateError when it
    // cannot be made, ESplitRefusedError when another split holds it.
    explicit SplitFolder(const std::string& folder);
    ~SplitFolder();
    SplitFolder(const SplitFolder&) = delete;
    SplitFolder& operator=(const SplitFolder&) = delete;

    // Finishes the commit of a run that was killed while it committed, and
    // removes the temporary folders of runs killed before, but never one
    // that holds `map`; returns what it did, one sentence each.
    std::vector<std::string> Recover(const std::string& map);

    // Reads the folder's tiles.txt, the record of the files an earlier run
    // made. A tiles.txt that is not a tile list raises ESplitRefusedError unless
    // `overwrite`.
    void ReadRecord(bool overwrite);

    // Raises ESplitRefusedError for the first of `names` that must not be
    // written: the map itself (under any name), something other than a
    // file, or, unless `overwrite`, a file no earlier run of this folder made.
    void CheckWritable(const std::vector<std::string>& names, const std::string& map, bool overwrite) const;

    // Moves `names` from `staging` (a folder inside this one) into the
    // folder and removes the files of the earlier record that are not among
    // them (never the map). Once the journal is written the move is promised
    // (`promised` is called then: the staging folder must stay): a run killed
    // after it is completed by the next one's Recover.
    void Commit(const std::string& staging, const std::vector<std::string>& names, const std::string& map,
                const std::function<void()>& promised);

    const std::string& path() const { return folder_; }

private:
    std::string In(const std::string& name) const;
    void RollForward(const std::string& journalText, const std::string& map);

    std::string folder_;
    int lock_ = -1;
    std::unordered_set<std::string> made_;
};

// The whole of a small text file (a tile list); a FIFO or a device is refused
// at once. Raises EFOpenError naming the file.
std::string ReadListFile(const std::string& path);

} // namespace gridmint::cli
