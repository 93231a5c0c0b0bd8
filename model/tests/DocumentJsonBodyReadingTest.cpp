// The body of a "document.json" is read straight from its text where a block has the common
// shape, and through a tree per block otherwise. Both must give the same document and the same
// error for every input, so each case is read both ways and compared whole.
#include <gtest/gtest.h>

#include <string>

#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"

namespace nolvar::model {
namespace {

using detail::BodyReading;
using detail::BodyReadingCounts;

// One input for both readers, with the number of blocks the direct reader should manage without a
// tree. That number has its own check because the two results would also agree if the direct
// reader handed every block over, and the test would then prove nothing about it.
struct BodyCase {
    const char* name;
    std::string body;          // the text inside "body": [ ... ], or a whole document
    std::size_t fromText = 0;  // blocks the direct reader takes
};

// The start of a document whose dates are given, so that two reads write the same text.
const std::string kHead =
    R"({"version":1,"createdAt":"2024-01-01T00:00:00.000Z","modifiedAt":"2024-01-01T00:00:00.000Z",)";

std::string documentText(const BodyCase& c) {
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // kHead. Such a case is a whole document and goes through unchanged: a truncated input would
    // otherwise get its missing end from the closing text below, and a repeated body needs control
    // of the outer object.
    if (c.body.rfind(kHead, 0) == 0) return c.body;
    // The member after the array shows that reading resumes at the right place once the body is
    // done. It is compared through the serialized document, since the blocks do not contain it.
    return kHead + R"("body":[)" + c.body + R"(],"after":{"kept":true}})";
}

// Reads one text in both modes and compares the outcome, then the counts, then either the errors
// or the documents. The reading through trees serves as the reference for the direct one.
void expectSameBothWays(const BodyCase& c) {
    SCOPED_TRACE(c.name);
    const std::string text = documentText(c);
    // Each reading gets its own counts, so blocks taken by the first cannot show up in the second.
    BodyReadingCounts direct;
    BodyReadingCounts trees;
    auto fast = detail::parseDocumentJson(text, BodyReading::FromText, &direct);
    auto slow = detail::parseDocumentJson(text, BodyReading::FromTrees, &trees);
    // This has to stop the test on a mismatch, because the code below asks both results for a
    // value or both for an error. The message shows the error of whichever reading failed.
    ASSERT_EQ(fast.ok(), slow.ok()) << (fast.ok() ? slow.error() : fast.error());
    // Checked before the branch on failure, so it also covers inputs that end in an error. In the
    // case with an error after good blocks, the two complete blocks are counted and the broken
    // third is not.
    EXPECT_EQ(direct.blocksFromText, c.fromText);
    // Shows that the second mode really goes through trees; otherwise the direct reader would be
    // compared with itself.
    EXPECT_EQ(trees.blocksFromText, 0u);
    if (!slow.ok()) {
        // The messages must be identical, so a caller cannot tell from an error which way the body
        // was read.
        EXPECT_EQ(fast.error(), slow.error());
        // A failed result has no document, so the comparisons below must not be reached.
        return;
    }
    // Compares the records themselves, including differences that the writer would level out, such
    // as an empty tag that is written as p.
    EXPECT_TRUE(fast.value().blocks == slow.value().blocks);
    // Covers the rest of the document and the order of kept members, which appear in the text.
    EXPECT_EQ(serializeDocument(fast.value(), false), serializeDocument(slow.value(), false));
}

// A block of `count` unmodelled members over `distinct` keys.
std::string manyExtras(int count, int distinct) {
    std::string out = R"({"t":"p")";
    // The remainder makes the keys start again once distinct is used up. With 30 members over 16
    // keys, k0 to k13 come twice, and k0 first has the value 0 and later 16, so both readers must
    // settle repeats alike in a long member list too.
    for (int i = 0; i < count; ++i) out += ",\"k" + std::to_string(i % distinct) + "\":" + std::to_string(i);
    return out + R"(,"runs":[{"t":"text","text":"x"}]})";
}

// Each expected count tells how far the direct reader gets. A block whose tag is repeated or not
// in first place goes through a tree, as does a table, or a paragraph with a tab among its runs.
// Odd values alone do not force this: wrong kinds for id, para or runs, escapes and lone
// surrogates are still read directly. In the table case the two paragraphs count and the table
// does not, which gives 2.
TEST(BodyReading, BothReadersGiveTheSameRecords) {
    // The count covers blocks read, not blocks in the final document: the case with a repeated
    // body expects 3, one from the first array and two from the second. Malformed blocks add
    // nothing. The text with the byte FF is split into two literals because a hex escape takes in
    // all the hex digits that follow, and the c and d after it would become part of the number.
    const BodyCase cases[] = {
        {"common paragraph",
         R"({"t":"p","id":"b1","sec":"sec1","style":"Normal","para":{"align":"center","numbering":{"listId":"n1","level":2}},)"
         R"("runs":[{"t":"text","text":"hola"},{"t":"text","text":"un texto algo más largo","char":{"bold":true,"size":12}}]})",
         1},
        {"whitespace everywhere",
         "\n { \"t\" :\t\"p\" ,\r\n \"id\" : \"b1\" , \"runs\" : [ { \"t\" : \"text\" , \"text\" : \"a b\" } , { \"t\":\"text\" } ] } \n",
         1},
        {"repeated block keys keep the first place and the last value",
         R"({"t":"p","id":"a","style":"X","x":1,"id":"b","style":null,"x":2,"para":{"a":1},"para":7,"sec":"s","sec":3})", 1},
        {"repeated runs", R"({"t":"p","runs":[{"t":"text","text":"first"}],"runs":[{"t":"text","text":"second"}]},)"
                          R"({"t":"p","runs":[{"t":"text","text":"first"}],"runs":5})",
         2},
        {"tag repeated in a block", R"({"t":"p","t":"table","rows":[]},{"t":"p","id":"x","t":"smartart"})", 0},
        {"tag or text repeated in a run",
         R"({"t":"p","runs":[{"t":"text","text":"a","text":"bb"}]},{"t":"p","runs":[{"t":"text","t":"tab"}]},)"
         R"({"t":"p","runs":[{"t":"text","text":"c","t":"text"}]})",
         1},
        {"tag not first", R"({"id":"b1","t":"p","runs":[{"t":"text","text":"x"}]},{"runs":[],"t":"p"},{"id":"b3"})", 0},
        {"run tag not first", R"({"t":"p","runs":[{"t":"text","text":"w"},{"text":"x","t":"text"}]},)"
                           R"({"t":"p","runs":[{"char":{"bold":true},"t":"text","text":"y"}]})",
         0},
        {"numeric and odd ids",
         R"({"t":"p","id":12},{"t":"p","id":1.5e3},{"t":"p","id":-0},{"t":"p","id":0.1},{"t":"p","id":true},)"
         R"({"t":"p","id":null},{"t":"p","id":{"a":1}},{"t":"p","id":"s","id":4})",
         8},
        {"non-string texts",
         R"({"t":"p","runs":[{"t":"text","text":12},{"t":"text","text":null},{"t":"text","text":["a"]},)"
         R"({"t":"text","text":{"a":"b"}},{"t":"text","text":"kept","text":false}]})",
         1},
        {"odd values of the other block members",
         R"({"t":"p","sec":null,"style":5,"para":[1],"cell":"c","hf":[],"fn":1},)"
         R"({"t":"p","style":"","sec":"","para":{},"cell":{"tableId":"t1","row":1,"col":2,"x":1}},)"
         R"({"t":"p","hf":{"kind":"footer","variant":"first"},"fn":{"id":"f1","kind":"endnote","number":3}})",
         3},
        {"escapes",
         R"({"t":"p","id":"\u0062\/1","runs":[{"t":"text","text":"\u00e9 \ud83d\ude00 \/ \n\t\b\f\r \"q\" \\ \u0000 \u20AC"}]})", 1},
        {"lone and mismatched surrogates",
         R"({"t":"p","runs":[{"t":"text","text":"\ud800x"},{"t":"text","text":"\udc00"},{"t":"text","text":"\ud800\u0041"},)"
         R"({"t":"text","text":"\ud800\ud800\udc00"},{"t":"text","text":"end\ud83d"}]})",
         1},
        {"raw multi-byte text", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"a\xc3\xb1o \xe2\x82\xac \xf0\x9f\x98\x80 fin\"}]}", 1},
        {"invalid UTF-8 in a text", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"ab\xff" "cd\"}]}", 0},
        {"truncated UTF-8 sequence", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"ab\xc3\"}]}", 0},
        {"overlong UTF-8", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"\xc0\xaf\"}]}", 0},
        {"UTF-8 surrogate", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"\xed\xa0\x80\"}]}", 0},
        {"invalid UTF-8 in an id", "{\"t\":\"p\",\"id\":\"\xfe\"}", 0},
        {"control character in a text", "{\"t\":\"p\",\"runs\":[{\"t\":\"text\",\"text\":\"a\x01\"}]}", 0},
        {"raw newline in a text", "{\"t\":\"p\",\n\"runs\":[{\"t\":\"text\",\"text\":\"a\nb\"}]}", 0},
        {"invalid escape", R"({"t":"p","runs":[{"t":"text","text":"a\qb"}]})", 0},
        {"bad \\u escape", R"({"t":"p","runs":[{"t":"text","text":"a\u00zz"}]})", 0},
        {"extras on blocks and runs",
         R"({"t":"p","x":1,"y":{"a":[1,2,{"b":null}]},"x":"two","runs":[{"t":"text","text":"a","z":null,"w":"s","z":[3]}],"q":-1e-3})",
         1},
        {"many extras", manyExtras(30, 16) + "," + manyExtras(17, 17) + "," + manyExtras(40, 20), 1},
        {"tables",
         R"({"t":"table","id":"t1","props":{"borders":true},"cols":[100,200],"rows":[{"cells":[{"blocks":["c1"]},{"blocks":["c2"]}]}]},)"
         R"({"t":"p","id":"c1","cell":{"tableId":"t1","row":0,"col":0},"runs":[{"t":"text","text":"uno"}]},)"
         R"({"t":"p","id":"c2","cell":{"tableId":"t1","row":0,"col":1},"runs":[{"t":"text","text":"dos"}]})",
         2},
        {"unknown block kinds",
         R"({"t":"smartart","data":{"nodes":[1]}},{"t":"weird","runs":[{"t":"text","text":"w"}]},{"t":7},{"t":null},{"t":""},{})", 3},
        {"other run kinds",
         R"({"t":"p","runs":[{"t":"tab"},{"t":"break","type":"page"},{"t":"field","code":"PAGE","result":3},)"
         R"({"t":"image","rid":"m.png","w":10.5,"h":20,"alt":"pic"},{"t":"math","src":"x^2","alt":"x2","ast":{"k":1}},)"
         R"({"t":"text","text":"between"},{"t":"mystery","char":{"b":1},"n":2},{"t":5},{},{"text":"no tag"}]},)"
         R"({"t":"p","runs":[{"t":"text","text":"a"},{"t":"tab"}]})",
         0},
        {"empty runs and runs of non-objects",
         R"({"t":"p","runs":[]},{"t":"p","runs":[1,"a",null,[],{"t":"text","text":"x"},true]},{"t":"p"},)"
         R"({"t":"p","runs":[{"t":"text","text":"x"},{}]},{"t":"p","runs":[{"t":"text","text":"x"},0]})",
         2},
        {"runs not an array", R"({"t":"p","runs":{"t":"text","text":"a"}},{"t":"p","runs":null},{"t":"p","runs":"abc"})", 3},
        {"body elements that are not objects", R"(1,"s",null,[],true,{"t":"p"})", 1},
        {"empty body", "", 0},
        {"deep values", R"({"t":"p","para":{"a":[[[[[[[[[[{"b":[[[1]]]}]]]]]]]]]]},"runs":[{"t":"text","text":"d","char":{"c":[[[]]]}}]})",
         1},
        {"nesting too deep in props", R"({"t":"p","para":)" + std::string(600, '[') + std::string(600, ']') + "}", 0},
        {"missing comma", R"({"t":"p","id":"a" "sec":"b"})", 0},
        {"trailing comma in a block", R"({"t":"p","id":"a",})", 0},
        {"trailing comma in runs", R"({"t":"p","runs":[{"t":"text","text":"a"},]})", 0},
        {"missing colon", R"({"t":"p","runs":[{"t":"text","text" "a"}]})", 0},
        {"bad number", R"({"t":"p","id":01})", 0},
        {"bad literal", R"({"t":"p","runs":[{"t":"text","text":tru}]})", 0},
        {"error after good blocks", R"({"t":"p","id":"a"},)" "\n" R"({"t":"p","id":"b"},)" "\n" R"({"t":"p","id":"c",})", 2},
        {"truncated inside a text", kHead + R"("body":[{"t":"p","runs":[{"t":"text","text":"ab)", 0},
        {"truncated after a key", kHead + R"("body":[{"t":"p","runs":[{"t":"text","text":)", 0},
        {"truncated after a comma", kHead + R"("body":[{"t":"p","id":"b1",)", 0},
        {"truncated inside an escape", kHead + R"("body":[{"t":"p","runs":[{"t":"text","text":"\u00)", 0},
        {"truncated after a block", kHead + R"("body":[{"t":"p","id":"b1"})", 1},
        {"repeated body", kHead + R"("body":[{"t":"p","id":"old"}],"name":"n","body":[{"t":"p","id":"new"},{"t":"p","id":"x"}]})", 3},
        {"body not an array", kHead + R"("body":{"t":"p"}})", 0},
    };
    // The helper's ASSERT leaves only the helper, so the remaining cases still run after one has
    // failed, and the trace with the case name tells them apart.
    for (const BodyCase& c : cases) expectSameBothWays(c);
}

} // namespace
} // namespace nolvar::model
