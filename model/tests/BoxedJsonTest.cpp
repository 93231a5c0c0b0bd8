/*
 * Checks that BoxedJson, which holds a paragraph's para and a run's charProps, acts as an
 * independent Json value and takes no heap while it has no members. Contents are compared with
 * Json parsed from literals, and storage is judged through blockHeapBytes. The byte tests compare
 * differences between blocks built alike, so they do not depend on the absolute size of a block.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Block.h"
#include "model/BoxedJson.h"
#include "model/RecordBytes.h"
#include "testing/JsonLiteral.h"

using namespace nolvar::model;
using nolvar::core::Json;
using nolvar::test::J;

namespace {

// The id and the text are the same on every call, so two results differ in heap bytes only through
// the props passed in.
Block paragraphWithProps(const Json& para, const Json& charProps) {
    Block block;
    block.id = "p1";
    block.para = para;
    Inline run;
    run.text = u"words";
    run.charProps = charProps;
    block.runs.push_back(run);
    return block;
}

} // namespace

// Looking into a null or empty value through the mutable interface must neither change it nor
// give it a heap block: most runs and paragraphs hold nothing, and the reader's budget counts them.
TEST(BoxedJson, LookingIntoNothingLeavesNothing) {
    // Both forms are tried because they must stay distinct: a lookup may not turn null into an
    // empty object or the other way round.
    for (const char* text : {"null", "{}"}) {
        SCOPED_TRACE(text);
        const Json initial = J(text);
        Block block = paragraphWithProps(initial, initial);
        const std::uint64_t before = blockHeapBytes(block);

        EXPECT_EQ(block.para.find("align"), nullptr);
        EXPECT_FALSE(block.para.erase("align"));
        EXPECT_EQ(block.runs[0].charProps.find("b"), nullptr);
        EXPECT_FALSE(block.runs[0].charProps.erase("b"));

        EXPECT_EQ(block.para, initial);
        EXPECT_EQ(block.runs[0].charProps, initial);
        // Equal values alone would not reveal a box allocated by a lookup; the byte count does.
        EXPECT_EQ(blockHeapBytes(block), before);
    }
}

TEST(BoxedJson, MutatorsChangeOnlyTheirOwnValue) {
    struct Case {
        const char* name;
        const char* start;
        // A lambda without captures converts to this plain function pointer, so each case stays a
        // simple table row. An expectation inside a lambda still reports under the case's name
        // through the trace.
        void (*change)(BoxedJson&);
        const char* expected;
    };
    const Case cases[] = {
        {"set on null makes an object", "null", [](BoxedJson& b) { b.set("b", true); }, R"({"b":true})"},
        {"set on empty object", "{}", [](BoxedJson& b) { b.set("i", true); }, R"({"i":true})"},
        {"set replaces in place", R"({"b":true,"i":true})", [](BoxedJson& b) { b.set("b", false); },
         R"({"b":false,"i":true})"},
        {"erase a member", R"({"b":true,"i":true})", [](BoxedJson& b) { EXPECT_TRUE(b.erase("b")); }, R"({"i":true})"},
        {"erase a missing member", R"({"b":true})", [](BoxedJson& b) { EXPECT_FALSE(b.erase("u")); }, R"({"b":true})"},
        {"find then change", R"({"size":20})", [](BoxedJson& b) { *b.find("size") = Json(24); }, R"({"size":24})"},
        {"objectMut on null", "null", [](BoxedJson& b) { b.objectMut().push_back({"u", "single"}); },
         R"({"u":"single"})"},
        {"mut on empty object", "{}", [](BoxedJson& b) { b.mut().set("color", "FF0000"); }, R"({"color":"FF0000"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxedJson value = J(c.start);
        // Copied before the change, so that storage shared between the two would show up as a
        // changed copy.
        const BoxedJson copy = value;
        c.change(value);
        EXPECT_EQ(value, J(c.expected));
        EXPECT_EQ(copy, J(c.start)); // copies never share what one of them changes
        EXPECT_EQ(BoxedJson(Json::emptyObject()), Json::emptyObject()); // nor does the empty object
    }
}

// Arrays and a string are included because a box may hold any Json, not just an object. The second
// take shows that an emptied box can be asked again and gives null.
TEST(BoxedJson, TakeMovesTheValueOutAndLeavesNull) {
    for (const char* text : {"null", "{}", R"({"b":true})", R"([1,"two",{"three":3}])", R"("text")"}) {
        SCOPED_TRACE(text);
        BoxedJson value = J(text);
        const Json taken = value.take();
        EXPECT_EQ(taken, J(text));
        EXPECT_TRUE(value.isNull());
        EXPECT_EQ(value.take(), Json());
    }
}

// The reader's memory budget relies on this estimate: a paragraph's and a run's props that hold
// members live in a heap block of their own, which must be counted.
TEST(BoxedJson, RecordBytesCountTheBoxedProps) {
    const Json none;
    const Json props = J(R"({"align":"center","spacing":{"before":120,"after":240}})");
    const std::uint64_t bare = blockHeapBytes(paragraphWithProps(none, none));
    const std::uint64_t withPara = blockHeapBytes(paragraphWithProps(props, none));
    const std::uint64_t withChar = blockHeapBytes(paragraphWithProps(none, props));
    const std::uint64_t withBoth = blockHeapBytes(paragraphWithProps(props, props));

    // A lower bound, since the box may cost more than the Json it holds and that value's own heap.
    EXPECT_GE(withPara, bare + sizeof(Json) + jsonHeapBytes(props));
    EXPECT_EQ(withChar, withPara);
    // The two boxes are counted independently: filling both adds exactly twice what filling one
    // adds.
    EXPECT_EQ(withBoth - bare, 2 * (withPara - bare));
    // Empty objects must cost the same as null, that is nothing beyond the bare block.
    EXPECT_EQ(blockHeapBytes(paragraphWithProps(J("{}"), J("{}"))), bare);

    Block table;
    table.kind = BlockKind::Table;
    table.t = "table";
    const std::uint64_t bareTable = blockHeapBytes(table);
    table.table.props = props;
    // The bare table is subtracted because its other contents differ from the paragraph's. What is
    // left is the cost of the props alone, which must match that of the same props on a paragraph.
    EXPECT_EQ(blockHeapBytes(table) - bareTable, withPara - bare);
}
