// spell end to end: the report in both forms, the locale note, the limit of 2000 issues, and a
// pasted run of letters that must not explode the suggestions.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar::test;

namespace {

std::string webDocument(const std::string& locale, const std::string& text, const std::string& dictionary = "")
{
    return R"({"version":1,"locale":")" + locale + R"(","dictionary":[)" + dictionary +
           R"(],"body":[{"id":"p1","t":"p","runs":[{"t":"text","text":")" + text + R"("}]}]})";
}

TEST(SpellRun, ReportsInBothForms)
{
    ScratchFolder dir;
    const RunResult made = runCli({"new", dir.file("s.nolvar"), "--text",
                                   "la accion de la cancion: hablavamos y penso. Accion."});
    ASSERT_EQ(made.code, 0) << made.err;

    const RunResult json = runCli({"spell", dir.file("s.nolvar"), "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.err, "");
    const std::string head = "{\n  \"file\": \"" + dir.file("s.nolvar") +
                             "\",\n  \"locale\": \"es-ES\",\n  \"spanish\": true,\n  \"misspellings\": [\n"
                             "    {\n      \"block\": \"b1\",\n      \"start\": 3,\n      \"end\": 9,\n"
                             "      \"word\": \"accion\",\n"
                             "      \"message\": \"«accion» no está en el diccionario.\",\n"
                             "      \"suggestions\": [\n        \"acción\",";
    EXPECT_EQ(json.out.substr(0, head.size()), head);
    for (const char* expected : {"\"start\": 16,\n      \"end\": 23,\n      \"word\": \"cancion\"",
                                 "\"start\": 25,\n      \"end\": 35,\n      \"word\": \"hablavamos\"",
                                 "\"start\": 38,\n      \"end\": 43,\n      \"word\": \"penso\"",
                                 "\"suggestions\": [\n        \"canción\"", "\"suggestions\": [\n        \"hablábamos\"",
                                 "\"suggestions\": [\n        \"pensó\""})
        EXPECT_NE(json.out.find(expected), std::string::npos) << expected;
    std::size_t objects = 0;
    for (std::size_t at = 0; (at = json.out.find("\"block\"", at)) != std::string::npos; ++at) ++objects;
    EXPECT_EQ(objects, 4u);

    const RunResult text = runCli({"spell", dir.file("s.nolvar")});
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(text.out.starts_with("b1:3-9  accion  -> acción, ")) << text.out;
    EXPECT_NE(text.out.find("\nb1:16-23  cancion  -> canción"), std::string::npos);
    EXPECT_NE(text.out.find("\nb1:25-35  hablavamos  -> hablábamos"), std::string::npos);
    EXPECT_NE(text.out.find("\nb1:38-43  penso  -> pensó, "), std::string::npos);
    EXPECT_TRUE(text.out.ends_with("\n4 misspelled words\n")) << text.out;
}

TEST(SpellRun, LocaleNoteDictionaryAndEmptyReports)
{
    ScratchFolder dir;
    struct Case {
        std::string locale;
        bool note;
    };
    const Case cases[] = {{"en-US", true}, {"es_ES", true}, {"", true}, {"es", false}, {"es-ES", false}, {"ES-mx", false}};
    for (const Case& c : cases) {
        writeFile(dir.file("d.json"), webDocument(c.locale, "zorbax zkrtu", R"("zorbax")"));
        const RunResult r = runCli({"spell", dir.file("d.json")});
        std::string expected = c.note ? "note: the document language is " + c.locale +
                                            "; it is checked with the Spanish dictionary\n"
                                      : "";
        expected += "p1:7-12  zkrtu  -> (no suggestions)\n1 misspelled word\n";
        EXPECT_EQ(r.out, expected) << c.locale;
        EXPECT_EQ(r.code, 0) << c.locale;

        const RunResult json = runCli({"spell", dir.file("d.json"), "--json"});
        EXPECT_NE(json.out.find(std::string("\"spanish\": ") + (c.note ? "false" : "true")), std::string::npos);
        EXPECT_NE(json.out.find("\"suggestions\": []"), std::string::npos);
        EXPECT_EQ(json.out.find("note:"), std::string::npos);
    }

    writeFile(dir.file("clean.json"), webDocument("fr", "la casa"));
    EXPECT_EQ(runCli({"spell", dir.file("clean.json")}).out,
              "note: the document language is fr; it is checked with the Spanish dictionary\n0 misspelled words\n");
    const RunResult json = runCli({"spell", dir.file("clean.json"), "--json"});
    EXPECT_NE(json.out.find("\"misspellings\": []"), std::string::npos);
    EXPECT_EQ(json.code, 0);
}

TEST(SpellRun, ListsAtMost2000)
{
    ScratchFolder dir;
    std::string text;
    for (int i = 0; i < 2100; ++i) text += i % 2 ? "zkrtu la\n" : "la zkrta\n";
    writeFile(dir.file("many.txt"), text);
    const RunResult r = runCli({"spell", dir.file("many.txt")});
    EXPECT_EQ(r.code, 0);
    std::size_t lines = 0;
    for (char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 2001u);
    EXPECT_TRUE(r.out.ends_with("\nb2000:0-5  zkrtu  -> (no suggestions)\n2000 misspelled words\n"));
    EXPECT_EQ(r.out.find("b2001:"), std::string::npos);
}

// Found as a fault: ranking suggestions for a long "word" built every one-edit string of it,
// about 68 strings of n units each, so one pasted 100,000-letter token asked for hundreds of
// gigabytes. Long words get only the accent and confusion tiers.
TEST(SpellRun, LongTokenStaysSmallAndFast)
{
    ScratchFolder dir;
    std::string token;
    for (int i = 0; i < 50000; ++i) token += "ba";
    writeFile(dir.file("long.txt"), "la " + token + " casa\n");

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(cliPath(), cliPath(), "spell", dir.file("long.txt").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(usage.ru_maxrss, 500L * 1024) << "peak resident KiB";
    EXPECT_LT(seconds, 10.0);

    const RunResult r = runCli({"spell", dir.file("long.txt")});
    EXPECT_EQ(r.out, "b1:3-100003  " + token + "  -> (no suggestions)\n1 misspelled word\n");
}

} // namespace
