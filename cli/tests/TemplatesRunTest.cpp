// templates and new --template end to end: the listing, and template documents read back by an
// independent reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Dates.h"
#include "core/Json.h"
#include "core/Unicode.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

using namespace nolvar::test;
using nolvar::core::Json;

namespace {

// Built with the core library's own longDate, so the comparison below tests where the date lands
// in a document, not how it is worded.
std::string today() { return nolvar::core::utf16ToUtf8(nolvar::core::longDate(nolvar::core::localNow())); }

// The output is one line per template plus a closing count, hence 15 lines for 14 templates. The
// sampled rows fix the order of the listing as well as its text.
TEST(TemplatesRun, TableOfTheFourteen)
{
    const RunResult r = runCli({"templates"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = outputLines(r.out);
    // Fatal on purpose: the fixed indices up to 14 below would read past the end of a shorter
    // vector.
    ASSERT_EQ(out.size(), 15u) << r.out;
    EXPECT_EQ(out[0], "carta-formal         Carta formal  [Cartas y comunicaciones]");
    EXPECT_EQ(out[2], "carta-recomendacion  Carta de recomendación  [Cartas y comunicaciones]");
    EXPECT_EQ(out[8], "informe-ejecutivo    Informe  [Informes y actas]");
    EXPECT_EQ(out[13], "certificado          Certificado / constancia  [Personal y otros]");
    EXPECT_EQ(out[14], "14 templates");
    // The id column is 19 wide, the length of "carta-recomendacion" and "propuesta-comercial", the
    // longest ids. Two blanks must follow at offset 19 on each row, so a longer id would break the
    // alignment and fail here.
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(out[i].substr(19, 2), "  ") << out[i];
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(TemplatesRun, JsonListing)
{
    const RunResult r = runCli({"templates", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto parsed = Json::parse(r.out);
    ASSERT_TRUE(parsed.ok()) << r.out;
    const Json list = parsed.take();
    ASSERT_EQ(list.size(), 14u);
    // The keys are gathered in the order they were written and compared as a vector, so a
    // reordered, added or missing member fails for each of the 14 items.
    for (const Json& item : list.arrayRef()) {
        std::vector<std::string> keys;
        for (const Json::Member& member : item.objectRef()) keys.push_back(member.key);
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"id", "name", "category", "categoryName", "description", "featured"}));
    }
    // dump() gives the compact form, so this pins the values and member order of one whole item,
    // while the checks of r.out further down cover the indented layout.
    EXPECT_EQ(list.at(0).dump(),
              R"({"id":"carta-formal","name":"Carta formal","category":"cartas",)"
              R"("categoryName":"Cartas y comunicaciones",)"
              R"("description":"Carta comercial con membrete, destinatario, asunto y firma.","featured":true})");
    EXPECT_EQ(list.at(12)["categoryName"], Json("Personal y otros"));
    EXPECT_EQ(list.at(13)["featured"], Json(false));
    // printJson's layout: two-space indent and a final newline.
    EXPECT_EQ(r.out.substr(0, 8), "[\n  {\n  ");
    EXPECT_EQ(r.out.back(), '\n');
}

// Gives each test its own scratch folder and runs the command inside it, so outputs can be named
// by bare file name. The two readers use Python rather than this program's own loader, so an error
// shared by its writer and loader cannot hide itself.
class TemplateNew : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args) { return runCli(args, {}, dir.path()); }

    // What python's zipfile and json read from the package: per file one line
    // "<blocks> <ids b1..bN without a gap> <sections of the blocks> <section ids>".
    std::string readBack(const std::vector<std::string>& files)
    {
        // The script sits inside single quotes for the shell, so its Python may use only double
        // quotes. "gapless" compares the ids with b1..bN in order: b1, b2, b3 prints True, while
        // b1, b3 or a swapped pair prints False. Printing the sections the blocks use beside the
        // sections the document declares shows a reference to an undeclared one.
        std::string command =
            "cd " + shellQuote(dir.path()) +
            " && python3 -c '"
            "import sys, zipfile, json\n"
            "for f in sys.argv[1:]:\n"
            "    d = json.loads(zipfile.ZipFile(f).read(\"document.json\"))\n"
            "    ids = [b[\"id\"] for b in d[\"body\"]]\n"
            "    gapless = ids == [\"b%d\" % i for i in range(1, len(ids) + 1)]\n"
            "    secs = sorted(set(b[\"sec\"] for b in d[\"body\"]))\n"
            "    print(len(ids), gapless, \",\".join(secs), \",\".join(s[\"id\"] for s in d[\"sections\"]))\n"
            "'";
        // Names are appended unquoted, so callers must pass names without blanks or shell
        // characters, as the template ids are.
        for (const std::string& file : files) command += " " + file;
        return commandOutput(command);
    }

    Json documentJson(const std::string& file)
    {
        // The bytes are decoded and written without a trailing newline, so the parser gets the
        // text of document.json as stored in the package.
        const std::string text =
            commandOutput("cd " + shellQuote(dir.path()) +
                          " && python3 -c 'import sys, zipfile; "
                          "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(\"document.json\").decode())' " +
                          file);
        auto parsed = Json::parse(text);
        // An ASSERT needs a function that returns void, so this one only records the failure and
        // hands back a default Json; the caller's own checks then run against that value.
        EXPECT_TRUE(parsed.ok()) << file;
        return parsed.ok() ? parsed.take() : Json();
    }

    ScratchFolder dir;
};

TEST_F(TemplateNew, AllFourteenAsNativePackages)
{
    if (!haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    // The order matters: files follows it, and so do the fourteen lines expected from readBack.
    const std::vector<std::string> letters = {
        "carta-formal", "carta-presentacion", "carta-recomendacion", "memorando",         "circular",
        "cotizacion",   "cuenta-cobro",       "propuesta-comercial", "informe-ejecutivo", "informe-avance",
        "acta-reunion", "trabajo-academico",  "curriculum",          "certificado"};
    // Around midnight the date may change during the run: either side is right.
    const std::string before = today();
    std::vector<std::string> files;
    for (const std::string& id : letters) {
        const RunResult r = run({"new", id + ".nolvar", "--template", id});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string start = "wrote " + id + ".nolvar: Nolvar document, template " + id + ", ";
        EXPECT_EQ(r.out.substr(0, start.size()), start) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - 7), " words\n") << r.out;
        files.push_back(id + ".nolvar");
    }
    // One line per template in the order above: block count, ids without a gap, sections used,
    // sections declared. The counts include header and footer blocks, so adding or removing any
    // block in a template changes its line here. The 24 of carta-formal and the 25 of circular are
    // relied on again in later tests.
    EXPECT_EQ(readBack(files), "24 True sec1 sec1\n"
                               "19 True sec1 sec1\n"
                               "13 True sec1 sec1\n"
                               "25 True sec1 sec1\n"
                               "25 True sec1 sec1\n"
                               "63 True sec1 sec1\n"
                               "26 True sec1 sec1\n"
                               "62 True sec1 sec1\n"
                               "43 True sec1 sec1\n"
                               "59 True sec1 sec1\n"
                               "61 True sec1 sec1\n"
                               "32 True sec1 sec1\n"
                               "32 True sec1 sec1\n"
                               "18 True sec1 sec1\n");

