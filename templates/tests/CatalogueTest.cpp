// The catalogue, its lookups and instantiation onto a base document.
#include <gtest/gtest.h>

#include <set>

#include "TemplateTestUtil.h"
#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/Styles.h"
#include "templates/Templates.h"

namespace nolvar::templates {
namespace {

using test::J;

// Checks the catalogue's contents and order, its lookup by id, and the documents made from it.
// Lookups are compared by address, so they rely on the lists being built once and staying in
// place. Instantiation is tried with a full base, a base without styles and no base, to show what
// is kept and what the template replaces. One test goes below the catalogue and turns a bare
// builder into a document directly. A fixed date keeps the texts stable, except where the current
// date is the subject.
TEST(Catalogue, FourteenTemplatesInFiveCategories)
{
    std::vector<std::string> ids;
    for (const TemplateInfo& info : listTemplates()) ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"carta-formal", "carta-presentacion", "carta-recomendacion", "memorando",
                                             "circular", "cotizacion", "cuenta-cobro", "propuesta-comercial",
                                             "informe-ejecutivo", "informe-avance", "acta-reunion", "trabajo-academico",
                                             "curriculum", "certificado"}));
    // Compares addresses: repeated calls must return the same object, or pointers handed out by
    // findTemplate would not stay valid.
    EXPECT_EQ(&listTemplates(), &listTemplates());
    EXPECT_EQ(&templateCategories(), &templateCategories());

    std::vector<std::string> categories;
    for (const TemplateCategory& category : templateCategories()) categories.push_back(category.id);
    EXPECT_EQ(categories, (std::vector<std::string>{"cartas", "comercial", "informes", "academico", "personal"}));

    std::set<std::string> used;
    for (const TemplateInfo& info : listTemplates()) used.insert(info.category);
    // Equal sets prove two things at once: no template names an unknown category, and no category
    // is left without a template.
    EXPECT_EQ(used, std::set<std::string>(categories.begin(), categories.end()));

    // The list is the catalogue without its builders.
    ASSERT_EQ(templateCatalogue().size(), listTemplates().size());
    for (std::size_t i = 0; i < listTemplates().size(); ++i) {
        const TemplateEntry& row = templateCatalogue()[i];
        const TemplateInfo& info = listTemplates()[i];
        // std::tie compares the five shared fields by reference, without copying strings. The
        // build function is left out because TemplateInfo has no such member.
        EXPECT_EQ(std::tie(row.id, row.title, row.description, row.category, row.featured),
                  std::tie(info.id, info.title, info.description, info.category, info.featured));
    }
    // Position 8 is "informe-ejecutivo": a title need not match its id, so neither can be derived
    // from the other.
    EXPECT_EQ(listTemplates()[8].title, "Informe");
}

