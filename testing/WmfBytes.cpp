#include "testing/WmfBytes.h"

#include <initializer_list>

namespace nolvar::test {

Bytes wmfRectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::int16_t extent)
{
    ByteWriter w;
    w.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(extent).i16(extent).u16(1440).u32(0).u16(0);
    w.u16(1).u16(9).u16(0x0300).u32(0).u16(2).u32(0).u16(0);
    const auto record = [&w](std::uint16_t function, std::initializer_list<std::int32_t> params) {
        w.u32(static_cast<std::uint32_t>(3 + params.size())).u16(function);
        for (std::int32_t p : params) w.i16(p);
    };
    record(0x02FC, {0, 0x00FF, 0, 0}); // a red solid brush
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0}); // the null pen
    record(0x012D, {1});
    record(0x041B, {bottom, right, top, left});
    record(0, {});
    return w.bytes;
}

} // namespace nolvar::test
