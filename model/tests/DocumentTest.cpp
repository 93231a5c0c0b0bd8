#include <gtest/gtest.h>

#include <type_traits>

#include "model/Build.h"
#include "model/Document.h"
#include "model/Styles.h"
#include "ModelTestUtil.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

// Binding every member of an aggregate fails to compile when a field is added or removed;
// comparing the addresses pins each binding to the member of that name, so the order holds.
#define SAME_MEMBER(rec, name) EXPECT_EQ(static_cast<const void*>(&name), static_cast<const void*>(&(rec).name)) << #name

TEST(Records, InlineDefaultsAndFieldOrder) {
    Inline r;
    auto& [kind, t, text, charProps, breakType, fieldCode, rid, w, h, alt, wrap, align, relH, relV, alignV, dx, dy,
           src, ast, extras] = r;
    SAME_MEMBER(r, kind); SAME_MEMBER(r, t); SAME_MEMBER(r, text); SAME_MEMBER(r, charProps);
    SAME_MEMBER(r, breakType); SAME_MEMBER(r, fieldCode); SAME_MEMBER(r, rid); SAME_MEMBER(r, w);
    SAME_MEMBER(r, h); SAME_MEMBER(r, alt); SAME_MEMBER(r, wrap); SAME_MEMBER(r, align); SAME_MEMBER(r, relH);
    SAME_MEMBER(r, relV); SAME_MEMBER(r, alignV); SAME_MEMBER(r, dx); SAME_MEMBER(r, dy); SAME_MEMBER(r, src);
    SAME_MEMBER(r, ast); SAME_MEMBER(r, extras);

    EXPECT_EQ(kind, InlineKind::Text);
    EXPECT_EQ(t, "text");
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(charProps.isNull());
    EXPECT_EQ(breakType, "line");
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(alt || wrap || align || relH || relV || alignV);
    EXPECT_TRUE(ast.isNull());
    EXPECT_TRUE(extras.isNull());
    EXPECT_EQ(static_cast<int>(InlineKind::Unknown), 6);
    EXPECT_EQ(static_cast<int>(InlineKind::Math), 5);
}

TEST(Records, BlockDefaultsAndFieldOrder) {
    Block b;
    auto& [kind, t, id, sec, style, para, runs, hasRuns, cell, hf, fn, table, extras] = b;
    SAME_MEMBER(b, kind); SAME_MEMBER(b, t); SAME_MEMBER(b, id); SAME_MEMBER(b, sec); SAME_MEMBER(b, style);
    SAME_MEMBER(b, para); SAME_MEMBER(b, runs); SAME_MEMBER(b, hasRuns); SAME_MEMBER(b, cell); SAME_MEMBER(b, hf);
    SAME_MEMBER(b, fn); SAME_MEMBER(b, table); SAME_MEMBER(b, extras);

    EXPECT_EQ(kind, BlockKind::Paragraph);
    EXPECT_EQ(t, "p");
    EXPECT_FALSE(style.has_value());
    EXPECT_TRUE(para.isNull());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(hasRuns);
    EXPECT_FALSE(cell || hf || fn);
    EXPECT_TRUE(table.props.isNull());
    EXPECT_EQ(static_cast<int>(BlockKind::SmartArt), 2);
    EXPECT_EQ(static_cast<int>(BlockKind::Unknown), 3);

    {
        auto& [props, cols, rows] = b.table;
        SAME_MEMBER(b.table, props); SAME_MEMBER(b.table, cols); SAME_MEMBER(b.table, rows);
    }
    TableRow row;
    auto& [height, cells, rowExtras] = row;
    EXPECT_FALSE(height.has_value());
    EXPECT_TRUE(cells.empty() && rowExtras.isNull());

    TableCell c;
    auto& [blocks, vAlign, shading, gridSpan, vMerge, merged, cellExtras] = c;
    SAME_MEMBER(c, blocks); SAME_MEMBER(c, vAlign); SAME_MEMBER(c, shading); SAME_MEMBER(c, gridSpan);
    SAME_MEMBER(c, vMerge); SAME_MEMBER(c, merged);
    EXPECT_EQ(vAlign, "top");
    EXPECT_FALSE(gridSpan || vMerge || merged);
    EXPECT_TRUE(shading.isNull() && cellExtras.isNull());

    CellRef ref;
    auto& [tableId, rowIndex, col, refExtras] = ref;
    EXPECT_TRUE(tableId.empty() && refExtras.isNull());
    EXPECT_EQ(rowIndex, 0);
    EXPECT_EQ(col, 0);

    HeaderFooterRef hfr;
    auto& [hfKind, variant, hfExtras] = hfr;
    EXPECT_EQ(hfKind, "header");
    EXPECT_EQ(variant, "default");
    EXPECT_TRUE(hfExtras.isNull());

    NoteRef note;
    auto& [noteId, noteKind, number, noteExtras] = note;
    EXPECT_TRUE(noteId.empty() && noteExtras.isNull());
    EXPECT_EQ(noteKind, "footnote");
    EXPECT_EQ(number, 0);
}