// The expected values are pointers into the list itself, so returning an equal copy would fail. A
// change of case, a space at either end, a mere prefix and the empty string must all miss.
TEST(Catalogue, FindTemplateComparesWholeIdsExactly)
{
    const std::pair<const char*, const TemplateInfo*> cases[] = {
        {"carta-formal", &listTemplates()[0]},
        {"certificado", &listTemplates()[13]},
        {"Carta-Formal", nullptr},
        {" carta-formal", nullptr},
        {"carta-formal ", nullptr},
        {"carta", nullptr},
        {"", nullptr},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(findTemplate(id), expected) << "'" << id << "'";
}

TEST(Instantiate, UnknownIdFailsWithoutBuilding)
{
    auto result = instantiateTemplate("x", nullptr, test::testDate());
    // Stops the test here on success, since there would be no error text to read.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Plantilla desconocida: x");
}

// The limit counts the bytes kept, and the ellipsis comes on top of it. Exactly 64 bytes pass
// whole. In the last case 63 letters and a two-byte "ñ" make 65 bytes; a cut at 64 would fall
// inside the "ñ", so it moves back to 63.
TEST(Instantiate, EchoedIdsAreShortened)
{
    const std::string sixtyFour(kEchoedIdBytes, 'a');
    struct Case {
        std::string id;
        std::string echoed;
    };
    const std::vector<Case> cases = {
        {"carta", "carta"},
        {sixtyFour, sixtyFour},
        {std::string(100000, 'b'), std::string(kEchoedIdBytes, 'b') + "…"},
        // A two-byte letter across the limit is left out whole, never split.
        {std::string(kEchoedIdBytes - 1, 'c') + "ñ", std::string(kEchoedIdBytes - 1, 'c') + "…"},
    };
    // Prints the length rather than the id, which may be 100000 bytes long.
    for (const Case& c : cases) EXPECT_EQ(echoedTemplateId(c.id), c.echoed) << c.id.size();
    auto result = instantiateTemplate(std::string(100000, 'x'), nullptr, test::testDate());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Plantilla desconocida: " + std::string(kEchoedIdBytes, 'x') + "…");
}

// The base uses ids that the template does not, such as "s9" and "custom", so any section, list or
// block carried over by mistake would show up in the checks below.
TEST(Instantiate, KeepsTheBaseButTakesTheTemplatesBodySectionAndLists)
{
    auto parsed = model::parseDocumentJson(R"({"version":1,"name":"mine.nolvar","createdAt":"2020-01-01T00:00:00.000Z",
        "modifiedAt":"2021-01-01T00:00:00.000Z","theme":{"name":"Mine"},
        "numbering":[{"id":"custom","levels":[]}],
        "sections":[{"id":"s9"},{"id":"s10"}],
        "body":[{"t":"p","id":"p1","sec":"s9","runs":[{"t":"text","text":"old"}]},
                {"t":"table","id":"t1","sec":"s9","cols":[100],"rows":[{"cells":[{"blocks":["c1"]}]}]},
                {"t":"p","id":"c1","sec":"s9","cell":{"tableId":"t1","row":0,"col":0}},
                {"t":"p","id":"l1","sec":"s10","para":{"numbering":{"listId":"custom","level":0}}}],
        "comments":[{"id":"c1","text":"hola","blockId":"p1"}],
        "media":{"a.png":{"file":"media/a.png","mime":"image/png"}},
        "pageBorder":{"style":"single"}})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const model::Document base = parsed.take();
    // The JSON names no styles, yet the parsed base has some. This makes it the case where styles
    // are kept, and the revision must therefore stay the same.
    ASSERT_FALSE(base.styles.empty());

    auto result = instantiateTemplate("memorando", &base, test::testDate());
    ASSERT_TRUE(result.ok()) << result.error();
    const model::Document& doc = result.value();
    const Json json = model::documentToJson(doc);

    EXPECT_EQ(doc.name, "mine.nolvar");
    EXPECT_EQ(doc.createdAt, base.createdAt);
    EXPECT_EQ(doc.modifiedAt, base.modifiedAt);
    EXPECT_EQ(doc.theme, base.theme);
    // Both sides go through documentToJson, so the test compares what the model holds and not how
    // the source text was written.
    EXPECT_EQ(json["comments"], model::documentToJson(base)["comments"]);
    EXPECT_EQ(json["media"], model::documentToJson(base)["media"]);
    // This template sets no page border, so the one in the base survives.
    EXPECT_EQ(json["pageBorder"], J(R"({"style":"single"})"));
    EXPECT_EQ(doc.stylesRevision, base.stylesRevision);

    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(json["sections"].at(0)["id"].asString(), "sec1");
    ASSERT_EQ(doc.numbering.size(), 1u);
    EXPECT_EQ(doc.numbering[0].id, "lb-disc");
    // Block ids start again at b1 and run without gaps to b25; none of the base's ids remain.
    EXPECT_EQ(test::ids(json["body"]), test::idSequence(25));
    for (const Json& block : json["body"].arrayRef()) EXPECT_EQ(block["sec"].asString(), "sec1");
}

