#include "io/SaveDocument.h"

#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "io/NativePackage.h"
#include "io/OpenDocument.h"
#include "io/PlainText.h"
#include "model/Build.h"
#include "model/DocumentJson.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

using namespace test;

model::Document documentWithMedia() {
    model::Document document = importPlainText(u"Hola\tmundo\nSegunda l\u00EDnea");
    document.name = "Informe.docx";
    model::Inline image;
    image.kind = model::InlineKind::Image;
    image.t = "image";
    image.rid = "img1";
    document.blocks[0].runs.push_back(image);
    const ByteList photo = makeGif(3, 2, "photo"), logo = makeGif(16, 16, "logo");
    document.media["img1"].file = "media/photo.gif";
    document.media["img1"].mime = "image/gif";
    document.media["img1"].bytes = makeMediaBytes(photo);
    document.media["logo"].file = "media/logo.gif";
    document.media["logo"].mime = "image/gif";
    document.media["logo"].bytes = makeMediaBytes(logo);
    return document;
}

TEST(SaveDocument, TextLineEndsGetACarriageReturnEach) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\nb", "a\r\nb"},
        {u"a\r\nb", "a\r\r\nb"},
        {u"\n\n", "\r\n\r\n"},
        {u"caf\u00E9", "caf\xC3\xA9"},
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
        {u"", ""},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(plainTextFileBytes(text), bytes);
    }
}

TEST(SaveDocument, TextFileIsUtf8WithoutBomAndCrLf) {
    ScratchFolder folder;
    const auto result = saveDocument(importPlainText(u"Uno\tdos\n\nTr\u00E9s"), folder / "out.txt", FileFormat::Text);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "");
    EXPECT_EQ(readFile(folder / "out.txt"), "Uno\tdos\r\n\r\nTr\xC3\xA9s\r\n");
}

TEST(SaveDocument, FormatsThatCannotBeWrittenWriteNothing) {
    const std::pair<FileFormat, std::string> cases[] = {
        {FileFormat::Unknown, "Formato de archivo no soportado para guardar: salida.xyz"},
        {static_cast<FileFormat>(9), "Formato de archivo no soportado para guardar: salida.xyz"},
        {FileFormat::Docx, "La exportación a documentos de Word (.docx) aún no está disponible"},
    };
    for (const auto& [format, error] : cases) {
        SCOPED_TRACE(error);
        ScratchFolder folder;
        const auto result = saveDocument(documentWithMedia(), folder / "salida.xyz", format);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), error);
        EXPECT_TRUE(folder.entries().empty());
    }
}

TEST(SaveDocument, NativeAndJsonRoundTripWithIdenticalBytes) {
    const model::Document original = documentWithMedia();
    const std::pair<const char*, FileFormat> cases[] = {
        {"doc.nolvar", FileFormat::Native},
        {"doc.json", FileFormat::Json},
    };
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        const auto saved = saveDocument(original, folder / name, format);
        ASSERT_TRUE(saved.ok()) << saved.error();
        auto opened = openDocument(folder / name);
        ASSERT_TRUE(opened.ok()) << opened.error();
        const LoadedDocument& loaded = opened.value();
        EXPECT_EQ(loaded.format, format);
        EXPECT_TRUE(loaded.warnings.empty());
        EXPECT_EQ(model::serializeDocument(loaded.document, true), model::serializeDocument(original, true));
        ASSERT_EQ(loaded.document.media.size(), original.media.size());
        for (const auto& [key, item] : original.media) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(loaded.document.media.at(key).bytes);
            EXPECT_EQ(*loaded.document.media.at(key).bytes, *item.bytes);
        }
        if (format == FileFormat::Json) {
            EXPECT_EQ(folder.entries(), (std::vector<std::string>{"doc.json", "media"}));
            EXPECT_EQ(readFile(folder / "media" / "photo.gif"), toText(*original.media.at("img1").bytes));
            EXPECT_EQ(readFile(folder / "media" / "logo.gif"), toText(*original.media.at("logo").bytes));
            // Saving again over the same files succeeds and changes nothing.
            ASSERT_TRUE(saveDocument(original, folder / name, format).ok());
            EXPECT_EQ(readFile(folder / "media" / "photo.gif"), toText(*original.media.at("img1").bytes));
        } else {
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.nolvar"});
        }
    }
}

TEST(SaveDocument, JsonWithoutMediaBytesWritesNoFolder) {
    ScratchFolder folder;
    model::Document document = documentWithMedia();
    for (auto& entry : document.media) entry.second.bytes.reset();
    ASSERT_TRUE(saveDocument(document, folder / "doc.json", FileFormat::Json).ok());
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.json"});
}

TEST(SaveDocument, FailedJsonWriteLeavesTheMediaFolderAlone) {
    ScratchFolder folder;
    const auto missing = folder / "missing";
    const auto result = saveDocument(documentWithMedia(), missing / "doc.json", FileFormat::Json);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "El directorio de destino no existe: " + missing.string());
    EXPECT_TRUE(folder.entries().empty());
}

TEST(SaveDocument, FailedMediaStepLeavesTheOldJsonByteForByte) {
    ScratchFolder folder;
    const auto target = folder / "out.json";
    const std::string old = "{\"old\": \"document, kept whole\"}";
    writeFile(target, old);
    writeFile(folder / "media", "a file where the folder should be");
    const auto result = saveDocument(documentWithMedia(), target, FileFormat::Json);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "No se pudo crear la carpeta de imágenes: " + (folder / "media").string() +
                                  " (Not a directory)");
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(readFile(folder / "media"), "a file where the folder should be");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"media", "out.json"}));
}

TEST(SaveDocument, BareFileNameSavesInTheCurrentFolder) {
    ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const auto result = saveDocument(documentWithMedia(), "bare.json", FileFormat::Json);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"bare.json", "media"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "media" / "photo.gif"));
}

} // namespace
} // namespace nolvar::io
