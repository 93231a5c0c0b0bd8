/*
 * Points every default-constructed format at one value, made on first use.
 */
#include "layout/SharedFormat.h"

namespace nolvar::layout {

SharedFormat::SharedFormat()
{
    static const std::shared_ptr<const model::CharFormat> fallback = std::make_shared<const model::CharFormat>();
    format_ = fallback;
}

} // namespace nolvar::layout
