/*
 * Answers lookups in the constant row table and takes paths apart as plain text, without touching
 * the file system. Both searches lower-case their argument and compare it with the rows as they
 * stand, so the table's words and extensions must be lower case. The index they return suits
 * formatRowAt, which turns their -1 into null.
 */
#include "io/FormatTable.h"

#include "core/Ascii.h"

namespace nolvar::io {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Length of a leading root name: a drive ("C:") or a server prefix ("//server", "\\server").
std::size_t rootNameLength(std::string_view path)
{
    // "C:a.txt" gives 2, leaving "a.txt"; otherwise pathExtension would cut at the drive's colon
    // and find no extension.
    if (path.size() >= 2 && core::isAsciiLetter(path[0]) && path[1] == ':') return 2;
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        // "//server/a.txt" stops at 8, leaving "/a.txt"; "//server.docx" is consumed whole, so its
        // dot names no extension.
        std::size_t end = 2;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        return end;
    }
    return 0;
}

} // namespace

const FormatRow* formatRowAt(int index) noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= formatRows.size()) return nullptr;
    return &formatRows[static_cast<std::size_t>(index)];
}

int formatIndexOfWord(std::string_view word)
{
    const std::string lower = core::asciiLower(word);
    for (std::size_t i = 0; i < formatRows.size(); ++i)
        if (formatRows[i].word == lower) return static_cast<int>(i);
    return -1;
}

int formatIndexOfExtension(std::string_view extension)
{
    const std::string lower = core::asciiLower(extension);
    // Rows without a second extension hold "" there, so an empty argument would match the first
    // row.
    if (lower.empty()) return -1;
    for (std::size_t i = 0; i < formatRows.size(); ++i)
        if (formatRows[i].extension == lower || formatRows[i].altExtension == lower) return static_cast<int>(i);
    return -1;
}

std::string_view pathFileName(std::string_view path)
{
    path.remove_prefix(rootNameLength(path));
    const std::size_t lastSeparator = path.find_last_of("/\\");
    if (lastSeparator != std::string_view::npos) path.remove_prefix(lastSeparator + 1);
    return path;
}

std::string pathExtension(std::string_view path)
{
    std::string_view name = pathFileName(path);
    // What follows a ":" names an alternate stream, not the file.
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos) name = name.substr(0, colon);
    if (name == "." || name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return core::asciiLower(name.substr(dot));
}

} // namespace nolvar::io
