// BoxedJson: a JSON member that most records leave null or empty (the members a run or a block
// keeps without modelling them, a run's math tree). Null or an empty object costs one pointer
// instead of a whole Json; any other value lives on the heap. It reads as a const Json& (and
// converts to one), and compares by value; mut() gives the value to change in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/Json.h"

namespace nolvar::model {

class BoxedJson {
public:
    BoxedJson() noexcept = default;
    BoxedJson(const core::Json& value) : value_(box(value)) {}
    BoxedJson(core::Json&& value) : value_(box(std::move(value))) {}
    BoxedJson(const BoxedJson& other) : value_(box(other.get())) {}
    BoxedJson(BoxedJson&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    ~BoxedJson() { release(); }

    BoxedJson& operator=(const BoxedJson& other) {
        if (this != &other) *this = other.get();
        return *this;
    }
    BoxedJson& operator=(BoxedJson&& other) noexcept {
        if (this != &other) {
            release();
            value_ = std::exchange(other.value_, nullptr);
        }
        return *this;
    }
    BoxedJson& operator=(const core::Json& value) {
        core::Json* boxed = box(value);
        release();
        value_ = boxed;
        return *this;
    }
    BoxedJson& operator=(core::Json&& value) {
        core::Json* boxed = box(std::move(value));
        release();
        value_ = boxed;
        return *this;
    }

    const core::Json& get() const noexcept { return value_ ? *value_ : core::sharedNullJson(); }
    operator const core::Json&() const noexcept { return get(); }
    // The value itself, moved to the heap first when it was null or the shared empty object.
    core::Json& mut() {
        if (!value_ || value_ == &sharedEmptyObject()) value_ = new core::Json(get());
        return *value_;
    }

    // Moves the value out, leaving null.
    core::Json take() {
        core::Json value = value_ && value_ != &sharedEmptyObject() ? std::move(*value_) : core::Json(get());
        release();
        return value;
    }

    // Forwarding mutators: each works on the value as Json's own does. Looking for a member
    // of nothing boxes nothing.
    core::Json* find(std::string_view key) {
        if (!value_ || value_ == &sharedEmptyObject()) return nullptr;
        return value_->find(key);
    }
    core::Json::Object& objectMut() { return mut().objectMut(); }
    core::Json::Array& arrayMut() { return mut().arrayMut(); }
    core::Json& set(std::string_view key, core::Json value) { return mut().set(key, std::move(value)); }
    bool erase(std::string_view key) {
        if (!value_ || value_ == &sharedEmptyObject()) return false;
        return value_->erase(key);
    }

    core::Json::Type getType() const noexcept { return get().getType(); }
    bool isNull() const noexcept { return get().isNull(); }
    bool isBool() const noexcept { return get().isBool(); }
    bool isNumber() const noexcept { return get().isNumber(); }
    bool isString() const noexcept { return get().isString(); }
    bool isArray() const noexcept { return get().isArray(); }
    bool isObject() const noexcept { return get().isObject(); }
    const core::Json::Array& arrayRef() const noexcept { return get().arrayRef(); }
    const core::Json::Object& objectRef() const noexcept { return get().objectRef(); }
    std::size_t size() const noexcept { return get().size(); }
    const core::Json* find(std::string_view key) const noexcept { return get().find(key); }
    bool asBool(bool fallback = false) const noexcept { return get().asBool(fallback); }
    double asNumber(double fallback = 0.0) const noexcept { return get().asNumber(fallback); }
    int asInt(int fallback = 0) const noexcept { return get().asInt(fallback); }
    const core::Json& operator[](std::string_view key) const noexcept { return get()[key]; }
    const core::Json& at(std::size_t index) const noexcept { return get().at(index); }
    std::string dump(int indent = -1) const { return get().dump(indent); }
    void dumpTo(std::string& out, int indent = -1, int depth = 0) const { get().dumpTo(out, indent, depth); }

    friend bool operator==(const BoxedJson& a, const BoxedJson& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const BoxedJson& a, const core::Json& b) noexcept { return a.get() == b; }

private:
    // One empty object for every record that holds one; never changed (mut() copies it first).
    static const core::Json& sharedEmptyObject() noexcept {
        static const core::Json empty = core::Json::emptyObject();
        return empty;
    }
    static bool staysUnboxed(const core::Json& value) noexcept {
        return value.isNull() || (value.isObject() && value.members.empty());
    }
    template <typename J>
    static core::Json* box(J&& value) {
        if (value.isNull()) return nullptr;
        if (staysUnboxed(value)) return const_cast<core::Json*>(&sharedEmptyObject());
        return new core::Json(std::forward<J>(value));
    }
    void release() noexcept {
        if (value_ != &sharedEmptyObject()) delete value_;
        value_ = nullptr;
    }

    core::Json* value_ = nullptr; // null, the shared empty object, or owned
};

} // namespace nolvar::model
