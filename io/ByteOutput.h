// ByteOutput: where a writer puts a file's bytes as it makes them, so that the file need not
// exist whole in memory. Bytes go on at the end, in order; a format whose early fields are
// known only once what follows them is written (a ZIP entry's checksum and sizes, ahead of its
// data) writes those fields again in place. The atomic write hands its temporary file to a
// producer as one (AtomicWrite.h); ZipWriter keeps an archive in memory as another.
#pragma once

#include <cstdint>
#include <string_view>

namespace nolvar::io {

class ByteOutput {
public:
    virtual ~ByteOutput() = default;

    // Puts `bytes` after those written so far.
    virtual void write(std::string_view bytes) = 0;
    // Puts `bytes` over those already written from `offset` on; the range lies within them.
    virtual void rewrite(std::uint64_t offset, std::string_view bytes) = 0;
};

} // namespace nolvar::io
