// libFuzzer target: any bytes given to the JSON parser must give a value or an error, never a
// crash, a hang or a sanitizer report. A parsed value must also write out as JSON that parses
// again and writes out the same (NaN and the infinities already came back as null).
#include "core/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using nolvar::core::Json;
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const auto parsed = Json::parse(text);
        if (!parsed.ok()) {
            if (parsed.error().rfind("Invalid JSON at line ", 0) != 0) std::abort();
            return 0;
        }
        for (const int indent : {-1, 2}) {
            const std::string written = parsed.value().dump(indent);
            const auto again = Json::parse(written);
            if (!again.ok() || again.value().dump(indent) != written) std::abort();
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a parser fault.
    }
    return 0;
}
