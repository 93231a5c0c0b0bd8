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
    // "docs/" names the folder docs, whose name a message must still show; a path of nothing
    // but separators ("/") is shown whole.
    const std::string& text = path.native();
    const std::size_t last = text.find_last_not_of('/');
    if (last == std::string::npos) return pathToUtf8(path);
    const std::size_t slash = text.find_last_of('/', last);
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    return core::repairUtf8(std::string_view(text).substr(first, last + 1 - first));
}

} // namespace nolvar::io