// With no base the document starts from the blank one and its default name. A base without styles
// gets the default set, and its revision goes from 6 to 7 because the styles have changed.
TEST(Instantiate, WithoutABaseOrStyles)
{
    auto blank = instantiateTemplate("carta-formal", nullptr, test::testDate());
    ASSERT_TRUE(blank.ok()) << blank.error();
    EXPECT_EQ(blank.value().name, "Documento1.docx");
    EXPECT_EQ(blank.value().styles.size(), model::defaultStyles().size());

    model::Document bare;
    bare.stylesRevision = 6;
    auto styled = instantiateTemplate("carta-formal", &bare, test::testDate());
    ASSERT_TRUE(styled.ok()) << styled.error();
    EXPECT_EQ(styled.value().stylesRevision, 7u);
    EXPECT_EQ(model::documentToJson(styled.value())["styles"], model::documentToJson(blank.value())["styles"]);
}

TEST(Instantiate, UsesTheGivenDateOrToday)
{
    auto given = instantiateTemplate("carta-formal", nullptr, test::testDate());
    ASSERT_TRUE(given.ok());
    // Block 3 is the letter's place and date line; its text shows that the date passed in reaches
    // the builder.
    EXPECT_EQ(test::paragraphText(model::blockToJson(given.value().blocks[3])), "[Ciudad], 9 de diciembre de 2026");

    // Around midnight the date may change between the call and the check: accept either side.
    const std::string before = core::utf16ToUtf8(core::longDate(core::localNow()));
    auto today = instantiateTemplate("carta-formal", nullptr, std::nullopt);
    const std::string after = core::utf16ToUtf8(core::longDate(core::localNow()));
    ASSERT_TRUE(today.ok());
    const std::string line = test::paragraphText(model::blockToJson(today.value().blocks[3]));
    EXPECT_TRUE(line == "[Ciudad], " + before || line == "[Ciudad], " + after) << line;
}

// A document must not have an empty body, so a builder that wrote no blocks yields one empty
// paragraph, which takes the id b1. The section and page border set on the builder still carry
// over, and no list definition is added unless a helper asked for one.
TEST(Instantiate, ABuilderWithoutBlocksGivesOneEmptyParagraph)
{
    TemplateBuilder builder = test::freshBuilder();
    builder.section = pageSetupJson(1134, true);
    builder.pageBorder = J(R"({"style":"double"})");
    const model::Document doc = documentFromBuilder(builder, nullptr);
    const Json json = model::documentToJson(doc);
    EXPECT_EQ(json["body"].dump(), R"([{"t":"p","id":"b1","sec":"sec1","style":"Normal","runs":[]}])");
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(json["sections"].at(0)["page"]["orient"], Json("landscape"));
    EXPECT_EQ(json["sections"].at(0)["page"]["margins"]["left"].asInt(), 1134);
    EXPECT_EQ(doc.pageBorder, J(R"({"style":"double"})"));
    EXPECT_TRUE(doc.numbering.empty());
}

// Also runs every template in the catalogue once over the same base. The base's single black
// border must come through unchanged from each row but "certificado", which replaces it whole with
// its own.
TEST(Instantiate, OnlyTheCertificateSetsThePageBorder)
{
    model::Document base = model::Document::createBlank("base.nolvar");
    base.pageBorder = J(R"({"style":"single","color":"#000000"})");
    for (const TemplateEntry& row : templateCatalogue()) {
        // Stops with the row's id if its build function is missing, before instantiation would
        // need it.
        ASSERT_NE(row.build, nullptr) << row.id;
        auto result = instantiateTemplate(row.id, &base, test::testDate());
        ASSERT_TRUE(result.ok()) << row.id << ": " << result.error();
        const Json expected = row.id == "certificado"
                                  ? J(R"({"style":"double","color":"#2F5496","width":4,"space":28})")
                                  : base.pageBorder;
        EXPECT_EQ(result.value().pageBorder, expected) << row.id;
    }
}

} // namespace
} // namespace nolvar::templates
