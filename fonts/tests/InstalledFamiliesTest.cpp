/*
 * Checks how a requested family name turns into an ordered chain of families that are installed. A
 * name is matched against a table of installed families, generic names map to an installed
 * candidate or a placeholder, and JuceMeasurer::installedFamilies gives the chain whose first
 * entry resolveFamily returns. HermeticFonts tests run on a small known font set and so pin exact
 * chains; SystemFonts tests need the usual Debian fonts on the machine. The table is shared by the
 * whole process and keeps its contents until it is reset, so a change of configuration or font
 * files has to be followed by a reset or clearCaches.
 */
#include "fonts/InstalledFamilies.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "fonts/FontCatalogue.h"
#include "fonts/JuceMeasurer.h"
#include "fonts/tests/MeasurerCacheProbe.h"
#include "testing/HermeticFonts.h"
#include "testing/Scratch.h"

using namespace nolvar::fonts;
using nolvar::test::HermeticFonts;
using nolvar::test::SystemFonts;
using nolvar::fonts::JuceMeasurer;
using List = std::vector<std::string>;

namespace {

// Lowers A to Z and leaves other bytes alone, so UTF-8 sequences in a family name survive. Both
// sides of the fc-list comparison go through it.
std::string asciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Every family name that fc-list reports for scalable fonts, lower-cased.
std::set<std::string> fcListFamilies()
{
    std::set<std::string> families;
    // The doubled backslash leaves a \n for fc-list to expand, which puts each font on a line of
    // its own. If the program is absent the pipe gives no output and the set stays empty, which
    // the caller checks.
    FILE* pipe = ::popen("fc-list --format '%{family}\\n' :scalable=true 2>/dev/null", "r");
    if (!pipe) return families;
    std::string line;
    // c is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        std::size_t start = 0;
        // One font may list several names separated by commas. For "DejaVu Sans,DejaVu Sans Light"
        // the first comma is at 11, so the first name is bytes 0 to 10 and the next search starts
        // at 12; finding no further comma, it takes the rest and stops.
        while (start <= line.size()) {
            const std::size_t comma = line.find(',', start);
            const std::string name = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!name.empty()) families.insert(asciiLower(name));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        line.clear();
    }
    ::pclose(pipe);
    return families;
}

} // namespace

TEST_F(HermeticFonts, LookupTrimsSpacesAndTabsAndIgnoresCase)
{
    // The answer is the table's own spelling, not the request's. A part of a name does not match,
    // and a family that is not installed gives nullopt here, without any substitute.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Nolvar Test Sans", "Nolvar Test Sans"},
        {"  nolvar test SANS\t", "Nolvar Test Sans"},
        {"dejavu sans", "DejaVu Sans"},
        {"Nolvar Test Sans\n", std::nullopt}, // only spaces and tabs are trimmed here
        {"Nolvar", std::nullopt},
        {"", std::nullopt},
        {"Arial", std::nullopt},
    };
    for (const auto& [family, expected] : cases) EXPECT_EQ(lookupInstalledFamily(family), expected) << family;
    EXPECT_TRUE(isFamilyInstalled("NOLVAR TEST GREEK"));
    EXPECT_FALSE(isFamilyInstalled("Carlito"));
}

TEST_F(HermeticFonts, GenericNames)
{
    for (const char* name : {"sans-serif", "SERIF", "monospace", "cursive", "fantasy", "System-UI"})
        EXPECT_TRUE(isGenericFamily(name)) << name;
    // Case is ignored for generic names but blanks are not trimmed, so " serif" is an ordinary
    // name.
    for (const char* name : {" serif", "sans", "Arial", ""}) EXPECT_FALSE(isGenericFamily(name)) << name;

    EXPECT_EQ(genericToInstalled("sans-serif"), "DejaVu Sans");
    EXPECT_EQ(genericToInstalled("FANTASY"), "DejaVu Sans");
    EXPECT_EQ(genericToInstalled("cursive"), "DejaVu Sans"); // no cursive candidate: the sans-serif row
    // With no serif or monospace candidate installed, the answer is JUCE's placeholder name for
    // its default face of that kind.
    EXPECT_EQ(genericToInstalled("serif"), "<Serif>");
    EXPECT_EQ(genericToInstalled("monospace"), "<Monospaced>");
}

