#include "testing/ZipBuilder.h"

#include <gtest/gtest.h>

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

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    ZipBuilder zip;
    for (const auto& [name, text] : entries) zip.text(name, text);
    return zip.finishText();
}

} // namespace nolvar::test
