/*
 * Tests whole documents: which inputs are refused, which defaults fill the gaps, how top-level
 * members are written and in what order, and whether reading and writing settle into a stable
 * text. Fixed examples come first, then two files from the test data, then documents made by a
 * seeded random generator. The later tests compare pairs of paths that must agree: reading a
 * copied or a consumed tree, writing text directly or through a tree, and building blocks while
 * parsing or afterwards. Timestamps need care throughout, because a document without them takes
 * the current time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"
#include "model/Styles.h"

namespace nolvar::model {
namespace {

using core::Json;
using test::parseOrDie;

// Returns an empty Document after a failure, since ASSERT macros cannot be used in a function that
// returns a value. The test is marked as failed but goes on, so later checks may fail as a
// consequence.
Document readOrDie(std::string_view text) {
    auto doc = parseDocumentJson(text);
    if (!doc.ok()) {
        ADD_FAILURE() << doc.error() << "\n" << text;
        return {};
    }
    // Moves the document out of the result, which is not used again.
    return doc.take();
}

// The top-level members after the 25 known ones, compactly.
std::string keptMembers(const Json& written) {
    // Counts on the writer putting the known keys first and writing all of them; otherwise a known
    // member would show up here as a kept one.
    Json kept = Json::emptyObject();
    const auto& members = written.objectRef();
    for (std::size_t i = std::size(documentKeys); i < members.size(); ++i) kept.set(members[i].key, members[i].value);
    return kept.dump();
}

TEST(DocumentJson, RefusesWhatIsNotAVersionOneDocument) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The rows follow the order of the checks: the text must parse, the root must be an object,
    // version must be present and not null, and its value must equal 1. Keys are case-sensitive,
    // so "Version" counts as missing. The refused value is quoted in string form, which leaves two
    // spaces in the message for "". In the third row the object takes columns 1 to 13 and the
    // space column 14, so the stray x is reported at 15.
    const Case cases[] = {
        {"{", "Documento inválido: el JSON no se pudo analizar (Invalid JSON at line 1, column 2: expected a string key)"},
        {"", "Documento inválido: el JSON no se pudo analizar (Invalid JSON at line 1, column 1: unexpected end of input)"},
        {R"({"version":1} x)",
         "Documento inválido: el JSON no se pudo analizar (Invalid JSON at line 1, column 15: unexpected characters after the JSON value)"},
        {"[]", "Documento inválido: se esperaba un objeto JSON"},
        {"\"version\"", "Documento inválido: se esperaba un objeto JSON"},
        {"{}", "Documento inválido: falta el campo \"version\""},
        {R"({"version":null})", "Documento inválido: falta el campo \"version\""},
        {R"({"Version":1})", "Documento inválido: falta el campo \"version\""},
        {R"({"version":2})", "Versión de documento no soportada: 2 (se esperaba 1)"},
        {R"({"version":1.5})", "Versión de documento no soportada: 1.5 (se esperaba 1)"},
        {R"({"version":false})", "Versión de documento no soportada: false (se esperaba 1)"},
        {R"({"version":{}})", "Versión de documento no soportada: [object Object] (se esperaba 1)"},
        {R"({"version":[1]})", "Versión de documento no soportada: [1] (se esperaba 1)"},
        {R"({"version":""})", "Versión de documento no soportada:  (se esperaba 1)"},
        {R"({"version":"uno"})", "Versión de documento no soportada: uno (se esperaba 1)"},
        {R"({"version":"0x1"})", "Versión de documento no soportada: 0x1 (se esperaba 1)"},
    };
    for (const Case& c : cases) {
        auto doc = parseDocumentJson(c.text);
        ASSERT_FALSE(doc.ok()) << c.text;
        EXPECT_EQ(doc.error(), c.error) << c.text;
    }
}

TEST(DocumentJson, AcceptsEveryFormOfVersionOne) {
    // Strings are compared by their numeric value after trimming, so " 1 ", "+1" and "1e0" pass,
    // and true counts as 1. The hexadecimal "0x1" in the test above does not.
    for (const char* text : {R"({"version":1})", R"({"version":"1"})", R"({"version":" 1 "})", R"({"version":1.0})",
                             R"({"version":true})", R"({"version":"+1"})", R"({"version":"1e0"})"}) {
        auto doc = parseDocumentJson(text);
        ASSERT_TRUE(doc.ok()) << text;
        EXPECT_EQ(doc.value().version, 1);
        // Whatever form was read, the number 1 is written, so a second read meets the plain form.
        EXPECT_EQ(documentToJson(doc.value())["version"], Json(1)) << text;
    }
}

// A tree handed over directly skips the parser but must pass the same object and version checks,
// with the same messages.
TEST(DocumentJson, FromJsonReportsTheSameErrorsAsTheText) {
    EXPECT_EQ(documentFromJson(Json(5)).error(), "Documento inválido: se esperaba un objeto JSON");
    EXPECT_EQ(documentFromJson(Json::emptyObject()).error(), "Documento inválido: falta el campo \"version\"");
}

TEST(DocumentJson, SparseDocumentTakesTheDefaults) {
    const Document doc = readOrDie(R"({"version":1})");
    EXPECT_EQ(doc.app, "Nolvar-word");
    EXPECT_EQ(doc.locale, "es-ES");
    EXPECT_EQ(doc.name, "Documento1.docx");
    // 24 is the length of a UTC timestamp with milliseconds, such as 2020-01-01T00:00:00.000Z.
    EXPECT_EQ(doc.createdAt.size(), 24u);
    // One reading of the clock has to serve both fields; two readings could fall in different
    // milliseconds and make this fail now and then.
    EXPECT_EQ(doc.createdAt, doc.modifiedAt);
    EXPECT_TRUE(doc.theme.isObject());
    EXPECT_EQ(doc.theme.size(), makeDefaultTheme().size());
    EXPECT_EQ(doc.styles.size(), defaultStyles().size());
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections[0].id, "sec1");
    // A document without sections or body still gets one of each, and the paragraph refers to the
    // section by its id. Code that works on a document it has read can therefore count on a first
    // section and a first block.
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].id, "b1");
    EXPECT_EQ(doc.blocks[0].sec, "sec1");
    EXPECT_EQ(doc.blocks[0].style, "Normal");
    EXPECT_TRUE(doc.blocks[0].runs.empty());
    EXPECT_TRUE(doc.numbering.empty());
    EXPECT_TRUE(doc.comments.empty());
    EXPECT_TRUE(doc.bookmarks.empty());
    EXPECT_TRUE(doc.media.empty());
    EXPECT_TRUE(doc.dictionary.empty());
    EXPECT_EQ(doc.footnotes.dump(), "[]");
    EXPECT_EQ(doc.trackChanges.dump(), "[]");
    // Loops over pointers so that the Json values are not copied into the list.
    for (const Json* value : {&doc.pageColor, &doc.watermark, &doc.pageBorder, &doc.mailMerge})
        EXPECT_TRUE(value->isNull());
    EXPECT_EQ(doc.protection.dump(), R"({"mode":"none"})");
    EXPECT_EQ(doc.ink.dump(), "{}");
    EXPECT_EQ(doc.activeView.dump(), R"({"view":"print","zoom":1,"page":1})");
    EXPECT_EQ(doc.extras.dump(), "{}");
    EXPECT_FALSE(doc.tracking.enabled);
    EXPECT_EQ(doc.tracking.author, "Autor");
}

TEST(DocumentJson, DefaultParagraphLiesInTheFirstSection) {
    // The body is not empty in the text, but neither entry is an object, so both are skipped and
    // the default paragraph steps in. It has to take the id of the section that was read, "s9",
    // since "sec1" does not exist in this document.
    const Document doc = readOrDie(R"({"version":1,"sections":[{"id":"s9"},{"id":"s10"}],"body":[1,"x"]})");
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].id, "b1");
    EXPECT_EQ(doc.blocks[0].sec, "s9");
}

TEST(DocumentJson, ReadsListsOfRecordsSkippingWhatIsNotAnObject) {
    // Arrays drop entries of the wrong type, but media is an object keyed by name: "a.png" keeps
    // its entry even though its value is 5, and gets a record with default fields.
    const Document doc = readOrDie(R"({"version":1,
        "styles":[1,{"id":"Solo"},"x"],
        "numbering":[{"id":"n9"},null],
        "comments":[{"id":"c1"},2],
        "bookmarks":[[],{"name":"m"}],
        "dictionary":["uno",2,"tres",null],
        "media":{"z.png":{"file":"media/z.png"},"a.png":5}})");
    ASSERT_EQ(doc.styles.size(), 1u);
    EXPECT_EQ(doc.styles[0].id, "Solo");
    ASSERT_EQ(doc.numbering.size(), 1u);
    ASSERT_EQ(doc.comments.size(), 1u);
    ASSERT_EQ(doc.bookmarks.size(), 1u);
    EXPECT_EQ(doc.dictionary, (std::vector<std::string>{"uno", "tres"}));
    ASSERT_EQ(doc.media.size(), 2u);
    EXPECT_EQ(doc.media.at("a.png").file, "");
    EXPECT_EQ(doc.media.at("z.png").file, "media/z.png");

    // Styles fall back to the default set when nothing usable is left, not just when the member is
    // missing.
    const Document noStyles = readOrDie(R"({"version":1,"styles":[1,"x"]})");
    EXPECT_EQ(noStyles.styles.size(), defaultStyles().size());
}

struct TopLevelCase {
    const char* members; // added to {"version":1, ...}
    const char* key;
    const char* written;
};

TEST(DocumentJson, TopLevelValuesAsWritten) {
    // The rows show three ways to treat an odd value. A member such as theme or ink is replaced by
    // its default unless it has the expected type. Watermark, pageBorder and mailMerge are kept as
    // they are unless falsy, so 0, "" and false turn into null while [] stays. The member
    // pageColor keeps even false. An activeView object is taken whole, without filling in view or
    // page, whereas tracking gets its missing members. Media names come out in byte order, with
    // "B" before "a".
    const TopLevelCase cases[] = {
        {R"("app":"X","locale":"en-GB","name":"a.docx")", "app", R"("X")"},
        {R"("app":1)", "app", R"("Nolvar-word")"},
        {R"("locale":null)", "locale", R"("es-ES")"},
        {R"("name":[])", "name", R"("Documento1.docx")"},
        {R"("createdAt":"2020-01-01T00:00:00.000Z")", "createdAt", R"("2020-01-01T00:00:00.000Z")"},
        {R"("modifiedAt":"")", "modifiedAt", R"("")"},
        {R"("theme":{"a":1})", "theme", R"({"a":1})"},
        {R"("footnotes":[{"id":"f1"}])", "footnotes", R"([{"id":"f1"}])"},
        {R"("footnotes":{"id":"f1"})", "footnotes", "[]"},
        {R"("trackChanges":"x")", "trackChanges", "[]"},
        {R"("pageColor":"FFFF00")", "pageColor", R"("FFFF00")"},
        {R"("pageColor":false)", "pageColor", "false"},
        {"", "pageColor", "null"},
        {R"("watermark":{"text":"BORRADOR"})", "watermark", R"({"text":"BORRADOR"})"},
        {R"("watermark":0)", "watermark", "null"},
        {R"("watermark":"")", "watermark", "null"},
        {R"("pageBorder":false)", "pageBorder", "null"},
        {R"("pageBorder":[])", "pageBorder", "[]"},
        {R"("mailMerge":"x")", "mailMerge", R"("x")"},
        {R"("tracking":{"enabled":true})", "tracking", R"({"enabled":true,"author":"Autor","showMarks":true})"},
        {R"("protection":"readOnly")", "protection", R"({"mode":"none"})"},
        {R"("protection":{"mode":"comments","hash":"x"})", "protection", R"({"mode":"comments","hash":"x"})"},
        {R"("ink":[1])", "ink", "{}"},
        {R"("ink":{"strokes":[]})", "ink", R"({"strokes":[]})"},
        {R"("activeView":null)", "activeView", R"({"view":"print","zoom":1,"page":1})"},
        {R"("activeView":{"zoom":1.5})", "activeView", R"({"zoom":1.5})"},
        {R"("media":{"b":{"file":"media/b"},"a":{"mime":"image/png"},"B":{}})", "media",
         R"({"B":{"file":"","w":0,"h":0,"mime":""},"a":{"file":"","w":0,"h":0,"mime":"image/png"},"b":{"file":"media/b","w":0,"h":0,"mime":""}})"},
    };
    for (const TopLevelCase& c : cases) {
        std::string text = R"({"version":1)";
        // The empty row adds no member, and a comma without one would not be valid JSON.
        if (*c.members) text += std::string(",") + c.members;
        text += "}";
        const Json written = documentToJson(readOrDie(text));
        EXPECT_EQ(written[c.key].dump(), c.written) << text;
    }
}

TEST(DocumentJson, WritesTheKnownKeysInOrderThenTheKeptOnes) {
    const Document doc = readOrDie(
        R"({"zeta":1,"activeView":{},"_warnings":["w"],"body":[],"version":1,"alpha":{"x":[1]},"app":"A"})");
    const Json written = documentToJson(doc);
    // Must hold before the loop indexes the members. The two extra ones are zeta and alpha, which
    // keep the order they had in the input; _warnings is not among them.
    ASSERT_EQ(written.size(), std::size(documentKeys) + 2);
    for (std::size_t i = 0; i < std::size(documentKeys); ++i)
        EXPECT_EQ(written.objectRef()[i].key, documentKeys[i]);
    EXPECT_EQ(keptMembers(written), R"({"zeta":1,"alpha":{"x":[1]}})");
    // The warnings are read like any other member; only the writer leaves them out.
    EXPECT_NE(doc.extras.find("_warnings"), nullptr);
}

// Puts values into the record that the reader would have replaced, so the writer's own fallbacks
// are what is tested.
TEST(DocumentJson, KeptMembersNeverReplaceWrittenOnes) {
    Document doc = readOrDie(R"({"version":1})");
    // The writer must skip this one: app is a known key, and writing it again would put two
    // members of that name into the object.
    doc.extras.set("app", "other");
    doc.extras.set("x", 1);
    doc.theme = Json();
    doc.activeView = Json(3);
    doc.protection = Json::array();
    const Json written = documentToJson(doc);
    EXPECT_EQ(written["app"].dump(), R"("Nolvar-word")");
    EXPECT_EQ(keptMembers(written), R"({"x":1})");
    EXPECT_EQ(written["theme"], makeDefaultTheme());
    // The writer's fallback is an empty object, not the view, zoom and page default that the
    // reader supplies.
    EXPECT_EQ(written["activeView"].dump(), "{}");
    EXPECT_EQ(written["protection"].dump(), R"({"mode":"none"})");
}

// Both layouts must match the dump of the tree: an indent of 2 for the pretty form and -1, meaning
// no line breaks, for the compact one.
TEST(DocumentJson, SerializesIndentedOrCompact) {
    const Document doc = readOrDie(R"({"version":1,"createdAt":"c","modifiedAt":"m"})");
    const std::string compact = serializeDocument(doc, false);
    const std::string pretty = serializeDocument(doc, true);
    EXPECT_EQ(compact, documentToJson(doc).dump(-1));
    EXPECT_EQ(pretty, documentToJson(doc).dump(2));
    // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
    // test that does not scan the text.
    EXPECT_EQ(pretty.rfind("{\n  \"version\": 1,\n  \"app\": \"Nolvar-word\",", 0), 0u);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
}

// Guards the defaults as a whole: a change to a default style, theme or section shows up as a
// difference from the stored file, which then has to be updated along with it.
TEST(DocumentJson, DefaultDocumentMatchesTheGoldenFile) {
    Document doc = readOrDie(R"({"version":1})");
    // The reader filled these with the current time, which would differ from the file on each run.
    doc.createdAt.clear();
    doc.modifiedAt.clear();
    // NOLVAR_TEST_DATA has to be a string literal, as it is joined with the file name at compile
    // time. Binary mode stops line endings from being translated before the comparison.
    std::ifstream in(NOLVAR_TEST_DATA "/default-document.json", std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file";
    std::stringstream golden;
    golden << in.rdbuf();
    // The serializer ends without a line break while the file has one, so it is added here.
    EXPECT_EQ(serializeDocument(doc, true) + "\n", golden.str());
}

TEST(DocumentJson, RichDocumentSurvivesUnchanged) {
    // Every value of the expected type, with unknown members at every level, in writer order.
    std::ifstream in(NOLVAR_TEST_DATA "/rich-document.json", std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture";
    std::stringstream text;
    text << in.rdbuf();
    const Document doc = readOrDie(text.str());
    // Compares with the input itself, which works because the fixture is already in the writer's
    // order and layout. A member added to the writer's output must be added to the fixture too.
    EXPECT_EQ(serializeDocument(doc, true) + "\n", text.str());
}

// --- Round trip over generated documents --------------------------------------------------

// Random values for the members of generated records: every JSON type, with a bias towards
// the types the readers expect so that both paths are taken.
class DocumentGenerator {
public:
    // The seed fixes the sequence of draws, so the number in a failure message is enough to build
    // the same document again with the same standard library. The algorithm of
    // uniform_int_distribution is not standardised, so another library may give other documents.
    explicit DocumentGenerator(unsigned seed) : rng_(seed) {}

    // The version is fixed because a random one would be refused before anything else is read. The
    // record lists include keys that no reader models, such as "s", "c", "b" and "q", so that kept
    // members occur at these levels too.
    Json document() {
        Json doc = Json::emptyObject();
        doc.set("version", 1);
        maybe(doc, "app", "locale", "name", "createdAt", "modifiedAt", "theme", "pageColor", "watermark",
              "pageBorder", "tracking", "protection", "ink", "mailMerge", "dictionary", "activeView", "footnotes",
              "trackChanges", "_warnings", "extraTop");
        doc.set("styles", records({"id", "name", "type", "basedOn", "next", "char", "para", "s"}));
        doc.set("numbering", lists());
        doc.set("sections", sections());
        doc.set("body", blocks());
        doc.set("comments", records({"id", "author", "initials", "date", "text", "blockId", "start", "end",
                                     "resolved", "replies", "c"}));
        doc.set("bookmarks", records({"name", "blockId", "offset", "b"}));
        Json media = Json::emptyObject();
        // Names come from nine values, so two of the up to three draws can hit the same one.
        for (int i = pick(4); i > 0; --i) media.set("m" + std::to_string(pick(9)), record({"file", "mime", "w", "h", "q"}));
        doc.set("media", std::move(media));
        return doc;
    }

private:
    // Gives 0 to n - 1, both included, so n must be at least 1. A bare pick(n) used as a condition
    // is true in n - 1 of n cases, and !pick(n) in one of n.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Draws a value of a random JSON type. Containers are possible at depths 0 and 1; from depth 2
    // on the choice is limited to the first six cases, which are scalars, so the recursion ends.
    Json value(int depth = 0) {
        switch (pick(depth > 1 ? 6 : 9)) {
        case 0: return Json();
        case 1: return Json(pick(2) == 1);
        case 2: return Json(pick(2000) - 1000);
        // Dividing by 8 gives fractions that a double holds exactly, among them halves such as -20
        // / 8 = -2.5, which exercise the rounding of integer members.
        case 3: return Json((pick(20000) - 10000) / 8.0);
        case 4: return Json(std::string(pick(2) ? "" : "texto ñ"));
        case 5: return Json(std::string(1, static_cast<char>('a' + pick(3))));
        case 6: {
            Json a = Json::array();
            for (int i = pick(3); i > 0; --i) a.push(value(depth + 1));
            return a;
        }
        // Takes cases 7 and 8, which makes objects twice as likely as arrays.
        default: {
            Json o = Json::emptyObject();
            // With four possible names, a second member can repeat the first one's key.
            for (int i = pick(3); i > 0; --i) o.set(std::string(1, static_cast<char>('a' + pick(4))), value(depth + 1));
            return o;
        }
        }
    }

    // Sets each key with a chance of one half. The fold over the comma operator runs the keys from
    // left to right, which keeps the draws in a fixed order, and the casts to void give both
    // branches of the conditional the same type.
    template <typename... Keys>
    void maybe(Json& object, Keys... keys) {
        ((pick(2) ? (void)object.set(keys, value()) : (void)0), ...);
    }

    // A key is present in two of three cases, with a value of random type, so absent, wrongly
    // typed and fitting members mix within one record.
    Json record(std::initializer_list<const char*> keys) {
        Json o = Json::emptyObject();
        for (const char* key : keys)
            if (pick(3)) o.set(key, value());
        return o;
    }

    // One entry in six is not built as a record, which reaches the code that skips or replaces
    // entries of the wrong kind.
    Json records(std::initializer_list<const char*> keys) {
        Json a = Json::array();
        for (int i = pick(4); i > 0; --i) a.push(pick(6) ? record(keys) : value());
        return a;
    }

    // The member levels is set after the random ones and is an array each time; its entries are
    // stray values in one case of five.
    Json lists() {
        Json a = Json::array();
        for (int i = pick(3); i > 0; --i) {
            Json list = record({"id", "type", "name", "sample", "l"});
            Json levels = Json::array();
            for (int j = pick(4); j > 0; --j)
                levels.push(pick(5) ? record({"fmt", "char", "font", "sep", "lvlText", "ind", "hanging", "x"}) : value());
            list.set("levels", std::move(levels));
            a.push(std::move(list));
        }
        return a;
    }

    // Margins and columns are present in each generated page, and in one case of four they are a
    // random value in place of a record, so the fallback to their defaults is reached as well.
    Json sections() {
        Json a = Json::array();
        for (int i = pick(3); i > 0; --i) {
            Json section = record({"id", "differentFirst", "differentEven", "linkToPrevious", "start", "hyphenation",
                                   "headers", "footers", "s"});
            Json page = record({"w", "h", "orient", "headerDist", "footerDist", "p"});
            page.set("margins", pick(4) ? record({"top", "right", "bottom", "left", "m"}) : value());
            page.set("columns", pick(4) ? record({"count", "spacing", "widths", "sep", "c"}) : value());
            section.set("page", std::move(page));
            a.push(std::move(section));
        }
        return a;
    }

    // Favours real tags, because a purely random value would rarely match one and most runs and
    // blocks would end up unknown. The list must not be empty, as pick needs at least 1.
    Json tag(std::initializer_list<const char*> tags) {
        if (!pick(6)) return value();
        const int i = pick(static_cast<int>(tags.size()));
        return Json(std::string(tags.begin()[i]));
    }

    Json blocks() {
        Json a = Json::array();
        for (int i = pick(6); i > 0; --i) {
            Json block = record({"id", "sec", "style", "para", "props", "cols", "cell", "hf", "fn", "k"});
            // Runs and rows are added below without regard to this tag, so tables with runs and
            // paragraphs with rows occur too.
            block.set("t", tag({"p", "table", "smartart", "", "foo"}));
            if (pick(4)) {
                Json runs = Json::array();
                for (int j = pick(4); j > 0; --j) {
                    // Draws from the members of the different run kinds together, so a run often
                    // carries some that its own kind does not model.
                    Json run = record({"text", "char", "type", "code", "result", "rid", "w", "h", "alt", "wrap",
                                       "align", "relH", "relV", "alignV", "dx", "dy", "src", "ast", "r"});
                    run.set("t", tag({"text", "tab", "break", "field", "image", "math", "", "x"}));
                    // In one case of six the finished run is dropped and a stray value takes its
                    // place.
                    runs.push(pick(6) ? std::move(run) : value());
                }
                block.set("runs", std::move(runs));
            }
            if (pick(2)) {
                Json rows = Json::array();
                for (int j = pick(3); j > 0; --j) {
                    Json row = record({"height", "header", "r"});
                    Json cells = Json::array();
                    for (int k = pick(3); k > 0; --k)
                        cells.push(record({"blocks", "vAlign", "shading", "gridSpan", "vMerge", "merged", "borders"}));
                    row.set("cells", std::move(cells));
                    rows.push(std::move(row));
                }
                block.set("rows", std::move(rows));
            }
            // Replaces the random value that record may have given these members, since a value
            // drawn at random would seldom have the shape of a reference.
            for (const char* ref : {"cell", "hf", "fn"})
                if (!pick(4)) block.set(ref, record({"tableId", "row", "col", "kind", "variant", "id", "number", "z"}));
            a.push(pick(8) ? std::move(block) : value());
        }
        return a;
    }

    // Shared by the methods and advanced by each draw, so adding or moving a call to pick changes
    // the documents that later draws produce.
    std::mt19937 rng_;
};

// The first pass may change the input, as it replaces wrong types and fills in defaults, so its
// text is not compared with the input. From then on nothing may change: reading the written text
// and writing it again must give the same bytes.
TEST(DocumentJson, SecondReadAndWriteGivesTheSameBytes) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const Json input = DocumentGenerator(seed).document();
        auto first = documentFromJson(input);
        ASSERT_TRUE(first.ok()) << first.error();
        const std::string once = serializeDocument(first.value(), true);
        // No timestamps need fixing here, because the first text already contains them.
        const std::string twice = serializeDocument(readOrDie(once), true);
        ASSERT_EQ(once, twice) << "seed " << seed << "\ninput: " << input.dump();
        // A consumed tree (what parsing a file gives) reads the same document.
        auto consumed = documentFromJson(Json(input));
        ASSERT_TRUE(consumed.ok()) << consumed.error();
        consumed.value().createdAt = first.value().createdAt; // "now" where the input has none
        consumed.value().modifiedAt = first.value().modifiedAt;
        ASSERT_EQ(serializeDocument(consumed.value(), true), once) << "seed " << seed;
    }
}

// The text is written straight from the records, a member or a block at a time; it must be
// the text of the whole tree, indented or compact.
TEST(DocumentJson, WrittenTextIsTheTextOfTheWholeTree) {
    // Gathers the documents with a label each, so that one loop can check them and name the one
    // that failed.
    std::vector<std::pair<std::string, Document>> docs;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        auto doc = documentFromJson(DocumentGenerator(seed).document());
        ASSERT_TRUE(doc.ok()) << doc.error();
        docs.emplace_back("seed " + std::to_string(seed), doc.take());
    }
    for (const char* name : {"/default-document.json", "/rich-document.json"}) {
        std::ifstream in(std::string(NOLVAR_TEST_DATA) + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        docs.emplace_back(name, readOrDie(text.str()));
    }
    // A record that no reader has filled in: the fallbacks for empty fields must match between the
    // two writers as well.
    docs.emplace_back("a default record", Document());
    // What only a program (not a reader) puts in the records: extras that repeat a key or name
    // one of the document's own, members of the wrong kind, texts that need escapes.
    Document odd = readOrDie(R"({"version": 1, "body": [{"t": "p", "runs": []}, {"t": "table", "rows": []}]})");
    // Members are appended to the list itself, which allows the repeated key that follows. Both
    // writers have to agree on which of the two is written and on the hidden "body" and
    // "_warnings".
    odd.extras = Json::emptyObject();
    odd.extras.objectMut().emplace_back(std::string("_warnings"), Json(1));
    odd.extras.objectMut().emplace_back(std::string("body"), Json("hidden"));
    odd.extras.objectMut().emplace_back(std::string("kept \"q\"\n"), Json::array());
    odd.extras.objectMut().emplace_back(std::string("kept \"q\"\n"), Json(2));
    odd.extras.objectMut().emplace_back(std::string(""), Json::emptyObject());
    // From here on the fields get types that the reader would have replaced, so the direct writer
    // has to apply the same fallbacks as the tree writer.
    odd.theme = Json(3);
    odd.protection = Json::array();
    odd.ink = Json("x");
    odd.activeView = Json();
    odd.footnotes = Json::emptyObject();
    odd.trackChanges = Json(false);
    // Covers non-ASCII letters, quotes, backslashes, a control character that JSON requires to be
    // escaped, and an empty word.
    odd.dictionary = {"ñandú", "a\"b\\c\x01", ""};
    odd.media["nombre \"raro\"\t"].file = "media/x";
    docs.emplace_back("odd records", std::move(odd));

    for (const auto& [name, doc] : docs) {
        // The tree is the reference: a change to what documentToJson writes must be matched in
        // serializeDocument, or this loop fails in both layouts.
        const Json tree = documentToJson(doc);
        EXPECT_EQ(serializeDocument(doc, true), tree.dump(2)) << name;
        EXPECT_EQ(serializeDocument(doc, false), tree.dump()) << name;
    }
}

} // namespace
} // namespace nolvar::model

namespace nolvar::model {
namespace {

// The text reader builds the body's blocks while it parses; the tree reader reads them from a
// whole tree. Both must give the same records, whatever the body looks like.
TEST(DocumentJson, ReadingWhileParsingGivesTheRecordsOfTheWholeTree) {
    // The second and third texts are the hard ones for a reader that builds blocks early: those of
    // the first "body" exist before the second one appears and must be discarded, even when the
    // second is no array. The last text mixes stray entries with a table whose cell names block
    // "c" and a paragraph that points back to that cell.
    const char* const texts[] = {
        R"({"version": 1, "body": [{"t": "p", "id": "a", "runs": [{"t": "text", "text": "uno"}]}]})",
        // A repeated "body" keeps its first place and its last value.
        R"({"body": [{"t": "p", "id": "old"}], "version": 1, "body": [{"t": "p", "id": "new"}, 7, {"t": "x"}]})",
        R"({"version": 1, "body": [{"t": "p", "id": "old"}], "body": {"t": "p"}})",
        R"({"version": 1, "body": [], "name": "vacío"})",
        R"({"version": 1, "body": [[], "p", null, {"t": "table", "id": "t1", "rows": [{"cells": [{"blocks": ["c"]}]}]},
            {"t": "p", "id": "c", "cell": {"tableId": "t1", "row": 0, "col": 0}, "runs": [{"t": "image", "rid": "m",
            "wrap": "square", "alt": "foto"}, {"t": "text", "text": "años", "char": {"bold": true}, "k": [1, {}]}]}],
            "extra": {"kept": [1, 2]}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Document streamed = readOrDie(text);
        // Parsing to a tree first and reading it afterwards gives the result that the streaming
        // reader is measured against.
        auto tree = documentFromJson(parseOrDie(text));
        ASSERT_TRUE(tree.ok()) << tree.error();
        Document whole = tree.take();
        // These texts have no timestamps, so the two reads took the time separately and may differ
        // by some milliseconds.
        whole.createdAt = streamed.createdAt;
        whole.modifiedAt = streamed.modifiedAt;
        EXPECT_EQ(serializeDocument(streamed, false), serializeDocument(whole, false));
        // Compares the records themselves, so a difference between blocks that the written text
        // does not show is found as well.
        EXPECT_EQ(streamed.blocks, whole.blocks);
    }
}

} // namespace
} // namespace nolvar::model
