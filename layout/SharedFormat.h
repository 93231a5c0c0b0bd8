// A character format shared by every fragment of a run and their copies on pages: an
// immutable value behind a shared pointer, read as `const model::CharFormat&`.
#pragma once

#include <memory>

#include "model/Props.h"

namespace nolvar::layout {

class SharedFormat {
public:
    // The default format, one value for the whole process.
    SharedFormat();
    SharedFormat(model::CharFormat format) : format_(std::make_shared<const model::CharFormat>(std::move(format))) {}
    // A value already shared (a resolver's memo); null gives the default format.
    explicit SharedFormat(std::shared_ptr<const model::CharFormat> format)
    {
        if (format) format_ = std::move(format);
        else *this = SharedFormat();
    }

    const model::CharFormat& get() const noexcept { return *format_; }
    operator const model::CharFormat&() const noexcept { return *format_; }
    const model::CharFormat* operator->() const noexcept { return format_.get(); }
    const model::CharFormat& operator*() const noexcept { return *format_; }
    // Whether both name the same value (not merely equal ones).
    bool sameAs(const SharedFormat& other) const noexcept { return format_ == other.format_; }

private:
    std::shared_ptr<const model::CharFormat> format_;
};

} // namespace nolvar::layout
