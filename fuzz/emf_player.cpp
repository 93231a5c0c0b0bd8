// libFuzzer target: any bytes played as an enhanced metafile must give an image or a null
// image, never a crash, a hang or a sanitizer report. The header check is skipped for most
// inputs so that the fuzzer spends its time in the record player.
#include "MetafileFuzz.h"
#include "media/EmfPlayer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks whether the bytes are played as they are or behind a valid header
    // of a small picture, so that mutated records are reached without rediscovering the header.
    if (size < 1)
        return 0;
    const bool asIs = (data[0] & 1) != 0;
    std::vector<std::uint8_t> bytes;
    if (asIs) {
        bytes.assign(data + 1, data + size);
    } else {
        static const std::uint8_t header[88] = {
            1, 0, 0, 0, 88, 0, 0, 0,             // EMR_HEADER, size 88
            0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 99, 0, 0, 0,      // bounds
            0, 0, 0, 0, 0, 0, 0, 0, 0x56, 0x0A, 0, 0, 0x56, 0x0A, 0, 0, // frame: 26.46 mm
            0x20, 0x45, 0x4D, 0x46, 0, 0, 1, 0, // " EMF", version
            0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, // bytes, records, handles 16
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0x80, 0x07, 0, 0, 0x38, 0x04, 0, 0, 0xFC, 0x01, 0, 0, 0x1E, 0x01, 0, 0, // device, mm
        };
        bytes.assign(header, header + sizeof header);
        bytes.insert(bytes.end(), data + 1, data + size);
    }
    playAndTouchCorners([&](nolvar::media::MetafileStats& stats) {
        return nolvar::media::renderEmf(bytes.data(), bytes.size(), stats);
    });
    return 0;
}
