#include "io/FileRead.h"

#include "io/FileFormat.h"

#include <fstream>

namespace nolvar::io {

core::Result<Bytes> readFileBytes(const std::filesystem::path& path, std::uint64_t ceiling) {
    namespace fs = std::filesystem;
    const std::string name = fileNameUtf8(path);
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec)) || ec)
        return core::fail("Archivo no encontrado: " + name);

    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return core::fail("No se pudo leer el archivo: " + name);
    if (size > ceiling) return core::fail("El archivo es demasiado grande: " + name);

    std::ifstream in(path, std::ios::binary);
    if (!in) return core::fail("No se pudo abrir el archivo: " + name);

    Bytes bytes(static_cast<std::size_t>(size));
    if (size != 0) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        if (!in) return core::fail("No se pudo leer el archivo: " + name);
    }
    return bytes;
}

} // namespace nolvar::io
