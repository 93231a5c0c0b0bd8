/*
 * Checks how the content of one paragraph becomes runs and warnings. Each test hands raw
 * WordprocessingML to paragraph(), which wraps it in a w:p, reads it through ReadBody and returns
 * a Para with the runs as a JSON string and the warnings as a list. Most expectations sit in
 * tables of input and result, and a failing row prints its input. Runs are compared as dumped
 * text, so the order of items and of the keys inside them counts as much as their values.
 */
#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

using namespace test;

// The runs of one paragraph holding `content`, and the warnings.
struct Para {
    // JSON dump of the run array. Comparing the whole string also catches an extra item or an
    // unexpected "char" object.
    std::string runs;
    std::vector<std::string> warnings;
};
// `content` is pasted in as markup, not escaped, so a caller must pass well-formed XML and write
// any literal & or < as an entity.
Para paragraph(const std::string& content) {
    ReadBody doc("<w:p>" + content + "</w:p><w:sectPr/>");
    std::vector<std::string> warnings = doc.warnings();
    // The page setup has no bearing on runs, so its notice is taken out before comparing.
    // std::erase matches the whole string and does nothing when it is absent: if the importer's
    // wording changes, this text must change with it.
    std::erase(warnings, "El documento no declara w:sectPr: se usa A4 con m\u00E1rgenes de 1440 twips");
    return {doc.runs().dump(), warnings};
}

TEST(Runs, RunContentTable) {
    struct Case { std::string content; std::string runs; };
    // Characters inside w:t and elements beside it differ: a tab character becomes a space and CR
    // LF a single one, so "a\tb\r\nc " reads "a b c ", while w:tab is an item of its own. An empty
    // w:t still leaves an empty text item. Of the eight w:sym codes three give text: D800 is a
    // lone surrogate and 110000 lies past 10FFFF, the last code point, so both vanish, and of the
    // two spellings of 41 just one gives its "A".
    for (const Case& c : std::vector<Case>{
             {"<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r>", R"([{"t":"text","text":"a"},{"t":"tab"},{"t":"text","text":"b"}])"},
             {"<w:r><w:t xml:space=\"preserve\">a\tb\r\nc </w:t><w:t/></w:r>", R"([{"t":"text","text":"a b c "},{"t":"text","text":""}])"},
             {"<w:r><w:t> </w:t></w:r>", R"([{"t":"text","text":" "}])"},
             // Text split by elements inside w:t is read whole.
             {"<w:r><w:t>a\t<w:x/>b<w:x>c\x01</w:x></w:t></w:r>", R"([{"t":"text","text":"a bc"}])"},
             {"<w:r><w:br w:type=\"page\"/><w:br/><w:br w:type=\"column\"/><w:br w:type=\"textWrapping\"/><w:cr/><w:ptab/></w:r>",
              R"([{"t":"break","type":"page"},{"t":"break","type":"line"},{"t":"break","type":"column"},{"t":"break","type":"line"},{"t":"break","type":"line"},{"t":"tab"}])"},
             {"<w:r><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/><w:sym w:char=\"D800\"/><w:sym w:char=\"ZZ\"/><w:sym w:char=\"0\"/>"
              "<w:sym w:char=\"110000\"/><w:sym w:char=\"000000041\"/><w:sym w:font=\"Arial\" w:char=\" 41 \"/><w:sym w:char=\"1F600\"/></w:r>",
              R"([{"t":"text","text":"•"},{"t":"text","text":"A"},{"t":"text","text":"😀"}])"},
             {"<w:r><w:softHyphen/><w:noBreakHyphen/><w:lastRenderedPageBreak/></w:r>", R"([{"t":"text","text":"‑"}])"},
             {"<w:ins><w:r><w:t>kept</w:t></w:r></w:ins><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>",
              R"([{"t":"text","text":"kept"}])"},
             {"<w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>in</w:t></w:r></w:sdtContent></w:sdt><w:smartTag><w:r><w:t>s</w:t></w:r></w:smartTag>",
              R"([{"t":"text","text":"in"},{"t":"text","text":"s"}])"},
             {"<w:r><w:rPr><w:vanish/></w:rPr></w:r><w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t>shown</w:t></w:r>",
              R"([{"t":"text","text":"shown"}])"},
             {"<w:r><w:rPr><w:webHidden/></w:rPr><w:tab/><w:t>12</w:t></w:r>", R"([{"t":"tab"},{"t":"text","text":"12"}])"},
             {"<mc:AlternateContent><mc:Choice><w:r><w:t>c</w:t></w:r></mc:Choice><mc:Fallback><w:r><w:t>f</w:t></w:r></mc:Fallback></mc:AlternateContent>",
              R"([{"t":"text","text":"c"}])"},
         })
        EXPECT_EQ(paragraph(c.content).runs, c.runs) << c.content;
}

