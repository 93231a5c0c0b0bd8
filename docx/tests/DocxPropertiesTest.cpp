// Core and extended properties and the settings part.
#include <gtest/gtest.h>

#include "docx/tests/DocxTestSupport.h"

namespace nolvar::docx {
namespace {

using testing::writerFor;

// The text between `open` and the next `close`.
std::string valueAfter(const std::string& text, const std::string& open, const std::string& close) {
    // The piece found includes both delimiters, and they are cut off below: "<Words>2<" has 9
    // characters, less 7 and 1 leaves the "2".
    const std::string found = testing::between(text, open, close);
    // The mark for a missing piece is passed on whole, so a failed comparison shows it instead of
    // a fragment.
    return found == "<missing>" ? found : found.substr(open.size(), found.size() - open.size() - close.size());
}

TEST(DocxProperties, CoreProperties) {
    auto writer = writerFor(R"({"name":"A & B.docx","locale":"ca-ES","createdAt":"2024-03-05T10:00:00+02:00",
                                "modifiedAt":"2024-03-06"})");
    const std::string core = writer->writeCoreProperties();
    // Times are converted to UTC, so 10:00 at +02:00 becomes 08:00Z, and a date without a time
    // counts as midnight. The elements are sorted by their local names, from created to title.
    EXPECT_EQ(core,
              std::string(xmlDeclaration) +
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                  " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
                  " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                  "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-05T08:00:00Z</dcterms:created>"
                  "<dc:creator>Nolvar</dc:creator><dc:language>ca-ES</dc:language>"
                  "<cp:lastModifiedBy>Nolvar</cp:lastModifiedBy>"
                  "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-03-06T00:00:00Z</dcterms:modified>"
                  "<cp:revision>1</cp:revision><dc:title>A &amp; B.docx</dc:title></cp:coreProperties>");

    // Missing name and locale take the defaults; an unreadable date is the export time.
    const std::string defaults = writerFor(R"({"name":5,"locale":null,"createdAt":"ayer"})")->writeCoreProperties();
    // The name is a number here, which counts as missing and isn't turned into text.
    EXPECT_EQ(valueAfter(defaults, "<dc:title>", "<"), "Documento1.docx");
    EXPECT_EQ(valueAfter(defaults, "<dc:language>", "<"), "es-ES");
    // The clock decides the value, so only its length is checked: a form such as
    // 2024-03-05T08:00:00Z has 20 characters. The search stops at the first date, the created one.
    EXPECT_EQ(valueAfter(defaults, "W3CDTF\">", "<").size(), 20u);
}

TEST(DocxProperties, AppPropertiesCountWordsCharactersAndParagraphs) {
    // The counts are strings because they are compared with text cut from the XML.
    struct Case {
        const char* body;
        const char* words;
        // Counts characters other than white space, so "casa perro" gives 9.
        const char* characters;
        // In each of these cases this is the characters plus one for every gap between words, not
        // a count of the real spaces. The split "pa" and "labra" give 7 + 1 = 8 without any space
        // in the text, and three lone spaces give 0.
        const char* withSpaces;
        const char* paragraphs;
    };
    // Characters are code points, not bytes or UTF-16 units: the emoji written as a surrogate pair
    // counts as one. In the last case the words come from the header block alone, because the run
    // in the cell has no type and isn't counted as text.
    const Case cases[] = {
        {R"([{"t":"p","runs":[{"t":"text","text":"casa perro"}]}])", "2", "9", "10", "1"},
        // An empty body is given one empty paragraph before any part is written.
        {"[]", "0", "0", "0", "1"},
        // A word split over two runs counts twice: the in-word flag starts anew with each run.
        {R"([{"t":"p","runs":[{"t":"text","text":"pa","char":{"bold":true}},{"t":"text","text":"labra"}]}])", "2", "7", "8", "1"},
        {R"([{"t":"p","runs":[{"t":"text","text":"   "}]}])", "0", "0", "0", "1"},
        // No-break space, ideographic space and a tab separate words.
        {R"([{"t":"p","runs":[{"t":"text","text":"a\u00a0b\u3000c\td"}]}])", "4", "4", "7", "1"},
        // Line breaks are white space; other control characters and noncharacters are dropped
        // before counting, so the letters around them join into one word.
        {R"([{"t":"p","runs":[{"t":"text","text":"x\r\ny\nz a\u0001b\u007f c\uFFFEd\uFFFF"}]}])", "5", "7", "11", "1"},
        {R"([{"t":"p","runs":[{"t":"text","text":"\ud83d\ude00 \u00e9\u2028\u65e5"}]}])", "3", "3", "5", "1"},
        // A lone surrogate is one replacement character inside its word.
        {R"([{"t":"p","runs":[{"t":"text","text":"a\ud800b \udc00"}]}])", "2", "4", "5", "1"},
        // Cell, header and untyped blocks count as paragraphs; tables, diagrams and other runs do not.
        {R"([{"t":"table"},{"t":"p","cell":{},"runs":[{"text":"x"}]},{"hf":{},"runs":[{"t":"text","text":"ñú"}]},
            {"t":"smartart"},{"t":"p","runs":[{"t":"tab"},{"t":"field","result":"1"}]}])", "1", "2", "2", "3"},
    };
    for (const Case& c : cases) {
        const std::string app = writerFor(std::string(R"({"body":)") + c.body + "}")->writeAppProperties();
        // Adds the body to the failure message of the checks below, which would otherwise not say
        // which case they belong to.
        SCOPED_TRACE(c.body);
        EXPECT_EQ(valueAfter(app, "<Words>", "<"), c.words);
        // The closing bracket in the search matters: without it the text would also match the
        // start of CharactersWithSpaces.
        EXPECT_EQ(valueAfter(app, "<Characters>", "<"), c.characters);
        EXPECT_EQ(valueAfter(app, "<CharactersWithSpaces>", "<"), c.withSpaces);
        EXPECT_EQ(valueAfter(app, "<Paragraphs>", "<"), c.paragraphs);
        // The page count is 1 whatever the body holds; it isn't worked out from a layout.
        EXPECT_EQ(valueAfter(app, "<Pages>", "<"), "1");
    }
    EXPECT_EQ(writerFor(R"({"body":[{"t":"p","runs":[{"t":"text","text":"casa perro"}]}]})")->writeAppProperties(),
              std::string(xmlDeclaration) +
                  "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\""
                  " xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                  "<Template>Normal.dotm</Template><Pages>1</Pages><Words>2</Words><Characters>9</Characters>"
                  "<Paragraphs>1</Paragraphs><ScaleCrop>false</ScaleCrop><LinksUpToDate>false</LinksUpToDate>"
                  "<CharactersWithSpaces>10</CharactersWithSpaces><SharedDoc>false</SharedDoc>"
                  "<HyperlinksChanged>false</HyperlinksChanged><Application>Nolvar</Application>"
                  "<AppVersion>16.0000</AppVersion><DocSecurity>0</DocSecurity></Properties>");
}

