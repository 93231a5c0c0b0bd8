#include "cli/OutputFormat.h"

#include <array>

namespace nolvar::cli {
namespace {

struct FormatRow {
    OutputFormat format;
    std::string_view extension;
    std::string_view name;
    std::string_view word;
};

constexpr std::array<FormatRow, 7> formatRows = {{
    {OutputFormat::Native, ".nolvar", "Nolvar document", "nolvar"},
    {OutputFormat::Json, ".json", "Nolvar web JSON", "json"},
    {OutputFormat::Docx, ".docx", "Word document", "docx"},
    {OutputFormat::Text, ".txt", "plain text", "txt"},
    {OutputFormat::Html, ".html", "HTML", "html"},
    {OutputFormat::Pdf, ".pdf", "PDF", "pdf"},
    {OutputFormat::Png, ".png", "PNG", "png"},
}};

const FormatRow* rowOf(OutputFormat format)
{
    for (const FormatRow& row : formatRows)
        if (row.format == format) return &row;
    return nullptr;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Length of a leading root name: a drive ("C:") or a server prefix ("//server", "\\server").
std::size_t rootNameLength(std::string_view path)
{
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') return 2;
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        std::size_t end = 2;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        return end;
    }
    return 0;
}

} // namespace

std::string_view outputFormatExtension(OutputFormat format)
{
    const FormatRow* row = rowOf(format);
    return row ? row->extension : std::string_view{};
}

std::string_view outputFormatName(OutputFormat format)
{
    const FormatRow* row = rowOf(format);
    return row ? row->name : std::string_view{"unknown"};
}

OutputFormat parseFormatName(std::string_view word)
{
    const std::string lower = asciiLower(word);
    for (const FormatRow& row : formatRows)
        if (row.word == lower) return row.format;
    return OutputFormat::Unknown;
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
    return asciiLower(name.substr(dot));
}

OutputFormat outputFormatFromPath(std::string_view path)
{
    const std::string extension = pathExtension(path);
    if (extension == ".htm") return OutputFormat::Html;
    if (extension.size() < 2) return OutputFormat::Unknown;
    return parseFormatName(std::string_view(extension).substr(1));
}

} // namespace nolvar::cli
