// The sweep over real Word files: real_files.py makes about thirty of them with pandoc,
// LibreOffice headless and python-docx in a scratch folder, and each goes through the built
// program: `info --json --no-layout`, `convert` to .json (twice, byte for byte the same when the
// file carries both dates), the .json reopened, and `pages`.
#include "DocxFixture.h"

#include "io/ZipReader.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

using namespace test;
using nolvar::test::runCli;

// Looks for the two words anywhere in the part instead of parsing it, which works with whatever
// prefix the elements have. A file that does not open, or a core part that cannot be read within 1
// MiB, counts as having no dates, and its second conversion is then not compared.
bool carriesBothDates(const std::string& bytes) {
    const auto zip = io::ZipReader::open(bytes);
    const std::optional<std::string> core = zip ? zip->readText("docProps/core.xml", 1 << 20) : std::nullopt;
    return core && core->find("created") != std::string::npos && core->find("modified") != std::string::npos;
}

// An ASSERT that fails ends the sweep at that file, as the steps after it need its result; a
// failed EXPECT lets the sweep go on.
TEST(RealFiles, SweepThroughTheProgram) {
    const std::string python = "/usr/bin/python3";
    // A machine without these tools skips the test instead of failing it.
    if (!std::filesystem::exists(python) || !nolvar::test::haveTool("pandoc") || !nolvar::test::haveTool("soffice"))
        GTEST_SKIP() << "needs python3, pandoc and LibreOffice (tools/setup.sh test)";
    const nolvar::test::ScratchFolder scratch;
    std::string listing;
    // The script's error output is joined to its listing so that a failure can show it.
    const int status = nolvar::test::shellStatus(python + " " + nolvar::test::shellQuote(NOLVAR_SOURCE_DIR "/docx/tests/real_files.py") +
                                                     " " + nolvar::test::shellQuote(scratch.path()) + " 2>&1",
                                                 &listing);
    ASSERT_EQ(status, 0) << listing;
    std::vector<std::string> files;
    // Because of that joined output the listing may hold other lines, and only those ending in
    // .docx are taken as file names.
    for (const std::string& line : nolvar::test::outputLines(listing))
        if (line.ends_with(".docx")) files.push_back(line);
    EXPECT_GE(files.size(), 30u);

    std::set<std::string> allWarnings;
    for (const std::string& name : files) {
        // Adds the file's name to each failure message raised within this turn of the loop.
        SCOPED_TRACE(name);
        const std::string path = scratch.file(name);
        const auto info = runCli({"info", "--json", "--no-layout", path});
        ASSERT_EQ(info.code, 0) << info.err;
        const core::Result<Json> facts = Json::parse(info.out);
        ASSERT_TRUE(facts.ok()) << info.out;
        ASSERT_TRUE(facts.value()["warnings"].isArray()) << info.out;
        for (const Json& warning : facts.value()["warnings"].arrayRef()) {
            EXPECT_TRUE(warning.isString() && !warning.stringRef().empty()) << warning.dump();
            allWarnings.insert(warning.asString());
        }

        const std::string json = scratch.file(name + ".json");
        const auto convert = runCli({"convert", path, json});
        ASSERT_EQ(convert.code, 0) << convert.err;
        // Kept as raw bytes, because the second conversion is compared with this text and not with
        // the parsed form.
        const std::string written = nolvar::test::readFile(json);
        const core::Result<Json> doc = Json::parse(written);
        ASSERT_TRUE(doc.ok());
        EXPECT_TRUE(blockIdsUnique(doc.value()));
        // The program must accept its own output as input.
        EXPECT_EQ(runCli({"info", "--json", "--no-layout", json}).code, 0);

        // The comparison is made only for files with both dates; for the others equal output is
        // not required.
        if (carriesBothDates(nolvar::test::readFile(path))) {
            const std::string again = scratch.file(name + ".again.json");
            ASSERT_EQ(runCli({"convert", path, again}).code, 0);
            EXPECT_EQ(nolvar::test::readFile(again), written) << "a second import differs";
        }
        EXPECT_EQ(runCli({"pages", path}).code, 0);
    }
    // The set has already merged equal warnings from different files and sorted them. The list is
    // printed for a person to read, and nothing is checked against it.
    std::string seen;
    for (const std::string& warning : allWarnings) seen += "\n  " + warning;
    std::printf("%zu real files; their warnings:%s\n", files.size(), seen.c_str());
}

} // namespace
} // namespace nolvar::docx
