// Texts thick with directional controls (embeddings, overrides, isolates and their terminators,
// nested far past the deepest level the bidirectional algorithm represents, before and after a
// paragraph separator) through the built binary: every command that lays them out ends normally
// within 30 s of CPU and 1 GiB, from a plain text and from a Word run alike. The Release binary
// is what matters here: the bidirectional library is not instrumented, so a sanitizer build does
// not show its faults.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "testing/ChildProcess.h"
#include "testing/MeasuredRun.h"
#include "testing/Scratch.h"
#include "testing/ZipBuilder.h"

namespace nolvar::test {
namespace {

// LRE RLE PDF LRO RLO LRI RLI FSI PDI LRM RLM ALM.
constexpr char16_t kControls[] = {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066',
                                  u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F', u'\u061C'};

// The controls in turn, each before a letter: 700 of them once crashed the library.
std::u16string inTurn(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += kControls[i % 12];
        text += u'a';
    }
    return text;
}

// Controls drawn at random, each before a Latin or Hebrew letter, a space after every eighth.
std::u16string mixed(int count)
{
    std::mt19937 random(65);
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += kControls[random() % 12];
        text += random() % 2 ? u'b' : u'\u05D1';
        if (i % 8 == 7) text += u' ';
    }
    return text;
}

std::string docxWithRun(const std::string& utf8)
{
    const std::string xml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:body><w:p><w:r><w:t>"
                          + utf8 + "</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
    ZipBuilder zip;
    zip.text("[Content_Types].xml", "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
                                    "wordprocessingml.document.main+xml\"/></Types>", 9);
    zip.text("word/document.xml", xml, 9);
    return zip.finishText();
}

// Every command that lays the text out, from a plain text file and from a Word run.
void expectEveryLaidOutCommandEnds(const std::string& name, const std::u16string& text)
{
    const std::vector<std::vector<std::string>> commands = {
        {"info"}, {"stats"}, {"pages"}, {"convert", "out.pdf"}, {"convert", "out.png"}};
    ScratchFolder dir;
    const std::string utf8 = core::utf16ToUtf8(text);
    writeFile(dir.file("doc.txt"), utf8);
    writeFile(dir.file("doc.docx"), docxWithRun(utf8));
    for (const std::string input : {"doc.txt", "doc.docx"}) {
        for (const auto& command : commands) {
            std::vector<std::string> args{command[0], input};
            args.insert(args.end(), command.begin() + 1, command.end());
            const Measured run = runMeasured(dir.path(), args);
            SCOPED_TRACE(name + ", " + input + ", " + command.back());
            EXPECT_EQ(run.code, 0) << run.err;
            expectWithinBounds(run);
        }
    }
}

TEST(DirectionalControlsRun, DeeplyNestedControlsLayOutAndConvert)
{
    // The crash came from the depth, which 700 controls reach; under the sanitizers the long mixed
    // text need only show that every step stays in bounds, which a tenth of it does.
    const int mixedCount = underSanitizer() ? 10000 : 100000;
    expectEveryLaidOutCommandEnds("700 controls in turn", inTurn(700));
    expectEveryLaidOutCommandEnds(std::to_string(mixedCount) + " mixed controls", mixed(mixedCount));
}

TEST(DirectionalControlsRun, ControlsOnBothSidesOfAParagraphSeparator)
{
    // 700 controls in turn, every third before a Hebrew letter, with a separator after the first
    // 1,240 characters: the controls after it once overflowed inside the library.
    std::u16string text;
    for (int i = 0; i < 700; ++i) {
        text += kControls[i % 12];
        text += i % 3 == 0 ? u'\u05D0' : u'a';
    }
    for (const char16_t separator : {u'\u2029', u'\u0085'}) {
        std::u16string withSeparator = text;
        withSeparator.insert(1240, 1, separator);
        expectEveryLaidOutCommandEnds(separator == u'\u2029' ? "U+2029" : "U+0085", withSeparator);
    }
}

} // namespace
} // namespace nolvar::test
