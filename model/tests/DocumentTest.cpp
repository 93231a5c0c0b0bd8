#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/Build.h"
#include "model/Document.h"
#include "model/Styles.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

// The defaults a record gets when the JSON leaves a member out: they decide what an imported
// or hand-written document looks like, so each is pinned.
TEST(Records, InlineDefaults) {
    const Inline r;
    EXPECT_EQ(r.kind, InlineKind::Text);
    EXPECT_EQ(r.t, "text");
    EXPECT_TRUE(r.text.empty());
    EXPECT_TRUE(r.charProps.isNull());
    EXPECT_EQ(r.breakType, "line");
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
    EXPECT_FALSE(r.alt || r.wrap || r.align || r.relH || r.relV || r.alignV);
    EXPECT_TRUE(r.ast.isNull());
    EXPECT_TRUE(r.extras.isNull());
}

TEST(Records, BlockAndTableDefaults) {
    const Block b;
    EXPECT_EQ(b.kind, BlockKind::Paragraph);
    EXPECT_EQ(b.t, "p");
    EXPECT_FALSE(b.style.has_value());
    EXPECT_TRUE(b.para.isNull());
    EXPECT_TRUE(b.runs.empty());
    EXPECT_TRUE(b.hasRuns);
    EXPECT_FALSE(b.cell || b.hf || b.fn);
    EXPECT_TRUE(b.table.props.isNull());

    const TableRow row;
    EXPECT_FALSE(row.height.has_value());
    EXPECT_TRUE(row.cells.empty() && row.extras.isNull());

    const TableCell c;
    EXPECT_EQ(c.vAlign, "top");
    EXPECT_FALSE(c.gridSpan || c.vMerge || c.merged);
    EXPECT_TRUE(c.shading.isNull() && c.extras.isNull());

    const CellRef ref;
    EXPECT_TRUE(ref.tableId.empty() && ref.extras.isNull());
    EXPECT_EQ(ref.row, 0);
    EXPECT_EQ(ref.col, 0);

    const HeaderFooterRef hf;
    EXPECT_EQ(hf.kind, "header");
    EXPECT_EQ(hf.variant, "default");
    EXPECT_TRUE(hf.extras.isNull());

    const NoteRef note;
    EXPECT_TRUE(note.id.empty() && note.extras.isNull());
    EXPECT_EQ(note.kind, "footnote");
    EXPECT_EQ(note.number, 0);
}

TEST(Records, SectionDefaultsAreAnA4PortraitPage) {
    const Section s;
    EXPECT_EQ(s.id, "sec1");
    EXPECT_FALSE(s.differentFirst || s.differentEven);
    EXPECT_TRUE(s.linkToPrevious);
    EXPECT_FALSE(s.start || s.hyphenation);

    const PageSetup& page = s.page;
    EXPECT_EQ(page.w, 11906);
    EXPECT_EQ(page.h, 16838);
    EXPECT_EQ(page.orient, "portrait");
    for (int m : {page.marginTop, page.marginRight, page.marginBottom, page.marginLeft}) EXPECT_EQ(m, 1440);
    EXPECT_EQ(page.headerDist, 720);
    EXPECT_EQ(page.footerDist, 720);
    EXPECT_TRUE(page.marginsExtras.isNull() && page.extras.isNull());

    EXPECT_EQ(page.columns.count, 1);
    EXPECT_EQ(page.columns.spacing, 708);
    EXPECT_TRUE(page.columns.widths.empty());
    EXPECT_FALSE(page.columns.widthsPresent || page.columns.sep);
    EXPECT_TRUE(page.columns.extras.isNull());
}

TEST(Records, StyleCommentBookmarkMediaTrackingDefaults) {
    const Style st;
    EXPECT_EQ(st.type, "paragraph");
    EXPECT_FALSE(st.basedOn || st.next);
    EXPECT_EQ(st.charProps, Json::emptyObject());
    EXPECT_EQ(st.para, Json::emptyObject());
    EXPECT_TRUE(st.extras.isNull());

    const Comment c;
    EXPECT_EQ(c.author, "Autor");
    EXPECT_TRUE(c.date.isNull() && c.extras.isNull() && c.id.empty());
    EXPECT_EQ(c.replies, Json::array());
    EXPECT_FALSE(c.resolved);

    const Bookmark bm;
    EXPECT_EQ(bm.offset, 0);
    EXPECT_TRUE(bm.name.empty() && bm.blockId.empty() && bm.extras.isNull());

    const MediaItem m;
    EXPECT_EQ(m.w, 0.0);
    EXPECT_EQ(m.h, 0.0);
    EXPECT_TRUE(m.extras.isNull() && m.file.empty() && m.mime.empty());
    EXPECT_EQ(m.bytes, nullptr);

    const TrackingSettings tr;
    EXPECT_FALSE(tr.enabled);
    EXPECT_EQ(tr.author, "Autor");
    EXPECT_TRUE(tr.showMarks);
    EXPECT_TRUE(tr.extras.isNull());

    const TextStats ts;
    EXPECT_EQ(ts.charactersNoSpaces + ts.charactersWithSpaces + ts.pages + ts.words + ts.paragraphs + ts.lines, 0);
}

