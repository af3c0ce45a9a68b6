// SPDX-License-Identifier: MIT
// The reader on arbitrary bytes: it must never read outside the file, and
// whatever it accepts must be laid out as it says: cells and records in
// increasing order inside the content, the counts matching what it reported.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "reader/indexed_map_reader.h"

namespace {

class OrderCheck : public gridmint::reader::IndexedMapVisitor {
public:
    void OnCell(int64_t rank, int64_t offset, int64_t /*next*/) override {
        Expect(rank == cells && offset > last);
        last = offset;
        ++cells;
    }
    void OnRecord(int64_t offset, std::string_view text, const std::vector<gridmint::reader::Pair>& pairs) override {
        Expect(offset > last && !pairs.empty() && text.size() >= 4 && text.substr(0, 3) == "[PO");
        last = offset;
        ++records;
        pairCount += static_cast<int64_t>(pairs.size());
    }
    static void Expect(bool holds) {
        if (!holds) {
            std::fprintf(stderr, "the reader reported pieces out of order\n");
            std::abort();
        }
    }
    int64_t last = -1;
    int64_t cells = 0;
    int64_t records = 0;
    int64_t pairCount = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OrderCheck check;
    const auto result = gridmint::reader::ReadIndexedMap(std::span<const unsigned char>(data, size), &check);
    if (result.valid) {
        OrderCheck::Expect(check.cells == result.summary.cells && check.records == result.summary.records &&
                           check.pairCount == result.summary.pairs &&
                           result.summary.contentLength + 12 == static_cast<int64_t>(size) &&
                           check.last < result.summary.contentLength);
    } else {
        OrderCheck::Expect(result.fault.offset >= 0 && result.fault.offset <= static_cast<int64_t>(size) &&
                           !result.fault.message.empty());
    }
    return 0;
}
