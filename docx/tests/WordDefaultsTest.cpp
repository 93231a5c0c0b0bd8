#include "docx/WordDefaults.h"

#include "model/DocumentJson.h"
#include "model/Styles.h"

#include "testing/JsonLiteral.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using core::Json;
using ::nolvar::test::J;

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const Json::Member& m : object.objectRef()) keys.push_back(m.key);
    return keys;
}

const std::vector<std::string> kTopKeys = {"version", "app",    "locale",    "name",     "createdAt",
                                           "modifiedAt", "theme", "styles",  "numbering", "sections",
                                           "media",   "comments", "body"};

TEST(WordDefaults, SnippetsHoldTheirExactMembers) {
    EXPECT_EQ(defaultNormalStyleJson().dump(),
              R"({"id":"Normal","name":"Normal","type":"paragraph","basedOn":null,"next":"Normal",)"
              R"("char":{"font":"Aptos","size":11,"color":"auto","bold":false,"italic":false,"underline":"none",)"
              R"("strike":false,"sub":false,"sup":false,"highlight":null,"allCaps":false,"smallCaps":false,"spacing":0},)"
              R"("para":{"align":"left","line":276,"before":0,"after":160,"left":0,"right":0,"first":0,"tabs":[],)"
              R"("keepNext":false,"widowControl":true,"numbering":null,"outlineLvl":null}})");
    EXPECT_EQ(defaultSectionJson("s9").dump(),
              R"({"id":"s9","page":{"w":11906,"h":16838,"orient":"portrait",)"
              R"("margins":{"top":1440,"right":1440,"bottom":1440,"left":1440},"headerDist":720,"footerDist":720,)"
              R"("columns":{"count":1,"spacing":708}},"headers":{"default":null,"first":null,"even":null},)"
              R"("footers":{"default":null,"first":null,"even":null},"differentFirst":false,"differentEven":false,)"
              R"("linkToPrevious":true})");
    EXPECT_EQ(defaultThemeJson().dump(),
              R"({"majorFont":"Aptos","minorFont":"Aptos","colors":{"accent1":"2F5496","accent2":"C55A11",)"
              R"("accent3":"548235","accent4":"7030A0","accent5":"C00000","accent6":"1F4E79"}})");
    // The model's own defaults are the same values: the two must never drift apart.
    EXPECT_EQ(defaultThemeJson(), model::makeDefaultTheme());
    EXPECT_EQ(emptyHeaderFooterSlots(), model::emptyHeaderFooterRefs());
}

TEST(WordDefaults, SetIfMissingLeavesPresentNullsAlone) {
    Json object = J(R"({"a":null})");
    setIfMissing(object, "a", 1);
    setIfMissing(object, "b", 2);
    EXPECT_EQ(object.dump(), R"({"a":null,"b":2})");
}

TEST(WordDefaultsNormalize, NonObjectsBecomeTheCompleteDefaultDocument) {
    for (const Json& input : {Json(), Json(3), Json("text"), Json::array()}) {
        const Json doc = normalizeDocumentJson(input);
        EXPECT_EQ(keysOf(doc), kTopKeys);
        EXPECT_EQ(doc["version"], Json(1));
        EXPECT_EQ(doc["app"], Json("Nolvar-word"));
        EXPECT_EQ(doc["locale"], Json("es-ES"));
        EXPECT_EQ(doc["name"], Json("Documento1.docx"));
        EXPECT_EQ(doc["createdAt"].stringRef().size(), 20u);
        EXPECT_EQ(doc["createdAt"], doc["modifiedAt"]);
        EXPECT_EQ(doc["theme"], defaultThemeJson());
        EXPECT_EQ(doc["styles"], Json(Json::Array{defaultNormalStyleJson()}));
        EXPECT_EQ(doc["sections"], Json(Json::Array{defaultSectionJson("sec1")}));
        EXPECT_EQ(doc["body"].dump(), R"([{"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[]}])");
        EXPECT_EQ(doc["media"], Json::emptyObject());
        EXPECT_EQ(doc["numbering"], Json::array());
        EXPECT_EQ(doc["comments"], Json::array());
    }
}