TEST(Records, NewDocumentDefaults) {
    const Document d;
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.app, "Nolvar-word");
    EXPECT_EQ(d.locale, "es-ES");
    EXPECT_EQ(d.name, "Documento1.docx");
    EXPECT_TRUE(d.createdAt.empty() && d.modifiedAt.empty());
    EXPECT_TRUE(d.styles.empty() && d.numbering.empty() && d.sections.empty() && d.blocks.empty());
    EXPECT_EQ(d.protection, J(R"({"mode": "none"})"));
    EXPECT_EQ(d.activeView.dump(), R"({"view":"print","zoom":1,"page":1})"); // member order too
    EXPECT_EQ(d.extras, Json::emptyObject());
    EXPECT_EQ(d.ink, Json::emptyObject());
    for (const Json* v : {&d.mailMerge, &d.theme, &d.pageColor, &d.watermark, &d.pageBorder}) EXPECT_TRUE(v->isNull());
    EXPECT_EQ(d.footnotes, Json::array());
    EXPECT_EQ(d.trackChanges, Json::array());
    EXPECT_TRUE(d.comments.empty() && d.media.empty() && d.bookmarks.empty() && d.dictionary.empty());
    EXPECT_EQ(d.tracking.author, "Autor");
    EXPECT_EQ(d.stylesRevision, 0u);
    EXPECT_FALSE(d.styleCache);
    EXPECT_TRUE(d.blockIndex.empty());
    EXPECT_EQ(d.blockIndex.max_load_factor(), 1.0f);
    EXPECT_EQ(d.nextBlockNumber, 0);
}

TEST(Records, MediaIsOrderedByNameBytes) {
    Document d;
    for (const char* key : {"b.png", "\xC3\xA9.png", "A.png", "a.png"}) d.media[key].mime = "image/png";
    std::vector<std::string> keys;
    for (const auto& [key, item] : d.media) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"A.png", "a.png", "b.png", "\xC3\xA9.png"}));
}

TEST(Records, CopyAndMoveLeaveTheStyleCacheBehind) {
    Document source = Document::createBlank("Informe.docx");
    source.stylesRevision = 7;
    const Style* normal = source.findStyle("Normal");
    ASSERT_NE(normal, nullptr);
    resolveStyle(source, "Normal");
    ASSERT_TRUE(source.styleCache);
    source.blocks.push_back(makeParagraph("b9", "sec1", "Normal"));
    ASSERT_EQ(source.indexOfBlock("b9"), 1);

    Document copy = source;
    EXPECT_FALSE(copy.styleCache);
    EXPECT_TRUE(source.styleCache);
    EXPECT_EQ(copy.stylesRevision, 7u);
    EXPECT_EQ(copy.blockIndex, source.blockIndex);
    EXPECT_EQ(copy.nextBlockNumber, source.nextBlockNumber);
    EXPECT_EQ(copy.indexOfBlock("b9"), 1);
    EXPECT_EQ(copy.newBlockId(), source.newBlockId()); // each has its own counter

    Document assigned;
    resolveStyle(assigned, "Normal");
    ASSERT_TRUE(assigned.styleCache);
    const std::weak_ptr<StyleCache> held = assigned.styleCache;
    assigned = source;
    EXPECT_FALSE(assigned.styleCache);
    EXPECT_TRUE(held.expired()); // the cache the target held is released

    Document moved = std::move(copy);
    EXPECT_FALSE(moved.styleCache);
    EXPECT_EQ(moved.stylesRevision, 7u);
    EXPECT_EQ(moved.indexOfBlock("b9"), 1);

    resolveStyle(moved, "Normal");
    const std::weak_ptr<StyleCache> movedCache = moved.styleCache;
    moved = std::move(assigned);
    EXPECT_FALSE(moved.styleCache);
    EXPECT_TRUE(movedCache.expired());
    EXPECT_EQ(moved.name, "Informe.docx");
}

TEST(Records, StyleIdOrNormal) {
    struct Case { std::optional<std::string> style; std::string_view expected; };
    const Case cases[] = {
        {std::nullopt, "Normal"},
        {std::string(), ""}, // present though empty
        {std::string("Titulo"), "Titulo"},
    };
    for (const Case& c : cases) {
        Block b;
        b.style = c.style;
        EXPECT_EQ(b.styleIdOrNormal(), c.expected);
        if (b.style) {
            EXPECT_EQ(b.styleIdOrNormal().data(), b.style->data()); // a view of the block's own id
        }
    }
}
