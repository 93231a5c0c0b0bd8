#include "io/NativePackage.h"

#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "io/AtomicWrite.h"
#include "testing/ZipBuilder.h"
#include "model/Build.h"
#include "model/DocumentJson.h"
#include "core/Unicode.h"

#include <gtest/gtest.h>

namespace nolvar::io {
namespace {

using namespace test;

model::MediaItem mediaItem(std::string file, const ByteList* bytes) {
    model::MediaItem item;
    item.file = std::move(file);
    item.mime = "image/gif";
    if (bytes) item.bytes = makeMediaBytes(*bytes);
    return item;
}

// A document with media of every kind that packaging treats differently.
model::Document documentWithMedia() {
    model::Document document = model::Document::createBlank("Informe.docx");
    const ByteList photo = makeGif(3, 2), logo = makeGif(16, 16, "logo"), hidden = makeGif(1, 1);
    document.media["img1"] = mediaItem("media/photo.gif", &photo);
    document.media["logo.gif"] = mediaItem("media/logo.gif", &logo);
    document.media["a:b"] = mediaItem("media/a.gif", &hidden); // unsafe key: never written
    document.media["nobytes"] = mediaItem("media/nobytes.gif", nullptr);
    return document;
}

// The archive of a JSON text and entries, built the way a foreign writer might.
ByteList archive(std::string_view json, const std::vector<std::pair<std::string, ByteList>>& entries,
                 std::optional<std::string> mimetype = std::string(nativeMimeType)) {
    ZipBuilder zip;
    if (mimetype) zip.text("mimetype", *mimetype, 0);
    if (!json.empty()) zip.text("document.json", json);
    for (const auto& [name, bytes] : entries) zip.bytes(name, bytes);
    return zip.finish();
}

TEST(NativePackage, SafeMediaNames) {
    const std::pair<std::string, bool> cases[] = {
        {"photo.png", true},      {"caf\xC3\xA9.png", true}, {std::string(255, 'a'), true},
        {"", false},              {".", false},              {"..", false},
        {std::string(256, 'a'), false}, {"a/b", false},      {"a\\b", false},
        {"c:x", false},           {"tab\there", false},      {std::string("nul\0x", 5), false},
        {"...", true},
        {"bad\xFF.png", false},  {"caf\xC3.png", false},   {"\xED\xA0\x80.png", false},
    };
    for (const auto& [name, safe] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isSafeMediaName(name), safe);
    }
}

TEST(NativePackage, LayoutIsMimetypeStoredFirstJsonDeflatedMediaStored) {
    ScratchFolder folder;
    auto package = buildPackage(documentWithMedia());
    ASSERT_TRUE(package.ok()) << package.error();
    ASSERT_TRUE(writeFileAtomically(folder / "doc.nolvar", std::span<const std::uint8_t>(package.value())).ok());

    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist(): print(i.filename, i.compress_type, i.header_offset == 0)\n"
        "print(z.read('mimetype').decode())\n"
        "print(z.testzip())\n";
    writeFile(folder / "check.py", script);
    EXPECT_EQ(commandOutput("python3 " + (folder / "check.py").string() + " " + (folder / "doc.nolvar").string()),
              "mimetype 0 True\n"
              "document.json 8 False\n"
              "media/img1 0 False\n"
              "media/logo.gif 0 False\n"
              "application/x-nolvar\n"
              "None\n");
    EXPECT_EQ(commandOutput("unzip -tq " + (folder / "doc.nolvar").string() + " >/dev/null && echo ok"), "ok\n");
}

TEST(NativePackage, RoundTripKeepsMediaBytesAndWarnsOnceForMissingOnes) {
    const model::Document original = documentWithMedia();
    auto package = buildPackage(original);
    ASSERT_TRUE(package.ok()) << package.error();
    auto opened = openPackage(package.value());
    ASSERT_TRUE(opened.ok()) << opened.error();
    const LoadedDocument& loaded = opened.value();

    EXPECT_EQ(loaded.format, FileFormat::Native);
    EXPECT_EQ(loaded.document.name, "Informe.docx");
    EXPECT_EQ(loaded.warnings, std::vector<std::string>{"Imágenes ausentes en el documento: se muestran vacías"});
    ASSERT_EQ(loaded.document.media.size(), 4u);
    for (const auto& [key, item] : original.media) {
        SCOPED_TRACE(key);
        const model::MediaItem& back = loaded.document.media.at(key);
        EXPECT_EQ(back.file, item.file);
        const bool expectBytes = item.bytes && isSafeMediaName(key);
        ASSERT_EQ(back.bytes != nullptr, expectBytes);
        if (expectBytes) {
            EXPECT_EQ(*back.bytes, *item.bytes);
        }
    }
}

TEST(NativePackage, MimetypeEntryIsCheckedOnlyWhenPresentAndSmall) {
    const std::string json = R"({"version": 1})";
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::string("application/x-nolvar\n"), ""},
        {std::string(" \t application/x-nolvar \r\n"), ""},
        {std::nullopt, ""},
        {std::string(257, 'x'), ""},
        {std::string(" Application/x-nolvar"), "El archivo no es un documento de Nolvar (tipo «Application/x-nolvar»)"},
        {std::string("application/zip"), "El archivo no es un documento de Nolvar (tipo «application/zip»)"},
        {std::string(""), "El archivo no es un documento de Nolvar (tipo «»)"},
        // Bytes that are not a type (another entry's deflate stream, escape sequences) are
        // quoted as printable ASCII only.
        {std::string("\x1B]2;x\x07\xC3\xA9\x9C\0z", 11), "El archivo no es un documento de Nolvar (tipo «?]2;x?????z»)"},
    };
    for (const auto& [mimetype, error] : cases) {
        SCOPED_TRACE(mimetype.value_or("(none)"));
        const auto opened = openPackage(archive(json, {}, mimetype));
        if (error.empty()) {
            EXPECT_TRUE(opened.ok()) << opened.error();
        } else {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error(), error);
        }
    }
}

