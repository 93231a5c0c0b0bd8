// Members a record does not model are kept whatever their number: a file that gives a record
// hundreds of thousands of them must still read and write in a time that follows their count,
// not its square. Each case runs in a child process with a time limit.
#include <gtest/gtest.h>

#include <string>

#include "model/DocumentJson.h"
#include "testing/ChildProcess.h"

namespace nolvar::model {
namespace {

constexpr int kMembers = 200000;

std::string unknownMembers() {
    std::string out;
    for (int i = 0; i < kMembers; ++i) out += "\"x" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return out;
}

// Reads the document, writes it, and checks that the last unknown member came back.
bool readsAndWritesBack(const std::string& json) {
    const auto parsed = parseDocumentJson(json);
    if (!parsed.ok()) return false;
    const std::string written = documentToJson(parsed.value()).dump();
    return written.find("\"x" + std::to_string(kMembers - 1) + "\":" + std::to_string(kMembers - 1)) !=
           std::string::npos;
}

TEST(DocumentJsonExtrasBounds, ManyUnknownMembersInEveryKindOfRecord) {
    const std::string many = unknownMembers();
    const std::pair<const char*, std::string> cases[] = {
        {"document", "{" + many + R"("version":1,"body":[]})"},
        {"text block", R"({"version":1,"body":[{)" + many + R"("t":"p","id":"b1","runs":[{"t":"text","text":"a"}]}]})"},
        {"text run", R"({"version":1,"body":[{"t":"p","id":"b1","runs":[{)" + many + R"("t":"text","text":"a"}]}]})"},
        {"tab run", R"({"version":1,"body":[{"t":"p","id":"b1","runs":[{)" + many + R"("t":"tab"}]}]})"},
        {"section", R"({"version":1,"sections":[{)" + many + R"("id":"sec1"}],"body":[]})"},
        {"media", R"({"version":1,"media":{"a.png":{)" + many + R"("file":"media/a.png"}},"body":[]})"},
    };
    for (const auto& [what, json] : cases) {
        test::expectBounded(what, [&json] { return readsAndWritesBack(json); });
    }
}

} // namespace
} // namespace nolvar::model
