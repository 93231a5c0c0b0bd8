#include "io/FileFormat.h"

#include "core/Unicode.h"
#include "io/FormatTable.h"

namespace nolvar::io {

FileFormat formatFromPath(const std::filesystem::path& path) {
    const int index = formatIndexOfExtension(pathExtension(pathToUtf8(path)));
    const FormatRow* row = formatRowAt(index);
    if (!row || row->writer != FormatWriter::Document) return FileFormat::Unknown;
    return static_cast<FileFormat>(index);
}

const FormatRow* formatRowOf(FileFormat format) noexcept {
    if (format == FileFormat::Unknown) return nullptr;
    return formatRowAt(static_cast<int>(format));
}

std::string baseName(std::string_view text) {
    const std::size_t slash = text.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::string(text);
    return std::string(text.substr(slash + 1));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    return core::repairUtf8(path.native());
}

std::string fileNameUtf8(const std::filesystem::path& path) {
    return pathToUtf8(path.filename());
}

} // namespace nolvar::io
