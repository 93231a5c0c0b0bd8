// The levels of the bidirectional algorithm against Unicode's own conformance files
// (BidiTest.txt and BidiCharacterTest.txt, Debian's unicode-data), every case of both: the
// levels resolveLevels gives must be the file's, and core::visualOrder over them its order.
// resolveLevels cannot be told that a paragraph is left to right whatever it holds; a case that
// forces that direction is checked where the paragraph's first strong character makes it left
// to right anyway (the same resolution), and counted as left out otherwise.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Bidi.h"
#include "fonts/Bidi.h"

using namespace nolvar::fonts;

namespace {

const char* const kBidiTest = "/usr/share/unicode/BidiTest.txt";
const char* const kCharacterTest = "/usr/share/unicode/BidiCharacterTest.txt";

std::optional<std::string> readAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

template <typename Each>
void forEachToken(std::string_view s, Each each)
{
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) each(s.substr(i, j - i));
        i = j;
    }
}

template <typename Each>
void forEachLine(std::string_view text, Each each)
{
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        each(trimmed(text.substr(from, end - from)));
        from = end + 1;
    }
}

constexpr int kRemoved = -1; // a character the algorithm removes (x): its level is not compared

std::vector<int> parseLevels(std::string_view s)
{
    std::vector<int> levels;
    forEachToken(s, [&](std::string_view t) {
        int level = kRemoved;
        if (t != "x") std::from_chars(t.data(), t.data() + t.size(), level);
        levels.push_back(level);
    });
    return levels;
}

std::vector<std::size_t> parseOrder(std::string_view s)
{
    std::vector<std::size_t> order;
    forEachToken(s, [&](std::string_view t) {
        std::size_t index = 0;
        std::from_chars(t.data(), t.data() + t.size(), index);
        order.push_back(index);
    });
    return order;
}

// A character of each bidirectional class (none of them a paired bracket).
std::optional<char32_t> characterOfClass(std::string_view name)
{
    static const std::pair<std::string_view, char32_t> kClasses[] = {
        {"L", U'a'},       {"R", U'\u05D0'},  {"AL", U'\u0627'}, {"EN", U'0'},       {"ES", U'+'},
        {"ET", U'#'},      {"AN", U'\u0660'}, {"CS", U','},      {"NSM", U'\u0300'}, {"BN", U'\u00AD'},
        {"B", U'\u2029'},  {"S", U'\t'},      {"WS", U' '},      {"ON", U'!'},       {"LRE", U'\u202A'},
        {"LRO", U'\u202D'}, {"RLE", U'\u202B'}, {"RLO", U'\u202E'}, {"PDF", U'\u202C'}, {"LRI", U'\u2066'},
        {"RLI", U'\u2067'}, {"FSI", U'\u2068'}, {"PDI", U'\u2069'},
    };
    for (const auto& [className, c] : kClasses)
        if (className == name) return c;
    return std::nullopt;
}

// What one file's cases came to; the first few failures are kept to be shown.
struct Tally {
    std::size_t run = 0;
    std::size_t leftOut = 0; // paragraphs forced left to right
    std::size_t failed = 0;
    std::vector<std::string> examples;

    void fail(std::string_view line, const std::string& why)
    {
        ++failed;
        if (examples.size() < 10) examples.push_back(std::string(line) + "  (" + why + ")");
    }
    std::string report() const
    {
        std::string out;
        for (const std::string& e : examples) out += "\n  " + e;
        return out;
    }
};

std::string shown(const std::vector<int>& levels)
{
    std::string out;
    for (int l : levels) out += (out.empty() ? "" : " ") + (l == kRemoved ? std::string("x") : std::to_string(l));
    return out;
}