TEST(Runs, AWordAroundAHyphenElementStaysOneText) {
    // A line may end between two text items, so the pieces of a word that Word splits around a
    // non-breaking or a soft hyphen must come in as one.
    struct Case { std::string content; std::string runs; };
    // The soft hyphen adds no character and the non-breaking one adds U+2011, but after either the
    // next text extends the item before it. A w:lastRenderedPageBreak in between does not end
    // that; a w:tab does, so "x", hyphen, tab, "y" gives "x‑", the tab and "y".
    for (const Case& c : std::vector<Case>{
             {"<w:r><w:t>non</w:t><w:noBreakHyphen/><w:t>breaking</w:t></w:r>", R"([{"t":"text","text":"non‑breaking"}])"},
             {"<w:r><w:t>extra</w:t><w:softHyphen/><w:t>ordi</w:t><w:softHyphen/><w:t>nary</w:t></w:r>",
              R"([{"t":"text","text":"extraordinary"}])"},
             {"<w:r><w:t>a</w:t><w:softHyphen/><w:lastRenderedPageBreak/><w:t>b</w:t></w:r>", R"([{"t":"text","text":"ab"}])"},
             {"<w:r><w:rPr><w:b/></w:rPr><w:t>e</w:t><w:noBreakHyphen/><w:t>mail</w:t></w:r>",
              R"([{"t":"text","text":"e‑mail","char":{"bold":true}}])"},
             {"<w:r><w:noBreakHyphen/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r>", R"([{"t":"text","text":"‑•"}])"},
             // Only a hyphen joins: texts next to each other, or parted by a tab, stay apart.
             {"<w:r><w:softHyphen/><w:t>a</w:t><w:t>b</w:t></w:r>", R"([{"t":"text","text":"a"},{"t":"text","text":"b"}])"},
             {"<w:r><w:t>x</w:t><w:noBreakHyphen/><w:tab/><w:t>y</w:t></w:r>",
              R"([{"t":"text","text":"x‑"},{"t":"tab"},{"t":"text","text":"y"}])"},
             {"<w:r><w:t>x</w:t><w:softHyphen/><w:tab/><w:t>y</w:t></w:r>",
              R"([{"t":"text","text":"x"},{"t":"tab"},{"t":"text","text":"y"}])"},
         })
        EXPECT_EQ(paragraph(c.content).runs, c.runs) << c.content;
}

TEST(Runs, WarningsTable) {
    struct Case { std::string content; std::vector<std::string> warnings; };
    // The full list is compared, so a warning too many fails as well. Rows expecting silence
    // matter for that reason: web-hidden text, m:oMathParaPr, and w:subDoc and a stray w:delText,
    // which stand beside elements that do warn. An unknown element is worded differently in a
    // paragraph and in a run.
    for (const Case& c : std::vector<Case>{
             {"<w:r><w:rPr><w:vanish/></w:rPr><w:t>secret</w:t></w:r>", {"Texto oculto descartado"}},
             {"<w:r><w:rPr><w:webHidden/></w:rPr><w:t>7</w:t></w:r>", {}},
             {"<w:del><w:r><w:delText>x</w:delText></w:r></w:del>",
              {"Texto eliminado con control de cambios descartado (se importa el documento como aceptado)"}},
             {"<m:oMathParaPr/>", {}},
             {"<m:r/>", {"Elemento matem\u00E1tico <m:r> fuera de una ecuaci\u00F3n: ignorado"}},
             {"<x:y/><w:zz/><w:subDoc/>", {"Elemento <x:y> no soportado: ignorado", "Elemento <w:zz> no soportado: ignorado"}},
             {"<w:r><x:y/><w:qq/><w:delText>x</w:delText></w:r>",
              {"Elemento <x:y> dentro de un run: ignorado", "Contenido de run <w:qq> no soportado: ignorado"}},
         })
        EXPECT_EQ(paragraph(c.content).warnings, c.warnings) << c.content;
}

TEST(Runs, RubyGivesItsBaseOnceEvenNested) {
    // The guide text must appear in no run: it is dropped with a warning, and the base takes the
    // place of the whole ruby.
    const Para simple = paragraph("<w:r><w:ruby><w:rubyPr/><w:rt><w:r><w:t>guide</w:t></w:r></w:rt>"
                                  "<w:rubyBase><w:r><w:t>base</w:t></w:r></w:rubyBase></w:ruby></w:r>");
    EXPECT_EQ(simple.runs, R"([{"t":"text","text":"base"}])");
    EXPECT_EQ(simple.warnings, (std::vector<std::string>{"Texto con gu\u00EDa fon\u00E9tica (ruby) importado sin la gu\u00EDa"}));

    // 150 levels: each base holds a run whose ruby holds the next base.
    std::string nested = "<w:r><w:t>x</w:t></w:r>";
    // Built from the inside out, each pass wrapping the string so far. A reader that visited a
    // base twice per level would yield 2^150 copies of "x", so a single "x" also shows that the
    // work does not double with depth.
    for (int i = 0; i < 150; ++i) nested = "<w:r><w:ruby><w:rubyBase>" + nested + "</w:rubyBase></w:ruby></w:r>";
    EXPECT_EQ(paragraph(nested).runs, R"([{"t":"text","text":"x"}])");
}

// Three codes give two items: 9, a tab, comes out as a space, 1 leaves not even an empty item, and
// 2013 in the Symbol font stays an en dash.
TEST(Runs, SymbolTextIsCleanedOfControls) {
    // Symbol-font bullets keep their meaning; a code that names a control character gives nothing.
    EXPECT_EQ(paragraph("<w:r><w:sym w:char=\"9\"/><w:sym w:char=\"1\"/><w:sym w:font=\"Symbol\" w:char=\"2013\"/></w:r>").runs,
              R"([{"t":"text","text":" "},{"t":"text","text":"–"}])");
}

} // namespace
} // namespace nolvar::docx
