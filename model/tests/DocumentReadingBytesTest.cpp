// A save refuses a "document.json" that could not be read back within the reader's budget, so
// what the writer counts as it writes must be what the reader then takes at its highest: never
// less (a file written that cannot be opened), and hardly more (a document refused that would
// have opened). Each document is written, read back, and the two figures compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/WorkBudget.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"

namespace nolvar::model {
namespace {

std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

std::string textRun(const std::string& text, const std::string& props = {}) {
    return R"({"t":"text","text":")" + text + "\"" + (props.empty() ? "" : R"(,"char":)" + props) + "}";
}

std::string paragraph(int id, const std::string& runs, const std::string& more = {}) {
    return R"({"t":"p","id":"b)" + std::to_string(id) + R"(","sec":"sec1","style":"Normal")" + more +
           R"(,"runs":[)" + runs + "]}";
}

std::string document(const std::string& body, const std::string& more = {}) {
    return R"({"version":1,"createdAt":"2024-01-01T00:00:00.000Z","modifiedAt":"2024-01-01T00:00:00.000Z",)"
           R"("body":[)" +
           body + "]" + more + "}";
}

struct ReadingCase {
    const char* name;
    std::function<std::string()> text; // a document, read once to make the one written
};

std::string manyParagraphs(const std::string& words, int count) {
    std::string body;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) body += ",";
        body += paragraph(i, textRun(words) + "," + textRun("b", R"({"bold":true})"));
    }
    return document(body);
}

const ReadingCase kCases[] = {
    {"short paragraphs", [] { return manyParagraphs("hola", 3000); }},
    {"long Spanish paragraphs",
     [] { return manyParagraphs(repeated("canción de la administración pública ", 20), 800); }},
    {"texts of three-byte letters", [] { return manyParagraphs(repeated("\xE6\x96\x87\xE5\xAD\x97", 30), 800); }},
    {"texts just past the inline room", [] { return manyParagraphs("abcdéfgh", 2000); }},
    {"escapes inside texts", [] { return manyParagraphs(R"(dijo \"sí\"\n\ty se fue)", 1500); }},
    {"one paragraph of many runs",
     [] {
         std::string runs;
         for (int i = 0; i < 40000; ++i) runs += (i ? "," : "") + textRun(i % 2 ? "palabra" : "otra palabra más");
         return document(paragraph(1, runs));
     }},
    {"runs of every kind",
     [] {
         std::string body;
         for (int i = 1; i <= 500; ++i)
             body += (i > 1 ? "," : "") +
                     paragraph(i, R"({"t":"tab"},{"t":"break","type":"page"},{"t":"field","code":"PAGE","result":"12"},)"
                                  R"({"t":"image","rid":"imagen-larga.png","w":100,"h":100,"wrap":"square"},)"
                                  R"({"t":"math","src":"x^2+y^2=z^2 sobre todo el texto"},)" +
                                      textRun("texto", R"({"font":"Una Familia De Nombre Largo"})"),
                               R"(,"para":{"align":"justify","indent":{"left":720}},"extra":{"kept":"un valor guardado"})");
         return document(body);
     }},
    {"tables",
     [] {
         std::string body;
         for (int t = 0; t < 200; ++t) {
             const std::string table = "t" + std::to_string(t);
             body += (t ? "," : "") + std::string(R"({"t":"table","id":")") + table +
                     R"(","cols":[2000,2000,2000],"rows":[)";
             for (int r = 0; r < 4; ++r)
                 body += std::string(r ? "," : "") +
                         R"({"cells":[{"blocks":["c1"],"vAlign":"center"},{"blocks":["c2","c3"]},{"blocks":[]}]})";
             body += "]}";
             for (int c = 1; c <= 3; ++c)
                 body += "," + paragraph(t * 10 + c, textRun("celda con algo de texto"),
                                         R"(,"cell":{"tableId":")" + table + R"(","row":0,"col":0})");
         }
         return document(body);
     }},
    {"notes, headers and footers",
     [] {
         std::string body;
         for (int i = 1; i <= 1000; ++i)
             body += (i > 1 ? "," : "") +
                     paragraph(i, textRun("una nota al pie con su propio texto"),
                               i % 2 ? R"(,"fn":{"id":"fn1","kind":"footnote","number":1})"
                                     : R"(,"hf":{"kind":"header","variant":"default"})");
         return document(body);
     }},
    {"long comments",
     [] {
         std::string comments;
         for (int i = 0; i < 2000; ++i)
             comments += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) +
                         R"(","author":"Ana María de la Torre","date":"2024-01-01T00:00:00Z","text":")" +
                         repeated("un comentario largo ", 40) + R"(","blockId":"b1","start":0,"end":1,)"
                         R"("replies":[{"author":"Luis","text":"una respuesta"}]})";
         return document(paragraph(1, textRun("p")), R"(,"comments":[)" + comments + "]");
     }},
    {"styles, lists, bookmarks and members of its own",
     [] {
         std::string styles, bookmarks;
         for (int i = 0; i < 300; ++i) {
             styles += std::string(i ? "," : "") + R"({"id":"Estilo)" + std::to_string(i) +
                       R"(","name":"Un estilo de nombre largo","type":"paragraph","props":{"size":12,"font":"Familia"}})";
             bookmarks += std::string(i ? "," : "") + R"({"name":"_Ref)" + std::to_string(100000 + i) +
                          R"(","blockId":"b1","offset":0})";
         }
         return document(paragraph(1, textRun("p")),
                         R"(,"styles":[)" + styles + R"(],"bookmarks":[)" + bookmarks +
                             R"(],"dictionary":["palabraañadida","otra"],"unMiembroPropio":{"lista":[1,2,3]})");
     }},
};

TEST(DocumentReadingBytes, WhatTheWriterCountsIsWhatReadingBackTakes) {
    for (const ReadingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto source = parseDocumentJson(c.text());
        ASSERT_TRUE(source.ok()) << source.error();
        std::string written;
        const std::uint64_t counted =
            writeDocumentJson(source.value(), true, [&written](std::string_view piece) { written += piece; });
        EXPECT_EQ(documentReadingBytes(source.value(), true), counted);
        detail::BodyReadingCounts counts;
        const auto read = detail::parseDocumentJson(written, detail::BodyReading::FromText, &counts);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_GE(counted, counts.peakBytes);
        // Past it at most by the room a scratch list left by the paragraphs before would spare.
        EXPECT_LE(counted, counts.peakBytes + counts.peakBytes / 1000)
            << "counted " << counted << ", read " << counts.peakBytes;
    }
}

// A command's smaller budget is the reader's too, so that a test can show a refusal with a
// small document.
TEST(DocumentReadingBytes, ReadingIsHeldToTheSmallerOfItsBudgetAndTheCommands) {
    EXPECT_EQ(documentReadingBudget(), documentRecordBudget);
    {
        const core::WorkScope command(1u << 20);
        EXPECT_EQ(documentReadingBudget(), 1u << 20);
        const auto read = parseDocumentJson(kCases[1].text());
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), "El documento es demasiado grande para abrirlo");
    }
    const core::WorkScope command;
    EXPECT_EQ(documentReadingBudget(), documentRecordBudget);
}

} // namespace
} // namespace nolvar::model
