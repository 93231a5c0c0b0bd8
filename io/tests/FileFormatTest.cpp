/*
 * Checks how a path is turned into a file format, a last component and printable UTF-8. The inputs
 * are plain strings and the tests create no files, so a result depends on the spelling alone. Two
 * name functions are covered, and they part ways on a trailing separator.
 */
#include "io/FileFormat.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

// Only the last extension of the last component counts: "archive.tar.txt" is Text, "carta.txt.bak"
// is Unknown. A leading dot starts a name, so ".json" has no extension, and a dot in a folder name
// is ignored.
TEST(FileFormat, FormatFromPathReadsTheExtensionInAnyCase) {
    const std::pair<const char*, FileFormat> cases[] = {
        {"carta.nolvar", FileFormat::Native},
        {"dir.d/carta.NoLvAr", FileFormat::Native},
        {"web.json", FileFormat::Json},
        {"informe.DOCX", FileFormat::Docx},
        {"notas.TXT", FileFormat::Text},
        {"informe.HTM", FileFormat::Html},
        {"/a/b/pagina.html", FileFormat::Html},
        {"archive.tar.txt", FileFormat::Text},
        {"carta.txt.bak", FileFormat::Unknown},
        {".json", FileFormat::Unknown},
        {"sin-punto", FileFormat::Unknown},
        {"carpeta.json/archivo", FileFormat::Unknown},
        {"..", FileFormat::Unknown},
        {"", FileFormat::Unknown},
    };
    for (const auto& [path, format] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(formatFromPath(path), format);
    }
}

// Slash and backslash both separate, even mixed, and a trailing separator leaves an empty name.
TEST(FileFormat, BaseNameTakesTheLastComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"media/photo.png", "photo.png"},
        {"a\\b.png", "b.png"},
        {"media/", ""},
        {"plain.png", "plain.png"},
        {"", ""},
        {"a/b\\c/d", "d"},
        {"media/../x.png", "x.png"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(baseName(text), expected);
    }
}

TEST(FileFormat, PathTextRepairsInvalidUtf8) {
    EXPECT_EQ(pathToUtf8("/tmp/caf\xC3\xA9.txt"), "/tmp/caf\xC3\xA9.txt");
    // A lone E9 byte is not valid UTF-8, so it becomes EF BF BD, the replacement character U+FFFD;
    // the valid pair C3 A9 passes unchanged.
    EXPECT_EQ(pathToUtf8("/tmp/caf\xE9.txt"), "/tmp/caf\xEF\xBF\xBD.txt");
    EXPECT_EQ(fileNameUtf8("/tmp/dir/caf\xE9.txt"), "caf\xEF\xBF\xBD.txt");
    EXPECT_EQ(fileNameUtf8("notas.txt"), "notas.txt");
}

// Unlike baseName, which gives "" for "media/", this steps back over the trailing separators. A
// path made only of separators comes back whole.
TEST(FileFormat, FileNameOfAPathEndingInASeparatorIsItsLastFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"docs/", "docs"}, {"a/docs//", "docs"}, {"/", "/"}, {"//", "//"}, {"a/.", "."}, {"..", ".."}, {"", ""},
        {"/tmp/caf\xE9/", "caf\xEF\xBF\xBD"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(fileNameUtf8(path), expected) << path;
}

} // namespace
} // namespace nolvar::io
