// SPDX-License-Identifier: MIT
#include "cli/processes/split_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "cli/output/terminal_text.h"
#include "platform/same_file.h"
#include "platform/whole_file.h"
#include "reader/indexed_map_reader.h"
#include "split/tile_plan.h"

namespace gridmint::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournal = ".gridmint-split.journal";
// A tile list or a journal is read whole; as long as the largest indexed map
// is far more than a split of thousands of tiles writes.
constexpr int64_t kLongestList = reader::kMaxFileSize;
constexpr const char* kJournalFirstLine = "gridmint split journal";
// TemporaryFolder names the folders of a run so.
constexpr const char* kStagingPrefix = ".gridmint-split-";

// A name the journal may carry: one file right inside the folder.
bool IsPlainName(const std::string& name) {
    // RollForward joins these names to the folder and then renames or unlinks the result, so a
    // slash or ".." would let a journal reach files outside the folder. An empty name would stand
    // for the folder itself, and a zero byte would cut the path short in the system calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void SyncFolder(const std::string& folder) {
    // Renames and unlinks become durable through a sync of the directory, not of the files. A
    // failure here is passed over without a report.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void WriteDurably(const std::string& path, const std::string& text) {
    // With O_NOFOLLOW the open fails on a symbolic link of this name instead of truncating the
    // file it points to.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw EFCreateError("Cannot create file " + path, std::strerror(errno), errno);
    }
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only a part: if 60 of 100 bytes go out, done becomes 60 and the next
        // call sends the remaining 40.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Kept before close and unlink, which may change errno.
            const int error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            throw EStreamError("Cannot write file " + path, std::strerror(error), error);
        }
        done += static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !synced) {
        ::unlink(path.c_str());
        throw EStreamError("Cannot write file " + path, std::strerror(error), error);
    }
}

// Whether `map` lies in `folder` or below it, under whatever names either
// is reached: a folder that holds the map is never removed.
bool HoldsMap(const std::string& folder, const std::string& map) {
    std::error_code error;
    // Links are resolved first, so the walk below goes up through the real parents of the map.
    fs::path at = fs::weakly_canonical(fs::absolute(map, error), error);
    if (error) {
        return false;
    }
    for (at = at.parent_path(); !at.empty(); at = at.parent_path()) {
        if (SameFile(at.string(), folder)) {
            return true;
        }
        // The parent of the root is the root itself: without this stop the walk would not end.
        if (at == at.root_path()) {
            break;
        }
    }
    return false;
}

} // namespace

std::string ReadListFile(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadWholeFile(path, kLongestList, "the longest list a split reads");
    return std::string(bytes.begin(), bytes.end());
}

SplitFolder::SplitFolder(const std::string& folder) : folder_(folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        throw EFCreateError("Cannot create folder " + folder,
                            error ? error.message() : "a file of that name is in the way");
    }
    // The lock is taken on the folder itself, so no lock file appears among the tiles. O_CLOEXEC
    // keeps a program started by exec from inheriting the descriptor and holding the lock on.
    lock_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0) {
        throw EFCreateError("Cannot open folder " + folder, std::strerror(errno), errno);
    }
    // The lock goes with the descriptor, however the process ends.
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        // The reason is saved before close can change it. The descriptor is closed by hand because
        // a destructor does not run when its constructor throws.
        const int reason = errno;
        ::close(lock_);
        lock_ = -1;
        if (reason == EWOULDBLOCK) {
            throw ESplitRefusedError("Cannot split into folder " + folder + ": another split is writing into it");
        }
        throw EFCreateError("Cannot lock folder " + folder, std::strerror(reason), reason);
    }
}

SplitFolder::~SplitFolder() {
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

// Joining an absolute name would drop folder_ from the result, so names read from a journal pass
// IsPlainName first.
std::string SplitFolder::In(const std::string& name) const { return (fs::path(folder_) / name).string(); }

std::vector<std::string> SplitFolder::Recover(const std::string& map) {
    std::vector<std::string> said;
    std::error_code error;
    ::unlink(In(std::string(kJournal) + ".new").c_str());
    // This comes before the clearing below: the staging folder the journal names may still hold
    // files to be moved in, and it carries the prefix that the loop removes.
    if (fs::exists(In(kJournal), error)) {
        RollForward(ReadListFile(In(kJournal)), map);
        said.push_back("gridmint: " + folder_ +
                       ": finished replacing the tiles of a split that was stopped while it replaced them");
    }
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // is_directory follows links, so a link to a directory has to be ruled out separately. The
        // journal's own name has a dot where the prefix ends in a hyphen and does not match.
        if (!name.starts_with(kStagingPrefix) || !entry.is_directory(error) || entry.is_symlink(error)) {
            continue;
        }
        if (HoldsMap(entry.path().string(), map)) {
            said.push_back("gridmint: " + entry.path().string() +
                           ": kept this folder, named like a split's temporary folder, as it holds the map");
            continue;
        }
        fs::remove_all(entry.path(), error);
        ++removed;
    }
    if (removed > 0) {
        said.push_back("gridmint: " + folder_ + ": removed " +
                       Plural(removed, "temporary folder", "temporary folders") +
                       " left by a split that was stopped (" + kStagingPrefix + "...)");
    }
    return said;
}