// Empty when the paragraph level (if given) and levels are the file's.
std::string checkLevels(const ResolvedLevels& resolved, std::optional<int> paragraph, const std::vector<int>& levels)
{
    if (paragraph && resolved.paragraph != *paragraph)
        return "paragraph level " + std::to_string(resolved.paragraph);
    bool same = levels.size() == resolved.levels.size();
    for (std::size_t i = 0; same && i < levels.size(); ++i)
        same = levels[i] == kRemoved || levels[i] == resolved.levels[i];
    if (same) return {};
    std::vector<int> ours(levels.size(), kRemoved);
    for (std::size_t i = 0; i < levels.size() && i < resolved.levels.size(); ++i)
        if (levels[i] != kRemoved) ours[i] = resolved.levels[i];
    return "levels " + shown(ours);
}

// The paragraph directions of a case, as BidiTest.txt's bits: 1 from the first strong
// character, 2 left to right, 4 right to left.
constexpr unsigned kAuto = 1;
constexpr unsigned kLeftToRight = 2;
constexpr unsigned kRightToLeft = 4;

// Resolves one text for the directions asked, once each at most: the paragraph found from its
// first strong character is also the answer for the direction it finds (the files' texts are
// one paragraph each). Calls `check` with each direction it has an answer for and returns the
// directions it has none for.
template <typename Check>
unsigned resolveFor(std::u32string_view points, unsigned directions, Check check)
{
    unsigned answered = 0;
    if (directions & (kAuto | kLeftToRight)) {
        const ResolvedLevels found = resolveLevels(points, false);
        const unsigned same = found.paragraph == 1 ? kRightToLeft : kLeftToRight;
        for (const unsigned d : {kAuto, same})
            if (directions & d & ~answered) {
                check(d, found);
                answered |= d;
            }
    }
    if (directions & kRightToLeft & ~answered) {
        check(kRightToLeft, resolveLevels(points, true));
        answered |= kRightToLeft;
    }
    return directions & ~answered;
}

const char* directionName(unsigned d)
{
    return d == kAuto ? "auto" : d == kLeftToRight ? "left to right" : "right to left";
}

// Whether core::visualOrder over the levels (the characters the algorithm removes left out)
// gives the file's order. Where a case's levels are the file's, this is its order too.
bool orderMatches(const std::vector<int>& levels, const std::vector<std::size_t>& order)
{
    std::vector<std::size_t> kept;
    std::vector<std::uint8_t> keptLevels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] == kRemoved) continue;
        kept.push_back(i);
        keptLevels.push_back(static_cast<std::uint8_t>(levels[i]));
    }
    std::vector<std::size_t> visual;
    for (const std::size_t k : nolvar::core::visualOrder(keptLevels)) visual.push_back(kept[k]);
    return visual == order;
}

// BidiTest.txt: lines of bidirectional classes, each line a distinct sequence, under the
// levels and order of the last @Levels and @Reorder lines, with the set of directions they hold
// for. The order is looked at once for each pair of those lines.
Tally runClassCases(std::string_view text)
{
    Tally tally;
    std::vector<int> levels;
    std::vector<std::size_t> order;
    bool orderChecked = false;
    std::u32string points;
    forEachLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        if (line.starts_with("@Levels:")) {
            levels = parseLevels(line.substr(8));
            orderChecked = false;
            return;
        }
        if (line.starts_with("@Reorder:")) {
            order = parseOrder(line.substr(9));
            orderChecked = false;
            return;
        }
        if (line.front() == '@') return;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) return;
        points.clear();
        bool known = true;
        forEachToken(line.substr(0, semicolon), [&](std::string_view name) {
            if (const auto c = characterOfClass(name)) points.push_back(*c);
            else known = false;
        });
        if (!known) {
            tally.fail(line, "unknown class");
            return;
        }
        unsigned directions = 0;
        const std::string_view set = trimmed(line.substr(semicolon + 1));
        std::from_chars(set.data(), set.data() + set.size(), directions, 16);
        const unsigned unanswered = resolveFor(points, directions, [&](unsigned d, const ResolvedLevels& resolved) {
            ++tally.run;
            if (const std::string why = checkLevels(resolved, std::nullopt, levels); !why.empty())
                tally.fail(line, std::string(directionName(d)) + ": " + why);
        });
        tally.leftOut += std::popcount(unanswered);
        if (!orderChecked) {
            orderChecked = true;
            if (!orderMatches(levels, order)) tally.fail(line, "order differs");
        }
    });
    return tally;
}