TEST(WordDefaultsNormalize, OnlyAbsentKeysAreFilledAndWrongKindsRepaired) {
    const Json doc = normalizeDocumentJson(J(
        R"({"extra":true,"version":null,"theme":null,"createdAt":"2020-01-01T00:00:00Z","styles":{},)"
        R"("numbering":"x","media":"folder","comments":5,"body":{}})"));
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"extra", "version", "theme", "createdAt", "styles", "numbering",
                                                      "media", "comments", "body", "app", "locale", "name",
                                                      "modifiedAt", "sections"}));
    EXPECT_TRUE(doc["version"].isNull());
    EXPECT_TRUE(doc["theme"].isNull());
    EXPECT_EQ(doc["createdAt"], Json("2020-01-01T00:00:00Z"));
    EXPECT_NE(doc["modifiedAt"], Json("2020-01-01T00:00:00Z"));
    EXPECT_EQ(doc["styles"], Json(Json::Array{defaultNormalStyleJson()}));
    EXPECT_EQ(doc["numbering"], Json::array());
    EXPECT_EQ(doc["media"], Json::emptyObject());
    EXPECT_EQ(doc["comments"], Json::array());
    EXPECT_EQ(doc["body"].size(), 1u);

    EXPECT_EQ(normalizeDocumentJson(J(R"({"media":[]})"))["media"], Json::array());
}

TEST(WordDefaultsNormalize, NormalStyleSearch) {
    struct Case { const char* styles; bool normalAdded; };
    for (const Case& c : std::vector<Case>{
             {R"([{"id":"Normal","type":"character"}])", false}, // any object with the id counts
             {R"([{"id":"Heading1"},{"id":"Normal"}])", false},
             {R"(["Normal"])", true},
             {R"([{"id":"normal"}])", true},
             {R"([{"name":"Normal"}])", true},
             {R"([{"id":1}])", true},
             {R"([])", true},
         }) {
        const Json input = J(c.styles);
        const Json styles = normalizeDocumentJson(Json::object({{"styles", input}}))["styles"];
        if (!c.normalAdded) {
            EXPECT_EQ(styles, input) << c.styles;
            continue;
        }
        ASSERT_EQ(styles.size(), input.size() + 1) << c.styles;
        EXPECT_EQ(styles.at(0), defaultNormalStyleJson());
        for (std::size_t i = 0; i < input.size(); ++i) EXPECT_EQ(styles.at(i + 1), input.at(i)) << c.styles;
    }
}

TEST(WordDefaultsNormalize, DefaultParagraphTakesTheFirstSection) {
    struct Case { const char* doc; const char* sec; };
    for (const Case& c : std::vector<Case>{
             {R"({"sections":[{"id":"s7"}],"body":[]})", "s7"},
             {R"({"sections":[{"id":5}]})", "sec1"},
             {R"({"sections":["s7"]})", "sec1"},
             {R"({"sections":[{}]})", "sec1"},
             {R"({"sections":[],"body":[]})", "sec1"},
         }) {
        const Json doc = normalizeDocumentJson(J(c.doc));
        EXPECT_EQ(doc["body"].at(0)["sec"], Json(c.sec)) << c.doc;
    }
    // An empty section list is replaced even when the blocks name other sections; a non-empty
    // body is left as it is.
    const Json doc = normalizeDocumentJson(J(R"({"sections":[],"body":[{"t":"p","sec":"s3"}]})"));
    EXPECT_EQ(doc["sections"], Json(Json::Array{defaultSectionJson("sec1")}));
    EXPECT_EQ(doc["body"].dump(), R"([{"t":"p","sec":"s3"}])");
    // A non-empty section list is not inspected.
    EXPECT_EQ(normalizeDocumentJson(J(R"({"sections":[1]})"))["sections"].dump(), "[1]");
}

TEST(WordDefaultsNormalize, IsIdempotentAndKeepsDates) {
    const Json once = normalizeDocumentJson(Json());
    EXPECT_EQ(normalizeDocumentJson(once), once);
    const Json partial = normalizeDocumentJson(J(R"({"styles":[{"id":"X"}],"body":{},"media":7})"));
    EXPECT_EQ(normalizeDocumentJson(partial), partial);
}

} // namespace
} // namespace nolvar::docx