TEST(DocxProperties, Settings) {
    // This block is the same in both documents below, whatever their own settings are.
    const std::string compat =
        "<w:compat>"
        "<w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/>"
        "<w:compatSetting w:name=\"overrideTableStyleFontSizeAndJustification\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"1\"/>"
        "<w:compatSetting w:name=\"enableOpenTypeFeatures\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"1\"/>"
        "<w:compatSetting w:name=\"doNotFlipMirrorIndents\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"1\"/>"
        "</w:compat>";
    const std::string head = std::string(xmlDeclaration) +
                             "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                             "<w:zoom w:percent=\"100\"/>";
    // With nothing set, the optional elements are absent altogether and the language falls back to
    // es-ES.
    EXPECT_EQ(writerFor("{}")->writeSettings(),
              head + "<w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>" + compat +
                  "<w:themeFontLang w:val=\"es-ES\"/></w:settings>");

    // The flag for even pages is missing from the first section, so a writer that looked no
    // further than that one would fail. The setting holds for the whole document and is written
    // once.
    auto full = writerFor(R"({"pageColor":"#ffeedd","locale":"en-GB",
        "sections":[{"id":"a"},{"id":"b","differentEven":true},{"id":"c","differentEven":"1"}]})");
    // The body has no endnotes, so the map is filled by hand; its having an entry is enough for
    // w:endnotePr to appear.
    full->endnoteIds["n1"] = 1;
    // Word's schema fixes the sequence of these elements, so each optional one has its own place
    // among the constant ones and can't simply be added at the end.
    EXPECT_EQ(full->writeSettings(),
              head + "<w:displayBackgroundShape/><w:defaultTabStop w:val=\"720\"/><w:evenAndOddHeaders/>"
                     "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
                     "<w:endnotePr><w:numFmt w:val=\"decimal\"/></w:endnotePr>" +
                  compat + "<w:themeFontLang w:val=\"en-GB\"/></w:settings>");

    // Word paints a page background only when this setting is on. The colours refused for the
    // background must therefore be refused here too, including a plain number.
    for (const char* colour : {"\"red\"", "\"auto\"", "12"})
        EXPECT_EQ(writerFor(std::string(R"({"pageColor":)") + colour + "}")->writeSettings().find("displayBackground"),
                  std::string::npos);
}

} // namespace
} // namespace nolvar::docx
