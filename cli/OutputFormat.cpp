#include "cli/OutputFormat.h"

#include "io/FormatTable.h"

namespace nolvar::cli {

std::string_view outputFormatExtension(OutputFormat format)
{
    const io::FormatRow* row = io::formatRowAt(static_cast<int>(format));
    return row ? row->extension : std::string_view{};
}

std::string_view outputFormatName(OutputFormat format)
{
    const io::FormatRow* row = io::formatRowAt(static_cast<int>(format));
    return row ? row->name : std::string_view{"unknown"};
}

OutputFormat parseFormatName(std::string_view word)
{
    const int index = io::formatIndexOfWord(word);
    return index < 0 ? OutputFormat::Unknown : static_cast<OutputFormat>(index);
}

std::string_view pathFileName(std::string_view path) { return io::pathFileName(path); }

std::string pathExtension(std::string_view path) { return io::pathExtension(path); }

OutputFormat outputFormatOfExtension(std::string_view extension)
{
    const int index = io::formatIndexOfExtension(extension);
    return index < 0 ? OutputFormat::Unknown : static_cast<OutputFormat>(index);
}

OutputFormat outputFormatFromPath(std::string_view path) { return outputFormatOfExtension(io::pathExtension(path)); }

} // namespace nolvar::cli