TEST(NativePackage, BrokenPackagesFailWithTheirMessages) {
    const std::pair<ByteList, std::string> cases[] = {
        {toBytes("PK\x03\x04 not really a zip"), "El archivo no es un documento de Nolvar válido (no es un ZIP)"},
        {archive("", {{"other.txt", toBytes("x")}}), "El documento de Nolvar está dañado: falta document.json"},
        {archive("{not json", {}),
         "Documento inválido: el JSON no se pudo analizar (Invalid JSON at line 1, column 2: expected a string key)"},
    };
    for (const auto& [bytes, error] : cases) {
        SCOPED_TRACE(error);
        const auto opened = openPackage(bytes);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), error);
    }
}

TEST(NativePackage, ListedMediaComeFromTheKeyOrTheFileName) {
    const std::string json = R"({"version": 1, "media": {
        "img1": {"file": "media/photo.gif", "mime": "image/gif"},
        "img2": {"file": "media/second.gif", "mime": "image/gif"}}})";
    const ByteList photo = makeGif(4, 5), second = makeGif(6, 7);

    // img1 has no entry of its own: the file name gives its bytes. An empty media/img2 ends the
    // search for img2 even though media/second.gif exists.
    auto opened = openPackage(archive(json, {{"media/photo.gif", photo},
                                             {"media/img2", {}},
                                             {"media/second.gif", second}}));
    ASSERT_TRUE(opened.ok()) << opened.error();
    const auto& media = opened.value().document.media;
    ASSERT_TRUE(media.at("img1").bytes);
    EXPECT_EQ(*media.at("img1").bytes, photo);
    EXPECT_FALSE(media.at("img2").bytes);
    EXPECT_EQ(opened.value().warnings,
              std::vector<std::string>{"Imágenes ausentes en el documento: se muestran vacías"});
}

TEST(NativePackage, UnlistedImagesAreAddedOtherEntriesIgnored) {
    const std::string json = R"({"version": 1, "media": {
        "img1": {"file": "media/photo.gif", "mime": "image/gif"}}})";
    const ByteList photo = makeGif(4, 5), extra = makeGif(300, 2);
    auto opened = openPackage(archive(json, {{"media/photo.gif", photo},
                                             {"media/x.gif", extra},
                                             {"media/notes.txt", toBytes("just text")},
                                             {"media/sub/a.gif", extra},
                                             {"media/empty.gif", {}},
                                             {"other/y.gif", extra}}));
    ASSERT_TRUE(opened.ok()) << opened.error();
    const LoadedDocument& loaded = opened.value();
    EXPECT_TRUE(loaded.warnings.empty());

    std::vector<std::string> keys;
    for (const auto& entry : loaded.document.media) keys.push_back(entry.first);
    // photo.gif gave its bytes to img1 and is still picked up under its own name.
    EXPECT_EQ(keys, (std::vector<std::string>{"img1", "photo.gif", "x.gif"}));

    const model::MediaItem& x = loaded.document.media.at("x.gif");
    EXPECT_EQ(x.file, "media/x.gif");
    EXPECT_EQ(x.mime, "image/gif");
    EXPECT_EQ(x.w, 300.0);
    EXPECT_EQ(x.h, 2.0);
    EXPECT_TRUE(x.extras.isNull());
    ASSERT_TRUE(x.bytes);
    EXPECT_EQ(*x.bytes, extra);
    EXPECT_EQ(*loaded.document.media.at("photo.gif").bytes, photo);
}

TEST(NativePackage, AnUnlistedImageWithAMalformedNameIsLeftOut) {
    const ByteList photo = makeGif(2, 2);
    auto opened = openPackage(archive(R"({"version": 1})", {{"media/x\xFF\xFE.gif", photo}, {"media/y.gif", photo}}));
    ASSERT_TRUE(opened.ok()) << opened.error();
    const auto& media = opened.value().document.media;
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media.begin()->first, "y.gif");
    EXPECT_TRUE(core::isValidUtf8(model::documentToJson(opened.value().document).dump()));
}

TEST(NativePackage, AttachMediaReplacesEveryField) {
    model::Document document;
    model::MediaItem old;
    old.file = "media/old.png";
    old.mime = "image/png";
    old.w = 99;
    old.extras = core::Json::object({{"keep", true}});
    document.media["pic"] = old;

    attachMedia(document, "pic", makeMediaBytes(toBytes("not an image")));
    const model::MediaItem& item = document.media.at("pic");
    EXPECT_EQ(item.file, "media/pic");
    EXPECT_EQ(item.mime, "");
    EXPECT_EQ(item.w, 0.0);
    EXPECT_EQ(item.h, 0.0);
    EXPECT_TRUE(item.extras.isNull());
    EXPECT_EQ(toText(*item.bytes), "not an image");
}

} // namespace
} // namespace nolvar::io
