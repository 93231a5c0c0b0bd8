// JsonCursor: a pull view of the strict JSON parser at one element of a streamed array
// (JsonStream.h), for a reader that turns the element's text straight into records of its own
// instead of into a Json tree. It is the same parser: strings, numbers, literals, nesting and
// the budget behave as in Json::parse. A reader that meets anything it does not handle itself
// rewinds to a mark taken at the element's start and reads the element as a Json after all,
// so that the result and every error stay what the tree reader gives.
//
// Every reading call first skips whitespace. A call that finds the text is not what it reads
// (a key where an object closes, a number where a string was asked for) only answers false,
// cheaply; one that finds the text is not JSON at all (or goes past the budget) sets the
// parser's error as Json::parse would. Either way the position is then somewhere inside the
// element, and only a rewind makes the cursor usable again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::core {

namespace detail {
class JsonParser;
}

class JsonCursor {
public:
    // A place to come back to, with what the budget held there.
    struct Mark {
        std::size_t position = 0;
        std::uint64_t usedBytes = 0;
        std::uint64_t workspaceBytes = 0;
    };

    // The element at the parser's position, which sits at nesting level `depth`.
    JsonCursor(detail::JsonParser& parser, int depth) noexcept : parser_(parser), depth_(depth) {}
    JsonCursor(const JsonCursor&) = delete;
    JsonCursor& operator=(const JsonCursor&) = delete;

    Mark mark() const noexcept;
    // The length of the whole text the element sits in.
    std::size_t textSize() const noexcept;
    // Back to the mark: the position, the budget (the parser's working stacks grown since stay
    // charged, as they stay allocated) and no failure.
    void rewind(const Mark& mark) noexcept;

    // The next byte after whitespace, or '\0' at the end of the text.
    char peek() noexcept;
    // Takes `c` when it is the next byte after whitespace.
    bool consume(char c) noexcept;

    // A string's content, escapes decoded (the text replaced, not appended to); false without
    // an error when the next value is not a string. Not charged to the budget: the reader
    // charges what it keeps.
    bool readString(std::string& out);
    // The same content as UTF-16, as utf8ToUtf16 would give it from readString's text.
    bool readStringUtf16(std::u16string& out);
    // A member's key and the colon after it; false without an error when no key is next.
    bool readKey(std::string& out);
    // Any value, charged to the budget as the parser charges a tree; `nesting` is its level
    // below the element (the element itself is 0).
    bool readValue(Json& out, int nesting);

private:
    detail::JsonParser& parser_;
    const int depth_;
};

} // namespace nolvar::core
