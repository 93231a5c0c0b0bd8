/*
 * Checks how import warnings are gathered, cut short and ordered before the user sees them. Plain
 * texts go straight into one list that refuses repeats, while items that share a message are held
 * in groups and become one text each only when the importer finishes its warnings. That is why the
 * finishing call has to come before the list is read, and why grouped texts follow the plain ones.
 * The last test covers warnings drawn from the names of the archive's entries alone.
 */
#include "docx/ImportWarnings.h"

#include "DocxFixture.h"

#include <gtest/gtest.h>

namespace nolvar::docx {
namespace {

TEST(ImportWarnings, EachTextOnceInFirstPlace) {
    ImportWarnings warnings;
    EXPECT_TRUE(warnings.add("a"));
    EXPECT_TRUE(warnings.add("b"));
    // The result tells whether the text was new. A repeat gives false and leaves the earlier entry
    // where it was.
    EXPECT_FALSE(warnings.add("a"));
    EXPECT_EQ(warnings.texts, (std::vector<std::string>{"a", "b"}));
}

TEST(ImportWarnings, GroupsListEightItemsThenTheRestCounted) {
    struct Case { int items; std::string text; };
    // Eight items still fit without a tail. With nine, the first eight are listed and one is
    // counted, and with eleven three are counted.
    for (const Case& c : std::vector<Case>{
             {3, "M: i1, i2, i3"},
             {8, "M: i1, i2, i3, i4, i5, i6, i7, i8"},
             {9, "M: i1, i2, i3, i4, i5, i6, i7, i8, \u2026 y 1 m\u00E1s"},
             {11, "M: i1, i2, i3, i4, i5, i6, i7, i8, \u2026 y 3 m\u00E1s"},
         }) {
        WarningGroup group{"M", {}};
        for (int i = 1; i <= c.items; ++i) group.items.push_back("i" + std::to_string(i));
        EXPECT_EQ(formatWarningGroup(group), c.text);
    }
}

TEST(ImportWarnings, ImporterGroupsItemsOnceAndCleansNames) {
    // The importer gets no archive, which is enough here because these calls only handle texts.
    io::ZipReader* noZip = nullptr;
    DocxImporter importer(noZip, "x");
    importer.addWarning("plain");
    importer.addWarningItem("B", "x");
    importer.addWarningItem("A", "y");
    importer.addWarningItem("B", "x");
    // The control character and the line break leave a single space behind the z, which is why the
    // expected group text ends in one.
    importer.addWarningItem("B", "z\x01\n");
    importer.addWarning("Elemento <w:a\tb> no soportado: ignorado");
    importer.finishWarnings();
    // Group B comes before A because its first item came first, and the repeated x is listed once.
    // The element warning was added after all the items and still precedes both groups.
    EXPECT_EQ(importer.warnings.texts,
              (std::vector<std::string>{"plain", "Elemento <w:a b> no soportado: ignorado", "B: x, z ", "A: y"}));
}

TEST(ImportWarnings, PackageEntriesGiveEachWarningOnceInArchiveOrder) {
    const std::vector<std::string> names = {"word/document.xml",        "word/charts/chart1.xml",
                                            "word/charts/chart2.xml",   "Word/Glossary/document.xml",
                                            "word/vbaProjectSignature.bin", "word/glossary/document.xml",
                                            "word/embeddings/oleObject1.bin"};
    // Two charts give one warning. The capitalised Glossary entry stands before the macro entry,
    // yet the glossary warning comes after the macro one, so only the lower-case path matched.
    EXPECT_EQ(packageWarnings(names),
              (std::vector<std::string>{
                  "Gr\u00E1ficos de Word descartados", "Macros descartadas",
                  "Bloques de creaci\u00F3n (glossary) descartados",
                  "Objetos incrustados (OLE) descartados: se conserva su imagen de vista previa si la hay"}));
    EXPECT_TRUE(packageWarnings({"Word/Glossary/document.xml", "word/Charts/x.xml"}).empty());
}

} // namespace
} // namespace nolvar::docx
