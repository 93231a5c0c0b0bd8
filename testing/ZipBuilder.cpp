#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace nolvar::test {

ZipBuilder& ZipBuilder::text(std::string_view name, std::string_view text, int level)
{
    writer_.addText(name, text, level);
    return *this;
}

ZipBuilder& ZipBuilder::bytes(std::string_view name, const Bytes& bytes, int level)
{
    writer_.addBytes(name, bytes, level);
    return *this;
}

Bytes ZipBuilder::finish()
{
    auto archive = writer_.finish();
    EXPECT_TRUE(archive.has_value()) << "the ZIP writer refused the archive";
    return archive ? std::move(*archive) : Bytes();
}

std::string ZipBuilder::finishText() { return toText(finish()); }

namespace {

// The offset of the central record that names `name`, or none.
std::optional<std::size_t> centralRecord(const Bytes& archive, std::string_view name)
{
    const auto le16 = [&](std::size_t at) { return static_cast<std::size_t>(archive[at] | (archive[at + 1] << 8)); };
    for (std::size_t at = 0; at + 46 <= archive.size(); ++at) {
        if (archive[at] != 'P' || archive[at + 1] != 'K' || archive[at + 2] != 1 || archive[at + 3] != 2) continue;
        const std::size_t length = le16(at + 28);
        if (length == name.size() && at + 46 + length <= archive.size() &&
            std::equal(name.begin(), name.end(), archive.begin() + static_cast<std::ptrdiff_t>(at + 46)))
            return at;
    }
    return std::nullopt;
}

} // namespace

Bytes sharingData(Bytes archive, std::string_view name, std::string_view sharedWith)
{
    const std::optional<std::size_t> record = centralRecord(archive, name);
    const std::optional<std::size_t> shared = centralRecord(archive, sharedWith);
    EXPECT_TRUE(record && shared) << "no central record of " << name << " or " << sharedWith;
    if (record && shared) std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(*shared + 42), 4,
                                      archive.begin() + static_cast<std::ptrdiff_t>(*record + 42));
    return archive;
}

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    ZipBuilder zip;
    for (const auto& [name, text] : entries) zip.text(name, text);
    return zip.finishText();
}

std::string wordDocument(const std::string& body) {
    ZipBuilder zip;
    zip.text("[Content_Types].xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" )"
             R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)",
             9);
    zip.text("_rels/.rels",
             R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
             R"(Target="word/document.xml"/></Relationships>)",
             9);
    zip.text("word/document.xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
                 body + "</w:body></w:document>",
             9);
    return zip.finishText();
}

} // namespace nolvar::test
