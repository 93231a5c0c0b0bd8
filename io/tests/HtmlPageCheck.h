// Checks an exported page with an independent HTML5 parser (Debian's python3-html5lib, run as
// a separate process): the page must parse without errors, and the text of every paragraph
// element must equal the text the document holds for that paragraph.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "IoFixtures.h"
#include "testing/Scratch.h"
#include "core/Json.h"
#include "core/Unicode.h"
#include "model/Document.h"
#include "model/Lists.h"
#include "model/Styles.h"

namespace nolvar::test {

// The system interpreter: the one that has the Debian package, whatever else is on the path.
inline constexpr const char* kPython = "/usr/bin/python3";

// What page_check.py reports about a page; `report` is null when the check could not run.
inline core::Json inspectPage(const std::string& html) {
    ScratchFolder folder;
    writeFile(folder / "page.html", html);
    const std::string command = std::string(kPython) + " " + NOLVAR_TEST_DATA + "/html/page_check.py " +
                                (folder / "page.html").string() + " 2>&1";
    const std::string output = commandOutput(command);
    auto parsed = core::Json::parse(output);
    if (!parsed.ok()) {
        ADD_FAILURE() << "page_check.py gave no JSON: " << output;
        return core::Json();
    }
    return parsed.take();
}

// The text a reader sees in one paragraph: its list label, then its runs without the deleted
// ones; tabs count as a tab character, fields as their result, equations as their text.
inline std::string visibleParagraphText(const model::Document& doc, const model::Block& block,
                                        const std::unordered_map<std::string, model::ListMarker>& labels) {
    std::string text;
    if (const auto label = labels.find(block.id); label != labels.end() && !block.fn)
        text = core::utf16ToUtf8(label->second.text) + " ";
    for (const model::Inline& run : block.runs) {
        if (model::resolveCharFormat(doc, block, &run).deleted) continue;
        switch (run.kind) {
        case model::InlineKind::Text:
        case model::InlineKind::Field:
        case model::InlineKind::Math: text += core::utf16ToUtf8(run.text); break;
        case model::InlineKind::Tab: text += "\t"; break;
        default: break;
        }
    }
    return text;
}

// The page parses cleanly, uses no attribute beyond its own few and no script, and shows the
// text of every paragraph of the document that is not in a header or footer, each once.
inline void expectPageShowsDocument(const std::string& html, const model::Document& doc) {
    const core::Json report = inspectPage(html);
    ASSERT_TRUE(report.isObject());
    EXPECT_EQ(report["errors"].size(), 0u) << report["errors"].dump();
    EXPECT_EQ(report["unexpectedAttributes"].size(), 0u) << report["unexpectedAttributes"].dump();
    EXPECT_EQ(report["tags"]["script"].asNumber(0), 0);
    EXPECT_EQ(report["repeatedParagraphs"].size(), 0u) << report["repeatedParagraphs"].dump();

    const auto labels = model::formatListLabel(doc);
    std::map<std::string, std::string> expected, shown;
    for (const model::Block& block : doc.blocks) {
        if (block.kind == model::BlockKind::Paragraph && !block.hf)
            expected[block.id] = visibleParagraphText(doc, block, labels);
    }
    for (const core::Json::Member& member : report["texts"].objectRef()) shown[member.key] = member.value.stringRef();
    EXPECT_EQ(shown, expected);
}

} // namespace nolvar::test