TEST_F(HermeticFonts, Chains)
{
    JuceMeasurer measurer;
    // Fallbacks that are not installed drop out: Calibri's Carlito and Segoe UI are absent, so
    // just the sans-serif answer remains. "DejaVu Sans" is both the request and that answer, yet
    // it is listed once.
    const std::pair<const char*, List> cases[] = {
        {"Nolvar Test Sans", {"Nolvar Test Sans", "DejaVu Sans"}},
        {" nolvar test sans ", {"Nolvar Test Sans", "DejaVu Sans"}},
        {"Unknown Family", {"DejaVu Sans"}},
        {"", {"DejaVu Sans"}},
        {"Calibri", {"DejaVu Sans"}},
        {"serif", {"<Serif>"}},
        {"Georgia", {"<Serif>"}},
        {"Consolas", {"<Monospaced>"}},
        {"DejaVu Sans", {"DejaVu Sans"}},
    };
    for (const auto& [family, expected] : cases) {
        EXPECT_EQ(measurer.installedFamilies(family), expected) << family;
        // The chain must hold at least one entry, even for an empty or unknown name, because the
        // first one is what gets resolved.
        EXPECT_EQ(measurer.resolveFamily(family), expected.front()) << family;
    }
    // Chains are cached per requested spelling.
    EXPECT_EQ(MeasurerCacheProbe::of(measurer).chains.count(" nolvar test sans "), 1u);
}

TEST_F(HermeticFonts, FontInstalledMeanwhileIsFoundAfterClearCaches)
{
    namespace fs = std::filesystem;
    const nolvar::test::ScratchFolder scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "fonts");
    {
        // The inner block closes the stream, so the file is complete on disk before fontconfig
        // reads it.
        std::ofstream conf(dir / "fonts.conf");
        // The cache folder also lies in the scratch folder, which keeps the scan apart from the
        // user's own fontconfig cache.
        conf << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir / "fonts").string() << "</dir><cachedir>"
             << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    }
    nolvar::test::useFontConfig((dir / "fonts.conf").c_str());

    JuceMeasurer measurer;
    // This lookup fills the table while the folder is still empty. Without it the table might
    // first be read after the copy, and the stale answer checked below would not occur.
    EXPECT_FALSE(isFamilyInstalled("Nolvar Test Greek"));
    EXPECT_NE(measurer.resolveFamily("Nolvar Test Greek"), "Nolvar Test Greek");

    fs::copy_file(fs::path(nolvar::test::hermeticFontFolder()) / "NolvarTestGreek.ttf", dir / "fonts" / "NolvarTestGreek.ttf");
    EXPECT_FALSE(isFamilyInstalled("Nolvar Test Greek")); // the table is not rescanned on its own
    // Two things have to go: the table of installed families and the chain this measurer cached
    // for the name when it was missing.
    measurer.clearCaches();
    EXPECT_TRUE(isFamilyInstalled("Nolvar Test Greek"));
    EXPECT_EQ(measurer.resolveFamily("Nolvar Test Greek"), "Nolvar Test Greek");
}

TEST_F(SystemFonts, ChainsOnDebianFonts)
{
    JuceMeasurer measurer;
    // Most chains here are the metric twin followed by the Liberation face of the same kind. An
    // unknown name has no twin and goes straight to Liberation Sans.
    const std::pair<const char*, List> cases[] = {
        {"Calibri", {"Carlito", "Liberation Sans"}},
        {"Cambria", {"Caladea", "Liberation Serif"}},
        {"Arial", {"Arimo", "Liberation Sans"}},
        {"Times New Roman", {"Tinos", "Liberation Serif"}},
        {"Courier New", {"Cousine", "Liberation Mono"}},
        {"  ARIMO\t", {"Arimo", "Liberation Sans"}},
        {"Unknown Family", {"Liberation Sans"}},
        {"sans-serif", {"Liberation Sans"}},
        {"serif", {"Liberation Serif"}},
        {"monospace", {"Liberation Mono"}},
        {"cursive", {"Z003"}},
        {"Menlo", {"Noto Sans Mono", "Liberation Mono"}},
    };
    for (const auto& [family, expected] : cases) EXPECT_EQ(measurer.installedFamilies(family), expected) << family;
}

TEST_F(SystemFonts, InstalledFlagsAgreeWithFcList)
{
    const std::set<std::string> listed = fcListFamilies();
    // An empty list would mark every row as not installed, and the comparison would then say
    // nothing about fc-list.
    ASSERT_FALSE(listed.empty()) << "fc-list gave nothing";
    int installed = 0;
    for (const auto& row : FontCatalogue::get().fonts) {
        const bool expected = listed.count(asciiLower(row.family)) > 0;
        EXPECT_EQ(isFamilyInstalled(row.family), expected) << row.family;
        installed += expected ? 1 : 0;
    }
    // Guards against hollow agreement: two sides that both find nothing would match on every row.
    EXPECT_GE(installed, 6); // Carlito, Caladea, Arimo, Tinos, Cousine, Noto Sans Mono
}