// One case of BidiCharacterTest.txt.
struct CharacterCase {
    std::string_view line;
    unsigned direction = 0;
    int paragraph = 0;
    std::vector<int> levels;
    std::string_view order;
};

// BidiCharacterTest.txt: code points; direction (0 left to right, 1 right to left, 2 from the
// first strong character); the paragraph's level; the levels; the order. The cases of one text
// stand together: they are resolved together.
Tally runCharacterCases(std::string_view text)
{
    Tally tally;
    std::string_view sequence; // the code points' field of the cases gathered
    std::vector<CharacterCase> cases;
    std::u32string points;
    const auto resolveGathered = [&] {
        if (cases.empty()) return;
        points.clear();
        forEachToken(sequence, [&](std::string_view hex) {
            std::uint32_t c = 0;
            std::from_chars(hex.data(), hex.data() + hex.size(), c, 16);
            points.push_back(static_cast<char32_t>(c));
        });
        unsigned directions = 0;
        for (const CharacterCase& c : cases) directions |= c.direction;
        const unsigned unanswered = resolveFor(points, directions, [&](unsigned d, const ResolvedLevels& resolved) {
            for (const CharacterCase& c : cases) {
                if (c.direction != d) continue;
                ++tally.run;
                if (const std::string why = checkLevels(resolved, c.paragraph, c.levels); !why.empty())
                    tally.fail(c.line, why);
                else if (!orderMatches(c.levels, parseOrder(c.order)))
                    tally.fail(c.line, "order differs");
            }
        });
        for (const CharacterCase& c : cases) tally.leftOut += (c.direction & unanswered) ? 1 : 0;
        cases.clear();
    };
    forEachLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        std::string_view fields[5];
        std::size_t from = 0;
        for (int f = 0; f < 5; ++f) {
            const std::size_t end = f == 4 ? line.size() : line.find(';', from);
            if (end == std::string_view::npos) return;
            fields[f] = line.substr(from, end - from);
            from = end + 1;
        }
        if (fields[0] != sequence) resolveGathered();
        sequence = fields[0];
        CharacterCase c;
        c.line = line;
        const std::string_view direction = trimmed(fields[1]);
        c.direction = direction == "0" ? kLeftToRight : direction == "1" ? kRightToLeft : kAuto;
        const std::string_view level = trimmed(fields[2]);
        std::from_chars(level.data(), level.data() + level.size(), c.paragraph);
        c.levels = parseLevels(fields[3]);
        c.order = fields[4];
        cases.push_back(std::move(c));
    });
    resolveGathered();
    return tally;
}

// Runs every case of the file at `path` with `run`: all must pass, and there must be at least
// `atLeast` of them (a file cut short is no pass).
void expectAllPass(const char* path, Tally (*run)(std::string_view), std::size_t atLeast)
{
    const std::optional<std::string> text = readAll(path);
    if (!text) GTEST_SKIP() << path << " (unicode-data) is not installed";
    const Tally tally = run(*text);
    EXPECT_GT(tally.run, atLeast);
    EXPECT_EQ(tally.failed, 0u) << tally.report();
    ::testing::Test::RecordProperty("cases", static_cast<int>(tally.run));
    ::testing::Test::RecordProperty("casesLeftOut", static_cast<int>(tally.leftOut));
}

} // namespace

TEST(BidiConformance, EveryClassSequenceOfBidiTest) { expectAllPass(kBidiTest, runClassCases, 700000); }

TEST(BidiConformance, EveryTextOfBidiCharacterTest) { expectAllPass(kCharacterTest, runCharacterCases, 65000); }
