// Result<T>: the value of an operation that can fail for reasons of its input, or the
// error text (a complete UTF-8 sentence for the user) that says why it failed.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace nolvar::core {

// The value of a Result that has nothing to return on success.
struct Unit {};

template <typename T = Unit>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}

    static Result failure(std::string message) {
        return Result(std::in_place_index<1>, std::move(message));
    }

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // Reading the alternative that is not held is a programming error: callers test ok() first.
    T& value() {
        if (!ok()) throw std::logic_error("Result::value on a failure: " + std::get<1>(state_));
        return std::get<0>(state_);
    }
    const T& value() const {
        if (!ok()) throw std::logic_error("Result::value on a failure: " + std::get<1>(state_));
        return std::get<0>(state_);
    }
    const std::string& error() const {
        if (ok()) throw std::logic_error("Result::error on a success");
        return std::get<1>(state_);
    }

    // Moves the value out; only after ok().
    T take() { return std::move(value()); }

private:
    template <std::size_t I, typename A>
    Result(std::in_place_index_t<I> tag, A&& a) : state_(tag, std::forward<A>(a)) {}

    std::variant<T, std::string> state_;
};

// A failure of any Result type, so `return fail("…");` reads naturally in functions that return
// Result<X> for any X.
struct Failure {
    std::string message;
    template <typename T>
    operator Result<T>() && { return Result<T>::failure(std::move(message)); }
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

} // namespace nolvar::core
