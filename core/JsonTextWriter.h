// JsonTextWriter: writes JSON text piece by piece, so that a large value need not exist as one
// `Json` tree before it is written. The bytes are exactly those of `Json::dump` with the same
// indent for the value the calls describe: containers are opened and closed here, and any
// member or element can be a whole `Json` written in place.
//
// Calls must describe one well-formed value: `key` only directly inside an object, `element`
// only directly inside an array, each followed by exactly one value (a `value` or a container
// opened and closed); nothing checks this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace nolvar::core {

class JsonTextWriter {
public:
    // Appends to `out`; `indent` < 0 is compact, else that many spaces per level. The value
    // written sits at nesting level `depth`.
    JsonTextWriter(std::string& out, int indent, int depth = 0);

    void beginObject();
    void beginArray();
    // Closes the innermost open container.
    void end();

    // Starts the next member of the open object; its value follows.
    void key(std::string_view name);
    // Starts the next element of the open array; its value follows.
    void element();

    // A whole value at the current place.
    void value(const Json& v);
    void member(std::string_view name, const Json& v) {
        key(name);
        value(v);
    }

private:
    void open(char bracket);
    void separate();
    void newlineIndent(int level);

    std::string& out_;
    const int indent_;
    const int depth_;
    struct Open {
        char closing;
        bool written; // whether it has a member or element yet
    };
    std::vector<Open> open_;
};

// `text` as a JSON string, quotes and escapes as `Json::dump` writes them.
void appendJsonString(std::string& out, std::string_view text);

} // namespace nolvar::core
