/*
 * Pins the font catalogue to literal expected values: its rows and their order, the keys that
 * drive lookup and sorting, the fallback lists and the search ranking. The tests read the shared
 * instance through FontCatalogue::get() and compare rows by address as well as by name, so find
 * and searchFonts have to return pointers into the catalogue's own fonts vector, not copies. The
 * key functions are tested on bare strings, apart from the table. Counts and positions are written
 * out, so adding, removing or renaming a row means updating the numbers here.
 */
#include "fonts/FontCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace nolvar::fonts;

namespace {

// Reduces result rows to their family names, so that a failed comparison prints text instead of
// addresses. The order is kept because the search tests check it, and each pointer must be
// non-null.
std::vector<std::string> names(const std::vector<const FontInfo*>& rows)
{
    std::vector<std::string> out;
    for (const auto* row : rows) out.push_back(row->family);
    return out;
}

} // namespace

TEST(FontCatalogue, RowsAndOrder)
{
    const auto& catalogue = FontCatalogue::get();
    // Asserted, not just expected: the loops below index the vector by position.
    ASSERT_EQ(catalogue.fonts.size(), 442u);
    EXPECT_EQ(&catalogue, &FontCatalogue::instance());

    const std::vector<std::string> first = {"Abril Fatface", "Alegreya", "Aleo", "Alex Brush", "Alfa Slab One",
                                            "Algerian", "Allura"};
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(catalogue.fonts[i].family, first[i]);
    const std::vector<std::string> last = {"Yeseva One", "Yesteryear", "Zeyada", "Zilla Slab"};
    // Counts back from the end: with 442 rows and 4 names, i = 0 reads row 438 and i = 3 reads row
    // 441.
    for (std::size_t i = 0; i < last.size(); ++i)
        EXPECT_EQ(catalogue.fonts[catalogue.fonts.size() - last.size() + i].family, last[i]);

    // Every neighbouring pair is in collation order, and every row is indexed at its place.
    for (std::size_t i = 1; i < catalogue.fonts.size(); ++i)
        EXPECT_FALSE(collationKey(catalogue.fonts[i].family) < collationKey(catalogue.fonts[i - 1].family))
            << catalogue.fonts[i].family;
    ASSERT_EQ(catalogue.index.size(), 442u);
    // Comparing addresses also rules out duplicates: if two rows had names that find treats as
    // equal, both lookups would return the same row and one comparison would fail.
    for (std::size_t i = 0; i < catalogue.fonts.size(); ++i) EXPECT_EQ(catalogue.find(catalogue.fonts[i].family), &catalogue.fonts[i]);

    std::size_t desktop = 0;
    std::size_t twins = 0;
    std::map<FontCategory, int> categories;
    for (const auto& row : catalogue.fonts) {
        desktop += row.desktop ? 1 : 0;
        twins += row.metricTwin.empty() ? 0 : 1;
        // operator[] starts a category at zero on first sight, so the tally needs no setup.
        ++categories[row.category];
        // The two kinds of row differ in styles: a desktop row leaves it empty, a web row holds
        // one of four exact spellings, so "ib" would fail.
        if (row.desktop)
            EXPECT_TRUE(row.styles.empty()) << row.family;
        else
            EXPECT_TRUE(row.styles == "bi" || row.styles == "b" || row.styles == "i" || row.styles == "r") << row.family;
        // Every twin is itself a web row of the catalogue.
        if (!row.metricTwin.empty()) {
            // The twin's name goes through the same lookup as a user's request, so a misspelt twin
            // shows up here as null. The assertion guards the dereference that follows.
            const FontInfo* twin = catalogue.find(row.metricTwin);
            ASSERT_NE(twin, nullptr) << row.metricTwin;
            EXPECT_FALSE(twin->desktop);
        }
    }
    EXPECT_EQ(desktop, 107u);
    EXPECT_EQ(twins, 38u);
    // The terms add up to 92 sans serif rows and, two lines down, 138 handwriting rows. A category
    // with no rows would read as 0 and fail the comparison.
    EXPECT_EQ(categories[FontCategory::SansSerif], 30 + 42 + 17 + 3);
    EXPECT_EQ(categories[FontCategory::Symbols], 6);
    EXPECT_EQ(categories[FontCategory::Handwriting], 19 + 5 + 1 + 113);

    // The size is asserted because the highest index read below is 33, the last of 34.
    ASSERT_EQ(catalogue.pairs.size(), 34u);
    EXPECT_EQ(catalogue.pairs[0].id, "aptos");
    EXPECT_EQ(catalogue.pairs[0].heading, "Aptos Display");
    EXPECT_EQ(catalogue.pairs[7].name, "Office 2007-2010");
    EXPECT_EQ(catalogue.pairs[7].heading, "Cambria");
    EXPECT_EQ(catalogue.pairs[7].body, "Calibri");
    EXPECT_EQ(catalogue.pairs[33].id, "bebas-open-sans");
}

