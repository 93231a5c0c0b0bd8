// Files of other programs that people hand the tool in place of a document it reads. Each is
// known by its own signature, looked for before the bytes are taken for a package, a web JSON
// document or plain text, so that the user is told what the file is and what to do with it
// instead of a parser's complaint about its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nolvar::io {

// The Spanish sentence for a file of another program (a Word 97-2003 document, a password-
// protected Word document, RTF, OpenDocument, PDF), or nothing when the bytes are none of them.
std::optional<std::string_view> foreignFileMessage(std::span<const std::uint8_t> bytes);

} // namespace nolvar::io
