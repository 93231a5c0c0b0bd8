// Hostile Word files through the built program: each crafted package is written to a scratch
// folder and converted with `nolvar-cli convert X.docx X.json` under a CPU-time limit. The
// program must end normally within the limit and a memory bound (the peak resident memory of
// the program itself, read from its rusage), and write JSON that reads back with unique block ids.
#include "DocxFixture.h"

#include "testing/ChildProcess.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace nolvar::docx {
namespace {

using namespace test;

// The case that writes its own root element binds this namespace to the prefix q, so a reader that
// matched on the prefix m would miss its equation.
constexpr const char* kMathUri = "http://schemas.openxmlformats.org/officeDocument/2006/math";

// One case of the table. An exit code other than 0 means that the program must refuse the file,
// and then no JSON is looked for.
struct HostileFile {
    const char* what;
    std::function<std::string()> make;
    int exitCode = 0;
    long maxMiB = nolvar::test::kGoalMiB;
    bool releaseOnly = false; // a bound for an optimised build only
};

// Each package is made only when its case runs, so that the test process stays small: the
// program's peak memory, as the kernel reports it, starts from what its parent had resident.
std::vector<HostileFile> hostileFiles() {
    std::vector<HostileFile> files;
    files.push_back({"1 MB HYPERLINK target", [] {
        return packageWithBody("<w:p><w:fldSimple w:instr=\"HYPERLINK &quot;http://e.com/" + std::string(1 << 20, 'a') +
                               "&quot;\"><w:r><w:t>go</w:t></w:r></w:fldSimple></w:p>");
    }});
    files.push_back({"1 MB PAGEREF name", [] {
        return packageWithBody("<w:p><w:fldSimple w:instr=\" PAGEREF " + std::string(1 << 20, 'm') +
                               " \\h \"><w:r><w:t>3</w:t></w:r></w:fldSimple></w:p>");
    }});
    // Each pass wraps the text so far in three more levels: 150 passes give 450, which with the
    // elements around them stay under the 512 levels past which the import refuses a part.
    files.push_back({"150 nested rubies", [] {
        std::string rubies = "<w:r><w:t>base</w:t></w:r>";
        for (int i = 0; i < 150; ++i) rubies = "<w:r><w:ruby><w:rt/><w:rubyBase>" + rubies + "</w:rubyBase></w:ruby></w:r>";
        return packageWithBody("<w:p>" + rubies + "</w:p>");
    }});
    files.push_back({"100,005 paragraphs", [] {
        std::string many;
        for (int i = 0; i < 100005; ++i) many += "<w:p/>";
        return packageWithBody(many);
    }});
    // The one case that must be refused, with exit code 1 and a bound of its own, 1536 MiB. At 6
    // bytes an element, the text holds about 35 million paragraphs.
    files.push_back({"200 MiB of <w:p/>", [] {
        std::string bomb;
        bomb.reserve(200u << 20);
        while (bomb.size() < (200u << 20)) bomb += "<w:p/>";
        return packageWithBody(bomb);
    }, 1, 1536});
    files.push_back({"2,000,000 elements in word/styles.xml", [] {
        std::string styles = "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
        for (int i = 0; i < 2000000; ++i) styles += "<w:s/>";
        return packageOf(documentXml("<w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr/>"),
                         {{"word/styles.xml", styles + "</w:styles>"}});
    }});
    // Style s0 names itself as its base, and each later style names the one before: s1 is based on
    // s0, s99999 on s99998. The run uses s99999, so resolving it leads through the whole chain to
    // a style that refers to itself.
    files.push_back({"100,000 chained character styles", [] {
        std::string chain;
        for (int i = 0; i < 100000; ++i)
            chain += "<w:style w:type=\"character\" w:styleId=\"s" + std::to_string(i) + "\"><w:basedOn w:val=\"s" +
                     std::to_string(i > 0 ? i - 1 : 0) + "\"/><w:rPr><w:b/></w:rPr></w:style>";
        return packageOf(documentXml("<w:p><w:r><w:rPr><w:rStyle w:val=\"s99999\"/></w:rPr><w:t>x</w:t></w:r></w:p><w:sectPr/>"),
                         {{"word/styles.xml", stylesXml(chain)}});
    }, 0, 1024, true});
    // In UTF-16 each ASCII character is followed by a zero byte, so a plain byte search for the
    // word DOCTYPE does not find it. Exit code 0 is still expected, as the styles are optional.
    files.push_back({"UTF-16 styles declaring a document type", [] {
        return packageOf(documentXml("<w:p/><w:sectPr/>"),
                         {{"word/styles.xml", utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE x><w:styles/>")}});
    }});
    files.push_back({"two equations in one m:oMathPara", [] {
        return packageWithBody("<w:p><m:oMathPara><m:oMath><m:r><m:t>a=b</m:t></m:r></m:oMath>"
                               "<m:oMath><m:r><m:t>c=d</m:t></m:r></m:oMath></m:oMathPara></w:p>");
    }});
    files.push_back({"math prefix declared on the root only", [] {
        return packageOf(std::string("<w:document xmlns:w=\"") + std::string(io::kWordMainNamespace) + "\" xmlns:q=\"" +
                         kMathUri + "\"><w:body><w:p><q:oMath><q:r><q:t>x</q:t></q:r></q:oMath></w:p><w:sectPr/></w:body></w:document>");
    }});
    // Every level adds m:f and m:num, so 240 levels nest 480 elements, short of the limit of 512.
    files.push_back({"fractions nested 240 deep", [] {
        std::string fraction = "<m:r><m:t>x</m:t></m:r>";
        for (int i = 0; i < 240; ++i)
            fraction = "<m:f><m:num>" + fraction + "</m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f>";
        return packageWithBody("<w:p><m:oMath>" + fraction + "</m:oMath></w:p>");
    }});
    files.push_back({"hyperlinks nested 500 deep", [] {
        std::string links = "<w:r><w:t>deep</w:t></w:r>";
        for (int i = 0; i < 500; ++i) links = "<w:hyperlink>" + links + "</w:hyperlink>";
        return packageWithBody("<w:p>" + links + "</w:p>");
    }});
    return files;
}

TEST(HostileFiles, ConvertToJsonWithinBounds) {
    const bool sanitized = nolvar::test::underSanitizer();
    const nolvar::test::ScratchFolder scratch;
    for (const HostileFile& file : hostileFiles()) {
        SCOPED_TRACE(file.what);
        // Ten million small style merges take seconds optimised and minutes under the sanitizers.
        if (sanitized && file.releaseOnly) continue;
        const std::string in = scratch.file("h.docx");
        const std::string out = scratch.file("h.json");
        // All cases share these two paths. Without the removal, a program that wrote nothing could
        // pass on the JSON left by the case before.
        std::filesystem::remove(out);
        // The package is a temporary destroyed at the end of this statement, which lets the
        // malloc_trim below return its pages before the child starts.
        nolvar::test::writeFile(in, file.make());
        ::malloc_trim(0);
        // Linux gives ru_maxrss in KiB, so the bound is converted to match: 1536 MiB become
        // 1,572,864 before scaling.
        const long limitKiB = file.maxMiB * 1024 * nolvar::test::boundMemoryScale();
        // RUSAGE_CHILDREN reports the largest child waited for so far, so each case runs in a
        // process of its own. In a shared one, the peak of a heavy case would count against the
        // cases after it.
        const nolvar::test::ChildRun run = nolvar::test::runInChild([&] {
            const nolvar::test::RunResult result = nolvar::test::runCli({"convert", in, out});
            rusage usage{};
            ::getrusage(RUSAGE_CHILDREN, &usage);
            std::fprintf(stderr, "%s: exit %d, peak %ld MiB\n", file.what, result.code, usage.ru_maxrss / 1024);
            if (result.code != file.exitCode || usage.ru_maxrss > limitKiB) return false;
            if (file.exitCode != 0) return true;
            const core::Result<Json> written = Json::parse(nolvar::test::readFile(out));
            return written.ok() && written.value()["body"].isArray() && blockIdsUnique(written.value());
        }, nolvar::test::kGoalSeconds * nolvar::test::boundTimeScale());
        // Checked apart from the result, so that a crash or a run cut off at the limit can be told
        // from a wrong answer.
        EXPECT_TRUE(run.exited) << "the test process crashed or was stopped";
        EXPECT_TRUE(run.passed);
    }
}

} // namespace
} // namespace nolvar::docx