    const Json doc = documentJson("carta-formal.nolvar");
    const Json& body = doc["body"];
    EXPECT_EQ(doc["name"], Json("carta-formal.nolvar"));
    // Two header blocks and one footer block come first in the body array, so index 3 is the first
    // block of the letter's own text, and it must carry no "hf" member at all.
    EXPECT_EQ(body.at(0)["hf"]["kind"], Json("header"));
    EXPECT_EQ(body.at(1)["hf"]["kind"], Json("header"));
    EXPECT_EQ(body.at(2)["hf"]["kind"], Json("footer"));
    EXPECT_FALSE(body.at(3).find("hf"));
    const std::string dateLine = body.at(3)["runs"].at(0)["text"].asString();
    // "before" was taken ahead of the loop and today() is called now, so a document written on
    // either side of midnight matches one of them.
    EXPECT_TRUE(dateLine == "[Ciudad], " + before || dateLine == "[Ciudad], " + today()) << dateLine;

    const Json certificate = documentJson("certificado.nolvar");
    EXPECT_EQ(certificate["pageBorder"].dump(), R"({"style":"double","color":"#2F5496","width":4,"space":28})");
    EXPECT_EQ(certificate["sections"].at(0)["page"]["orient"], Json("landscape"));
}

TEST_F(TemplateNew, TextGoesAfterTheTemplateBody)
{
    if (!haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    const RunResult r = run({"new", "cf.nolvar", "--template", "carta-formal", "--text", "uno\ndos"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json doc = documentJson("cf.nolvar");
    const Json& body = doc["body"];
    // The template alone has 24 blocks and the text adds two paragraphs, making 26. The new ones
    // sit at indices 24 and 25 and continue the numbering as b25 and b26, in the template's
    // section.
    ASSERT_EQ(body.size(), 26u);
    for (std::size_t i : {24u, 25u}) {
        EXPECT_EQ(body.at(i)["id"], Json("b" + std::to_string(i + 1)));
        EXPECT_EQ(body.at(i)["style"], Json("Normal"));
        EXPECT_EQ(body.at(i)["sec"], Json("sec1"));
    }
    EXPECT_EQ(body.at(24)["runs"].at(0)["text"], Json("uno"));
    EXPECT_EQ(body.at(25)["runs"].at(0)["text"], Json("dos"));
}

TEST_F(TemplateNew, OtherOutputFormats)
{
    struct Case {
        std::string file;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"circular.json", "Nolvar web JSON"}, {"circular.txt", "plain text"},    {"circular.html", "HTML"},
        {"cotizacion.html", "HTML"},          {"certificado.txt", "plain text"},
    };
    for (const Case& c : cases) {
        // The template id is the file name up to the dot, so "circular.json" asks for "circular".
        // The extension alone selects the output format.
        const RunResult r = run({"new", c.file, "--template", c.file.substr(0, c.file.find('.'))});
        ASSERT_EQ(r.code, 0) << r.err;
        // Only the start of the line is compared: 6 for "wrote ", the name, 2 for ": ", and the
        // description. For circular.json that is 6 + 13 + 2 + 15 = 36 characters; what follows is
        // left open.
        EXPECT_EQ(r.out.substr(0, 6 + c.file.size() + 2 + c.description.size()),
                  "wrote " + c.file + ": " + c.description)
            << r.out;
    }
    auto web = Json::parse(readFile(dir / "circular.json"));
    ASSERT_TRUE(web.ok());
    // The same 25 blocks as in the native package: the web form keeps the header and footer blocks
    // too.
    EXPECT_EQ(web.value()["body"].size(), 25u);
    const std::string text = readFile(dir / "circular.txt");
    // The text stops before the year that follows "001-", so the check does not depend on the day
    // it runs.
    EXPECT_NE(text.find("CIRCULAR N.º [001-"), std::string::npos) << text;
    const std::string html = readFile(dir / "circular.html");
    EXPECT_NE(html.find("[Disposición o novedad 3]"), std::string::npos);
    EXPECT_NE(readFile(dir / "cotizacion.html").find("COTIZACIÓN"), std::string::npos);
    EXPECT_NE(readFile(dir / "certificado.txt").find("CERTIFICADO"), std::string::npos);
}

// The certificate is designed as one landscape sheet inside its double border: laid out on the
// installed fonts it must not spill onto a second page.
TEST_F(TemplateNew, CertificateLaysOutOnOneLandscapePage)
{
    // Written as web JSON and loaded again by info, so the page border and the landscape section
    // must survive that round trip before the layout is measured.
    ASSERT_EQ(run({"new", "c.json", "--template", "certificado"}).code, 0);
    const RunResult r = run({"info", "--json", "c.json"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto info = Json::parse(r.out);
    ASSERT_TRUE(info.ok()) << r.out;
    EXPECT_EQ(info.value()["pages"], Json(1));
    EXPECT_EQ(info.value()["sections"].at(0)["orientation"], Json("landscape"));
}

} // namespace
