// BoxedOptional: an optional value kept on the heap, for the members that few records hold (a
// block's cell, header/footer and note references, an image's placement words). Absent, it
// costs one pointer instead of the whole value, which matters once a document holds a million
// blocks and runs. It reads and compares like std::optional; a copy copies the value.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace nolvar::model {

// Keeps at most one T behind a unique_ptr whose null state means absent, so there is no separate
// flag that could disagree with the value. Construction and assignment accept a T, a std::optional
// or nullopt as well as another BoxedOptional, and the comparisons look at the pointers before
// they look at the values. A pointer or reference to the value lasts as long as its heap object,
// which assigning a plain value keeps and emplace() or assigning an optional replaces.
template <typename T>
class BoxedOptional {
public:
    using value_type = T;

    BoxedOptional() noexcept = default;
    BoxedOptional(std::nullopt_t) noexcept {}
    BoxedOptional(const BoxedOptional& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    // Moving hands over the pointer, so the source becomes absent, whereas a moved-from
    // std::optional still holds a value.
    BoxedOptional(BoxedOptional&&) noexcept = default;
    // The exclusions leave BoxedOptional, nullopt and std::optional to their own constructors.
    // Without the first, a non-const BoxedOptional lvalue could match U&& better than the const
    // reference of the copy constructor.
    template <typename U = T>
        requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, BoxedOptional>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::optional<T>>)
    BoxedOptional(U&& value) : value_(std::make_unique<T>(std::forward<U>(value))) {}
    BoxedOptional(const std::optional<T>& value) : value_(value ? std::make_unique<T>(*value) : nullptr) {}
    BoxedOptional(std::optional<T>&& value) : value_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}

    BoxedOptional& operator=(const BoxedOptional& other) {
        // The new copy is complete before the old value is freed, so a copy that throws leaves
        // this object as it was.
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    template <typename U = T>
        requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, BoxedOptional>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::optional<T>>)
    BoxedOptional& operator=(U&& value) {
        // A present value is assigned in place and keeps its address. The temporary T is finished
        // before the old value changes, so `value` may refer to a part of it.
        if (value_)
            *value_ = T(std::forward<U>(value));
        else
            value_ = std::make_unique<T>(std::forward<U>(value));
        return *this;
    }
    // Goes through a temporary and a pointer move, so the heap object is replaced even when both
    // sides hold a value.
    BoxedOptional& operator=(const std::optional<T>& value) { return *this = BoxedOptional(value); }
    BoxedOptional& operator=(std::optional<T>&& value) { return *this = BoxedOptional(std::move(value)); }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return value_ != nullptr; }

    // Dereferencing needs a present value, as with std::optional; value() checks and throws
    // instead.
    T& operator*() noexcept { return *value_; }
    const T& operator*() const noexcept { return *value_; }
    T* operator->() noexcept { return value_.get(); }
    const T* operator->() const noexcept { return value_.get(); }

    T& value() {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    const T& value() const {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <typename U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    template <typename... Args>
    T& emplace(Args&&... args) {
        // The new T is built before the old one is freed, so the arguments may refer to the old
        // value, but earlier pointers to it dangle afterwards.
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() noexcept { value_.reset(); }

    // A copy as a std::optional, for code that takes one.
    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) {
        // Two absent values are equal and an absent one differs from a present one; past this line
        // both pointers can be read.
        if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
        return *a.value_ == *b.value_;
    }
    friend bool operator==(const BoxedOptional& a, std::nullopt_t) noexcept { return !a.value_; }
    friend bool operator==(const BoxedOptional& a, const std::optional<T>& b) {
        if (!a.value_ || !b) return !a.value_ && !b;
        return *a.value_ == *b;
    }
    template <typename U>
        requires(!std::same_as<std::remove_cvref_t<U>, BoxedOptional>) &&
                (!std::same_as<std::remove_cvref_t<U>, std::optional<T>>) &&
                (!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>) && std::equality_comparable_with<T, U>
    friend bool operator==(const BoxedOptional& a, const U& b) {
        // An absent value equals no plain value, not even a default-constructed T.
        return a.value_ && *a.value_ == b;
    }

private:
    std::unique_ptr<T> value_;
};

} // namespace nolvar::model
