// The translated texts of a gettext catalogue (.mo), for benchmarks that read real translated
// prose where a Debian package installs it: each message's translation, its markup (tags,
// placeholders such as $name, %s, {name} and [name]) replaced by spaces, one message a line.
// An unreadable or malformed file gives the empty string.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace nolvar::bench {

inline std::string withoutMarkup(const std::string& message) {
    std::string out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        const char* close = c == '<' ? ">" : c == '{' ? "}" : c == '[' ? "]" : nullptr;
        if (close) {
            const std::size_t end = message.find(close, i);
            if (end == std::string::npos) break;
            out += ' ';
            i = end;
        } else if (c == '$' || c == '%') {
            while (i + 1 < message.size() && (std::isalnum(static_cast<unsigned char>(message[i + 1])) || message[i + 1] == '_')) ++i;
            out += ' ';
        } else {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

inline std::string catalogueText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        if (at + 4 <= data.size()) std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    if (data.size() < 28 || word(0) != 0x950412de) return {};
    const std::uint32_t count = word(8), translations = word(16);
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = std::size_t(translations) + 8 * std::size_t(i);
        const std::uint32_t length = word(entry), offset = word(entry + 4);
        if (length == 0 || std::size_t(offset) + length > data.size()) continue;
        // A message with plural forms holds them one after another, separated by NULs.
        std::string message = data.substr(offset, length);
        for (char& c : message)
            if (c == '\0') c = '\n';
        if (message.starts_with("Project-Id-Version")) continue; // the catalogue's header
        text += withoutMarkup(message) + "\n";
    }
    return text;
}

} // namespace nolvar::bench
