// Well-formed ZIP archives for tests, written by the program's own ZipWriter. Archives that
// must lie (bombs, bad headers) are built byte by byte with ByteWriter instead.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/ZipWriter.h"
#include "testing/ByteWriter.h"

namespace nolvar::test {

class ZipBuilder {
public:
    // `level` 0 stores, 1..9 deflates.
    ZipBuilder& text(std::string_view name, std::string_view text, int level = 6);
    ZipBuilder& bytes(std::string_view name, const Bytes& bytes, int level = 0);
    // The archive; fails the current test (and returns nothing) when it cannot be written.
    Bytes finish();
    std::string finishText();

private:
    io::ZipWriter writer_;
};

// A Word document whose body (the children of w:body, the "w" prefix bound) is `body`, packed
// as tightly as zlib allows: for inputs whose size on disk must stay small.
std::string wordDocument(const std::string& body);

// `archive` with the central record of `name` pointed at the local header of `sharedWith`: two
// names over one stored stream, the shape of a ZIP bomb. The two entries should be stored with
// the same sizes. Fails the current test when either record is missing.
Bytes sharingData(Bytes archive, std::string_view name, std::string_view sharedWith);

// An archive of text entries, in the order given, deflated.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace nolvar::test
