// The tests' view of a measurer's private caches, to prove their caps and what fills them.
#pragma once

#include "fonts/JuceMeasurer.h"
#include "fonts/Shaping.h"

namespace nolvar::fonts {

struct MeasurerCacheProbe {
    static MeasureCaches& of(JuceMeasurer& measurer) { return *measurer.caches; }
};

} // namespace nolvar::fonts