TEST(FontCatalogue, FindTrimsAndIgnoresCase)
{
    const auto& catalogue = FontCatalogue::get();
    // Blanks and the newline are trimmed and the case is folded for the comparison, but the row
    // returned keeps the catalogue's own spelling, "Calibri".
    const FontInfo* calibri = catalogue.find("  CALIBRI\n");
    ASSERT_NE(calibri, nullptr);
    EXPECT_EQ(calibri->family, "Calibri");
    EXPECT_EQ(calibri->metricTwin, "Carlito");
    EXPECT_TRUE(calibri->desktop);
    EXPECT_EQ(catalogue.find("\r\tcambria \t")->metricTwin, "Caladea");
    EXPECT_EQ(catalogue.find("Nolvar Test Sans"), nullptr);
    EXPECT_EQ(catalogue.find(""), nullptr);
    EXPECT_EQ(catalogue.find("Carlito")->styles, "bi");
    // The twin relation runs one way: Calibri names Carlito, while Carlito names nobody.
    EXPECT_TRUE(catalogue.find("Carlito")->metricTwin.empty());
}

TEST(FontCatalogue, CategoryNames)
{
    // The values 7 and -1 lie outside the named categories and must still give a name, the one of
    // category 0.
    const std::pair<int, const char*> cases[] = {
        {0, "Sans serif"}, {1, "Serif"},      {2, "Monoespaciada"}, {3, "Decorativa"},
        {4, "Manuscrita"}, {5, "Símbolos"}, {7, "Sans serif"},    {-1, "Sans serif"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(categoryName(static_cast<FontCategory>(value)), name) << value;
}

TEST(FontCatalogue, Keys)
{
    EXPECT_EQ(familyKey(" \t\r\nTimes New Roman\n "), "times new roman");
    EXPECT_EQ(familyKey("ÁRIAL"), "Árial"); // only A-Z are lowered
    // searchKey goes further than familyKey: it also drops accents, so "GÁR" becomes "gar", where
    // familyKey would keep the Á.
    EXPECT_EQ(searchKey("  GÁR\t"), "gar");
    EXPECT_EQ(searchKey("Ñandú"), "nandu");

    const std::vector<std::uint32_t> aptos = collationKey("Aptos");
    // The keys are numbers in bands: a space is 1, the digit 9 is 1009, an a is 2000. ñ has a
    // value of its own, shared by both cases, whereas é folds into e.
    EXPECT_EQ(aptos.front(), 2000u);
    EXPECT_EQ(collationKey(" "), std::vector<std::uint32_t>{1});
    EXPECT_EQ(collationKey("9"), std::vector<std::uint32_t>{1009});
    EXPECT_EQ(collationKey("ñ"), std::vector<std::uint32_t>{2027});
    EXPECT_EQ(collationKey("Ñ"), std::vector<std::uint32_t>{2027});
    EXPECT_EQ(collationKey("é"), collationKey("E"));
    // Greek omega is 969, so its key is 3969, above the Latin letters tested here; the hyphen is
    // 45, so its key is 145, between the space and the digits.
    EXPECT_EQ(collationKey("ω"), std::vector<std::uint32_t>{0x3C9 + 3000});
    EXPECT_EQ(collationKey("-"), std::vector<std::uint32_t>{'-' + 100});

    // spaces < digits < letters, n < ñ < o, a proper prefix first.
    const char* ordered[] = {"Aptos", "Aptos Display", "Aptos1", "Aptosa", "n", "ñ", "o"};
    // Comparing neighbours with a strict less-than is enough, since vectors compare element by
    // element and the order is transitive. "Aptos" precedes "Aptos Display" because a proper
    // prefix is smaller.
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_TRUE(collationKey(ordered[i - 1]) < collationKey(ordered[i])) << ordered[i];
}

TEST(FontCatalogue, FallbackFamilies)
{
    using List = std::vector<std::string>;
    // A list holds the trimmed request, then its metric twin if it has one, then the stack of its
    // category, without repeats. Repeats are judged by exact spelling: "Calibri" appears once for
    // the request "Calibri", but the request "calibri" is followed by "Calibri" as well.
    const std::pair<const char*, List> cases[] = {
        {"Calibri", {"Calibri", "Carlito", "Segoe UI", "sans-serif"}},
        {"Georgia", {"Georgia", "Gelasio", "Cambria", "Times New Roman", "serif"}},
        {"", {"Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {" \n", {"Aptos", "Calibri", "Segoe UI", "sans-serif"}},
        {"Nolvar X", {"Nolvar X", "Calibri", "Segoe UI", "sans-serif"}},
        {"  calibri ", {"calibri", "Carlito", "Calibri", "Segoe UI", "sans-serif"}},
        {"Segoe UI", {"Segoe UI", "Open Sans", "Calibri", "sans-serif"}},
        {"Consolas", {"Consolas", "Inconsolata", "Courier New", "monospace"}},
        {"Pacifico", {"Pacifico", "Segoe Script", "Brush Script MT", "cursive"}},
        {"Segoe Script", {"Segoe Script", "Brush Script MT", "cursive"}},
        {"Impact", {"Impact", "Anton", "Calibri", "Segoe UI", "sans-serif"}},
        {"Wingdings", {"Wingdings", "Calibri", "Segoe UI", "sans-serif"}},
        {"Cambria", {"Cambria", "Caladea", "Georgia", "Times New Roman", "serif"}},
    };
    // The second argument replaces a blank request only; the unknown "Nolvar X" stays at the head
    // of its own list.
    for (const auto& [family, expected] : cases) EXPECT_EQ(fallbackFamilies(family, "Aptos"), expected) << family;
}

TEST(FontCatalogue, Search)
{
    // "Garamond" starts with the query and so precedes "Cormorant Garamond", which merely contains
    // it, although C sorts before G.
    EXPECT_EQ(names(searchFonts("gar", 0)), (std::vector<std::string>{"Garamond", "Cormorant Garamond", "EB Garamond"}));
    EXPECT_EQ(names(searchFonts("GÁR", 0)), names(searchFonts("gar", 0)));
    EXPECT_EQ(names(searchFonts(" gar\n", 0)), names(searchFonts("gar", 0)));
    EXPECT_TRUE(searchFonts("zzzz", 0).empty());

    const auto all = searchFonts("", 0);
    // A limit of 0 means no limit, and an empty query matches every row in catalogue order.
    ASSERT_EQ(all.size(), 442u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], &FontCatalogue::get().fonts[i]);
    const auto five = searchFonts("", 5);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.back(), all[4]);

    // Rows that start with the query come first, then those containing it, each in catalogue order.
    const auto mono = names(searchFonts("mono", 0));
    ASSERT_GE(mono.size(), 3u);
    EXPECT_EQ(mono[0], "Monoton");
    EXPECT_EQ(mono[1], "Monotype Corsiva");
    EXPECT_EQ(mono[2], "Aptos Mono");
    EXPECT_NE(std::find(mono.begin(), mono.end(), "Roboto Mono"), mono.end());
    // "Monaco" shares just "mon" with the query, so the whole query has to match, not a part of
    // it.
    EXPECT_EQ(std::find(mono.begin(), mono.end(), "Monaco"), mono.end());
}
