#include "io/FileFormat.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"

namespace nolvar::io {

FileFormat formatFromPath(const std::filesystem::path& path) {
    const std::string extension = asciiLower(pathToUtf8(path.filename().extension()));
    if (extension == ".nolvar") return FileFormat::Native;
    if (extension == ".json") return FileFormat::Json;
    if (extension == ".docx") return FileFormat::Docx;
    if (extension == ".txt") return FileFormat::Text;
    if (extension == ".html" || extension == ".htm") return FileFormat::Html;
    return FileFormat::Unknown;
}

std::string baseName(std::string_view text) {
    const std::size_t slash = text.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::string(text);
    return std::string(text.substr(slash + 1));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (core::isValidUtf8(bytes)) return bytes;
    return core::utf32ToUtf8(core::utf8ToUtf32(bytes));
}

std::string fileNameUtf8(const std::filesystem::path& path) {
    return pathToUtf8(path.filename());
}

} // namespace nolvar::io
