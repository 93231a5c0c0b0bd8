// libFuzzer target: any bytes played as a Windows metafile must give an image or a null image,
// never a crash, a hang or a sanitizer report.
#include "MetafileFuzz.h"
#include "media/WmfPlayer.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks whether the bytes are played as they are or behind valid headers
    // (placeable, 1440 units an inch over a one-inch square), so that mutated records are
    // reached without rediscovering the headers.
    if (size < 1)
        return 0;
    const bool asIs = (data[0] & 1) != 0;
    std::vector<std::uint8_t> bytes;
    if (asIs) {
        bytes.assign(data + 1, data + size);
    } else {
        static const std::uint8_t headers[40] = {
            0xD7, 0xCD, 0xC6, 0x9A, 0, 0,           // placeable key, handle
            0, 0, 0, 0, 0xA0, 0x05, 0xA0, 0x05,     // box 0, 0, 1440, 1440
            0xA0, 0x05, 0, 0, 0, 0, 0, 0,           // 1440 an inch, reserved, checksum
            1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 16, 0,    // META_HEADER: type, size, version, objects 16
            0, 0, 0, 0, 0, 0,
        };
        bytes.assign(headers, headers + sizeof headers);
        bytes.insert(bytes.end(), data + 1, data + size);
    }
    playAndTouchCorners([&](nolvar::media::MetafileStats& stats) {
        return nolvar::media::renderWmf(bytes.data(), bytes.size(), stats);
    });
    return 0;
}