TEST(Records, SectionDefaultsAndFieldOrder) {
    Section s;
    auto& [id, page, differentFirst, differentEven, linkToPrevious, start, hyphenation, extras] = s;
    SAME_MEMBER(s, id); SAME_MEMBER(s, page); SAME_MEMBER(s, differentFirst); SAME_MEMBER(s, differentEven);
    SAME_MEMBER(s, linkToPrevious); SAME_MEMBER(s, start); SAME_MEMBER(s, hyphenation); SAME_MEMBER(s, extras);
    EXPECT_EQ(id, "sec1");
    EXPECT_FALSE(differentFirst || differentEven);
    EXPECT_TRUE(linkToPrevious);
    EXPECT_FALSE(start || hyphenation);

    auto& [w, h, orient, marginTop, marginRight, marginBottom, marginLeft, headerDist, footerDist, columns,
           marginsExtras, pageExtras] = s.page;
    SAME_MEMBER(s.page, w); SAME_MEMBER(s.page, h); SAME_MEMBER(s.page, orient); SAME_MEMBER(s.page, marginTop);
    SAME_MEMBER(s.page, marginRight); SAME_MEMBER(s.page, marginBottom); SAME_MEMBER(s.page, marginLeft);
    SAME_MEMBER(s.page, headerDist); SAME_MEMBER(s.page, footerDist); SAME_MEMBER(s.page, columns);
    SAME_MEMBER(s.page, marginsExtras);
    EXPECT_EQ(w, 11906);
    EXPECT_EQ(h, 16838);
    EXPECT_EQ(orient, "portrait");
    for (int m : {marginTop, marginRight, marginBottom, marginLeft}) EXPECT_EQ(m, 1440);
    EXPECT_EQ(headerDist, 720);
    EXPECT_EQ(footerDist, 720);
    EXPECT_TRUE(marginsExtras.isNull() && pageExtras.isNull());

    auto& [count, spacing, widths, widthsPresent, sep, colExtras] = columns;
    SAME_MEMBER(columns, count); SAME_MEMBER(columns, spacing); SAME_MEMBER(columns, widths);
    SAME_MEMBER(columns, widthsPresent); SAME_MEMBER(columns, sep);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(spacing, 708);
    EXPECT_TRUE(widths.empty());
    EXPECT_FALSE(widthsPresent || sep);
    EXPECT_TRUE(colExtras.isNull());
}

TEST(Records, StyleCommentBookmarkMediaTracking) {
    Style st;
    auto& [id, name, type, basedOn, next, charProps, para, extras] = st;
    SAME_MEMBER(st, id); SAME_MEMBER(st, name); SAME_MEMBER(st, type); SAME_MEMBER(st, basedOn);
    SAME_MEMBER(st, next); SAME_MEMBER(st, charProps); SAME_MEMBER(st, para); SAME_MEMBER(st, extras);
    EXPECT_EQ(type, "paragraph");
    EXPECT_FALSE(basedOn || next);
    EXPECT_EQ(charProps, Json::emptyObject());
    EXPECT_EQ(para, Json::emptyObject());
    EXPECT_TRUE(extras.isNull());

    Comment c;
    auto& [cid, author, initials, date, text, blockId, start, end, resolved, replies, cextras] = c;
    SAME_MEMBER(c, author); SAME_MEMBER(c, initials); SAME_MEMBER(c, date); SAME_MEMBER(c, text);
    SAME_MEMBER(c, blockId); SAME_MEMBER(c, start); SAME_MEMBER(c, end); SAME_MEMBER(c, resolved);
    SAME_MEMBER(c, replies);
    EXPECT_EQ(author, "Autor");
    EXPECT_TRUE(date.isNull() && cextras.isNull() && cid.empty());
    EXPECT_EQ(replies, Json::array());
    EXPECT_FALSE(resolved);

    Bookmark bm;
    auto& [bname, bblock, offset, bextras] = bm;
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(bname.empty() && bblock.empty() && bextras.isNull());

    MediaItem m;
    auto& [file, mime, mw, mh, mextras, bytes] = m;
    SAME_MEMBER(m, file); SAME_MEMBER(m, mime); SAME_MEMBER(m, bytes);
    EXPECT_EQ(mw, 0.0);
    EXPECT_EQ(mh, 0.0);
    EXPECT_TRUE(mextras.isNull() && file.empty() && mime.empty());
    EXPECT_EQ(bytes, nullptr);

    TrackingSettings tr;
    auto& [enabled, tauthor, showMarks, textras] = tr;
    EXPECT_FALSE(enabled);
    EXPECT_EQ(tauthor, "Autor");
    EXPECT_TRUE(showMarks);
    EXPECT_TRUE(textras.isNull());

    TextStats ts;
    auto& [pages, words, noSpaces, withSpaces, paragraphs, lines] = ts;
    SAME_MEMBER(ts, pages); SAME_MEMBER(ts, words); SAME_MEMBER(ts, paragraphs); SAME_MEMBER(ts, lines);
    EXPECT_EQ(noSpaces + withSpaces + pages + words + paragraphs + lines, 0);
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

TEST(Records, DocumentFieldsAreInSchemaOrder) {
    const Document d;
    const void* order[] = {&d.version, &d.app, &d.locale, &d.name, &d.createdAt, &d.modifiedAt, &d.theme,
                           &d.styles, &d.numbering, &d.sections, &d.blocks, &d.footnotes, &d.comments,
                           &d.trackChanges, &d.media, &d.bookmarks, &d.pageColor, &d.watermark, &d.pageBorder,
                           &d.tracking, &d.protection, &d.ink, &d.mailMerge, &d.dictionary, &d.activeView,
                           &d.extras, &d.stylesRevision, &d.styleCache, &d.blockIndex, &d.nextBlockNumber};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LT(static_cast<const char*>(order[i - 1]), static_cast<const char*>(order[i])) << "field " << i;
    }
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
    Block b;
    EXPECT_EQ(b.styleIdOrNormal(), "Normal");
    b.style = "";
    EXPECT_EQ(b.styleIdOrNormal(), ""); // present though empty
    b.style = "Titulo";
    EXPECT_EQ(b.styleIdOrNormal(), "Titulo");
    EXPECT_EQ(b.styleIdOrNormal().data(), b.style->data()); // a view of the block's own id
}
