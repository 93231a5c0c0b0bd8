#include "io/OpenDocument.h"

#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "core/Unicode.h"
#include "io/FileRead.h"
#include "io/NativePackage.h"
#include "testing/ZipBuilder.h"
#include "model/Build.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

using namespace test;

std::string packageBytes() {
    model::Document document = model::Document::createBlank("Paquete.docx");
    auto built = buildPackage(document);
    return built.ok() ? toText(built.value()) : std::string();
}

std::string firstParagraphText(const model::Document& document) {
    std::u16string text;
    for (const model::Inline& run : document.blocks.at(0).runs) text += run.text;
    return core::utf16ToUtf8(text);
}

TEST(OpenDocument, ContentDecidesTheFormat) {
    struct Case {
        const char* fileName;
        std::string bytes;
        FileFormat format;
        std::string name; // the document's name afterwards
    };
    const std::string json = R"({"version": 1, "name": "Web.docx"})";
    const Case cases[] = {
        {"web.docx", json, FileFormat::Json, "Web.docx"},
        {"paquete.json", packageBytes(), FileFormat::Native, "Paquete.docx"},
        {"bom.txt", "\xEF\xBB\xBF \r\n\t" + json, FileFormat::Json, "Web.docx"},
        {"vacio.nolvar", "", FileFormat::Text, "vacio.nolvar"},
        {"pk.bin", "PK!", FileFormat::Text, "pk.bin"},
        {"blancos.json", " \n\r\t ", FileFormat::Text, "blancos.json"},
        {"notas.txt", "hola", FileFormat::Text, "notas.txt"},
        {"utf16.txt", std::string("\xFF\xFEh\0i\0", 6), FileFormat::Text, "utf16.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ScratchFolder folder;
        writeFile(folder / c.fileName, c.bytes);
        auto opened = openDocument(folder / c.fileName);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(opened.value().format, c.format);
        EXPECT_EQ(opened.value().document.name, c.name);
        EXPECT_TRUE(opened.value().warnings.empty());
    }
}

TEST(OpenDocument, PlainTextContent) {
    ScratchFolder folder;
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"PK!", "PK!"},
        {std::string("\xFF\xFEh\0i\0", 6), "hi"},
        {"caf\xE9", "caf\xC3\xA9"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        writeFile(folder / "t.txt", bytes);
        auto opened = openDocument(folder / "t.txt");
        ASSERT_TRUE(opened.ok()) << opened.error();
        ASSERT_EQ(opened.value().document.blocks.size(), 1u);
        EXPECT_EQ(firstParagraphText(opened.value().document), text);
    }
}

TEST(OpenDocument, ErrorsAreSpanishSentencesNamingTheFile) {
    struct Case {
        const char* fileName;
        std::optional<std::string> bytes; // none: the file does not exist
        std::string error;
    };
    const Case cases[] = {
        {"informe.HTM", std::nullopt, "Las páginas web (.html) solo se pueden exportar, no abrir: informe.HTM"},
        {"pagina.html", std::string("{}"), "Las páginas web (.html) solo se pueden exportar, no abrir: pagina.html"},
        {"nada.nolvar", std::nullopt, "Archivo no encontrado: nada.nolvar"},
        {"utf16.txt", std::string("h\0i\0", 4), "Formato de archivo no reconocido"},
        {"roto.docx", std::string("PK\x03\x04 and nothing of a zip"), "El archivo no es un ZIP válido (.docx)"},
        {"roto.nolvar", std::string("PK\x03\x04 and nothing of a zip"),
         "El archivo no es un documento de Nolvar válido (no es un ZIP)"},
        {"roto", std::string("PK\x03\x04 and nothing of a zip"), "El archivo no es un ZIP válido (.docx)"},
        {"otro.zip", zipOf({{"readme.txt", "x"}}), "El archivo no es un documento de Nolvar ni de Word"},
        {"carta.docx", zipOf({{"[Content_Types].xml", "<Types/>"}}),
         "La importación de documentos de Word (.docx) aún no está disponible"},
        {"mal.json", std::string("{\"version\": 2}"), ""},
        {"roto.json", std::string("  {"),
         "Documento inválido: el JSON no se pudo analizar (Invalid JSON at line 1, column 4: expected a string key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ScratchFolder folder;
        if (c.bytes) writeFile(folder / c.fileName, *c.bytes);
        auto opened = openDocument(folder / c.fileName);
        ASSERT_FALSE(opened.ok());
        if (!c.error.empty()) {
            EXPECT_EQ(opened.error(), c.error);
        }
    }
}

TEST(OpenDocument, TooLargeFileIsRefusedBeforeReading) {
    ScratchFolder folder;
    const auto path = folder / "enorme.txt";
    writeFile(path, "");
    std::filesystem::resize_file(path, maxDocumentBytes + 1);
    auto opened = openDocument(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), "El archivo es demasiado grande: enorme.txt");
}

// Small texts that would make a record per byte are refused before any record is made; an
// ordinary text of the same size opens.
TEST(OpenDocument, TextPastTheRecordBudgetIsRefused) {
    ScratchFolder folder;
    const std::size_t size = 5 * 1024 * 1024;
    const std::pair<std::string, bool> cases[] = {
        {std::string(size, '\t'), false},
        {std::string(size, '\n'), false},
        {[&] {
             std::string prose;
             while (prose.size() < size) prose += "Una línea de texto corriente, con\tun tabulador.\n";
             return prose;
         }(), true},
    };
    for (const auto& [text, opens] : cases) {
        writeFile(folder / "t.txt", text);
        auto opened = openDocument(folder / "t.txt");
        EXPECT_EQ(opened.ok(), opens);
        if (!opens && !opened.ok()) {
            EXPECT_EQ(opened.error(), "El documento es demasiado grande para abrirlo");
        }
    }
}

TEST(OpenDocument, InvalidUtf8FileNameIsRepairedInTheDocumentName) {
    ScratchFolder folder;
    writeFile(folder / std::string("caf\xE9.txt"), "hola");
    auto opened = openDocument(folder / std::string("caf\xE9.txt"));
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value().document.name, "caf\xEF\xBF\xBD.txt");
}

TEST(OpenDocumentBytes, SniffsBytesInMemory) {
    auto text = openDocumentBytes(viewOf("uno\ndos"), "");
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value().document.name, "Documento1.docx");
    EXPECT_EQ(text.value().document.blocks.size(), 2u);

    auto json = openDocumentBytes(viewOf("{\"version\": 1}"), "x.txt");
    ASSERT_TRUE(json.ok()) << json.error();
    EXPECT_EQ(json.value().format, FileFormat::Json);

    const std::string package = packageBytes();
    auto native = openDocumentBytes(viewOf(package), "");
    ASSERT_TRUE(native.ok()) << native.error();
    EXPECT_EQ(native.value().format, FileFormat::Native);
}

} // namespace
} // namespace nolvar::io