void SplitFolder::ReadRecord(bool overwrite) {
    made_.clear();
    const std::string list = In(kListName);
    struct stat info {};
    // Without a list made_ stays empty, so CheckWritable refuses each name that already exists
    // unless overwrite is given.
    if (::lstat(list.c_str(), &info) != 0) {
        return;
    }
    try {
        if (!S_ISREG(info.st_mode)) {
            throw EFOpenError("Cannot open file " + list + ": it is not a regular file");
        }
        // A tile named "a" with keptMap set adds "a.mpi" and "a.mp"; without it only "a.mpi" is
        // added.
        for (const split::ListedTile& tile : split::ReadTileList(ReadListFile(list), list)) {
            made_.insert(tile.name + ".mpi");
            if (tile.keptMap) {
                made_.insert(tile.name + ".mp");
            }
        }
        made_.insert(kListName);
    } catch (const Exception& failure) {
        if (!overwrite) {
            throw ESplitRefusedError(list + " is not a tile list a split wrote (" + failure.FullMessage() +
                                     "); give --overwrite to replace it");
        }
        // With no usable record, Commit finds nothing in made_ to remove: old files are then
        // replaced only where a new one has the same name.
        made_.clear();
    }
}

void SplitFolder::CheckWritable(const std::vector<std::string>& names, const std::string& map,
                                bool overwrite) const {
    for (const std::string& name : names) {
        const std::string path = In(name);
        struct stat info {};
        // lstat looks at a link itself, so even a link that points nowhere counts as being in the
        // way.
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (SameFile(path, map)) {
            throw ESplitRefusedError("Cannot write file " + path + ": it is the map being split");
        }
        if (!S_ISREG(info.st_mode)) {
            throw ESplitRefusedError("Cannot write file " + path + ": something that is not a file is in the way");
        }
        if (!overwrite && made_.count(name) == 0) {
            throw ESplitRefusedError("Cannot write file " + path + ": it exists and no split into " + folder_ +
                                     " made it (" + In(kListName) + " does not list it); give --overwrite to "
                                     "replace it");
        }
    }
}

void SplitFolder::Commit(const std::string& staging, const std::vector<std::string>& names,
                         const std::string& map, const std::function<void()>& promised) {
    // With names a.mpi and tiles.txt and an earlier record of a.mpi, b.mpi and tiles.txt, the
    // lines after the first are "staging", "move a.mpi", "move tiles.txt" and "remove b.mpi", with
    // a tab between word and name. Only the last part of the staging path is stored, so that
    // folder must lie directly in this one and its path must not end in a slash.
    std::string journal = std::string(kJournalFirstLine) + "\nstaging\t" + fs::path(staging).filename().string() + "\n";
    std::unordered_set<std::string> kept(names.begin(), names.end());
    // The list goes last: while it is old, the old files it names are still there.
    for (const std::string& name : names) {
        if (name != kListName) {
            journal += "move\t" + name + "\n";
        }
    }
    if (kept.count(kListName) != 0) {
        journal += std::string("move\t") + kListName + "\n";
    }
    for (const std::string& name : made_) {
        if (kept.count(name) == 0 && !SameFile(In(name), map)) {
            journal += "remove\t" + name + "\n";
        }
    }
    // The text is written under a second name and renamed when complete, so a journal found under
    // kJournal is never half written. Recover deletes a leftover ".new", which promised nothing.
    const std::string fresh = In(std::string(kJournal) + ".new");
    WriteDurably(fresh, journal);
    if (::rename(fresh.c_str(), In(kJournal).c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        throw EFCreateError("Cannot create file " + In(kJournal), std::strerror(error), error);
    }
    // Called before RollForward, which may throw: by then the caller must already know to leave
    // the staging folder alone.
    promised();
    SyncFolder(folder_);
    RollForward(journal, map);
}

void SplitFolder::RollForward(const std::string& journalText, const std::string& map) {
    std::istringstream lines(journalText);
    std::string line;
    std::string staging;
    std::vector<std::pair<std::string, std::string>> steps;
    const std::string journal = In(kJournal);
    if (!std::getline(lines, line) || line != kJournalFirstLine) {
        throw ESplitRefusedError(journal + " is not a journal a split wrote; remove it to split into " + folder_);
    }
    // The whole journal is checked before the first step is carried out, so a bad line near the
    // end changes nothing in the folder.
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        const std::string what = line.substr(0, tab);
        const std::string name = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (!IsPlainName(name) || (what != "staging" && what != "move" && what != "remove")) {
            throw ESplitRefusedError(journal + " is not a journal a split wrote; remove it to split into " + folder_);
        }
        if (what == "staging") {
            staging = In(name);
        } else {
            steps.emplace_back(what, name);
        }
    }
    for (const auto& [what, name] : steps) {
        const std::string target = In(name);
        // The journal of a run stopped long ago may name the map this run
        // splits: it is neither written over nor removed.
        if (SameFile(target, map)) {
            if (what == "move") {
                // Throwing here leaves the journal and the staging folder in place, so a later run
                // on another map can still finish the moves.
                throw ESplitRefusedError("Cannot finish the split stopped while it replaced the tiles in " + folder_ +
                                         ": it would write over " + target + ", the map being split");
            }
            continue;
        }
        if (what == "move") {
            const std::string from = (fs::path(staging) / name).string();
            // A file already moved by the run that wrote the journal is gone
            // from the staging folder.
            if (!staging.empty() && ::rename(from.c_str(), target.c_str()) != 0 && errno != ENOENT) {
                throw EFCreateError("Cannot create file " + target, std::strerror(errno), errno);
            }
        } else if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
            throw EFCreateError("Cannot remove file " + target, std::strerror(errno), errno);
        }
    }
    std::error_code ignored;
    if (!staging.empty() && !HoldsMap(staging, map)) {
        fs::remove_all(staging, ignored);
    }
    // The journal goes last, after the sync: a run stopped earlier leaves it behind, and the next
    // one repeats the steps, passing over those already done because ENOENT is accepted.
    SyncFolder(folder_);
    ::unlink(journal.c_str());
}

} // namespace gridmint::cli
