/*
 * Works out the labels of list paragraphs and supplies ready-made list definitions.
 * formatListLabel walks the blocks in document order, reads each list reference with
 * readNumbering, advances that list's counters and lets labelFor turn them into a bullet or a
 * number. The built-in lists and the presets are made once, on first use, and Document::ensureList
 * copies one into the document when it is asked for by id. Levels are counted from 0 to 8
 * throughout, and clampListLevel brings outside values into that range before they index the
 * counters.
 */
#include "model/Lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "core/Json.h"
#include "model/Props.h"
#include "model/Styles.h"

namespace nolvar::model {

using core::Json;

namespace {

constexpr char16_t bulletDot = u'\u2022';
// Sizes the counter arrays and the generated lists. It goes together with the upper limit of 8 in
// clampListLevel and with the single-digit placeholders %1 to %9.
constexpr int levelCount = 9;

std::u16string asciiToUtf16(std::string_view text) {
    // Widens char by char, which is right for ASCII alone: the bytes of a longer UTF-8 sequence
    // would each become a unit of their own.
    return std::u16string(text.begin(), text.end());
}

std::u16string decimal(int n) {
    return asciiToUtf16(std::to_string(n));
}

// A hostile document can start a list at 2147483647 or hold millions of items; without a
// ceiling such labels would run to megabytes each. Letter labels repeat their letter and roman
// labels their leading "m" at most this many times; larger numbers are written with this many.
constexpr int maxLabelRepeat = 64;

// Past z the letter is repeated rather than combined: 26 gives "z", 27 "aa" and 28 "bb". Needs n
// of at least 1, which formatListNumber ensures. The ceiling is reached at 1664, 64 times "z";
// from 1665 on the 64-letter labels repeat.
std::u16string letters(int n, char16_t first) {
    const int index = (n - 1) % 26;
    const int repeat = std::min((n - 1) / 26 + 1, maxLabelRepeat);
    return std::u16string(static_cast<std::size_t>(repeat), static_cast<char16_t>(first + index));
}

std::u16string roman(int n, bool upper) {
    // Ordered from large to small with the subtractive pairs in between, so taking the largest
    // value that fits gives the usual spelling: 1994 becomes m, cm, xc, iv.
    static constexpr std::pair<int, std::string_view> pairs[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
    };
    std::u16string out;
    // Cuts the thousands and keeps the rest exact: 70005 is written as 64005, 64 times "m" and
    // then "v".
    if (n / 1000 > maxLabelRepeat) n = maxLabelRepeat * 1000 + n % 1000;
    for (const auto& [value, digits] : pairs) {
        for (; n >= value; n -= value)
            for (char c : digits) out.push_back(static_cast<char16_t>(upper ? c - 'a' + 'A' : c));
    }
    return out;
}

// The format a level's own non-empty "fmt" names, else the given one.
std::string_view levelFormat(const ListLevel* level, std::string_view fallback) {
    // The returned view points into the level or into the caller's fallback, so it must not
    // outlive either.
    if (level && level->fmt && !level->fmt->empty()) return *level->fmt;
    return fallback;
}

using Counters = std::array<int, levelCount>;

// Replaces each placeholder with the counter of its level, written in that level's own format, or
// in `format` when the level names none. With counters 3 and 2 in decimal, "%1.%2." becomes
// "3.2.".
std::u16string expandLevelText(const std::u16string& pattern, const ListDefinition& list, const Counters& counters,
                               std::string_view format) {
    std::u16string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        // A percent sign counts as a placeholder only with a digit right after it; otherwise it is
        // kept as text, also at the end of the pattern.
        const bool placeholder = c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'0' && pattern[i + 1] <= u'9';
        if (!placeholder) {
            out.push_back(c);
            continue;
        }
        const int digit = pattern[++i] - u'0';
        // "%0" names no level: it is swallowed, and k would be -1 below.
        if (digit == 0) continue;
        const int k = digit - 1;
        // A digit of at most 9 keeps k inside the counters. The format may come from a shallower
        // level, since levelAt stops at the last one defined. A level not counted yet holds 0 and
        // is shown as 1, so a list that opens on its second level reads "1.1." with the pattern
        // "%1.%2.".
        out += formatListNumber(counters[static_cast<std::size_t>(k)], levelFormat(list.levelAt(k), format));
    }
    return out;
}

ListMarker labelFor(const ListDefinition& list, const ListLevel& level, const Counters& counters, int levelIndex) {
    ListMarker marker;
    // Set before the bullet branch returns, so the font applies to bullets and numbers alike.
    if (level.font && !level.font->empty()) marker.font = *level.font;
    const bool noFormat = !level.fmt || level.fmt->empty();
    // The level's own format decides first: "decimal" makes a number even in a list of type
    // "bullet". Without a format, a bullet list or a bullet character makes it a bullet.
    if (level.fmt == "bullet" || (noFormat && (list.type == "bullet" || level.bulletChar))) {
        marker.bullet = true;
        marker.text = level.bulletChar ? *level.bulletChar : std::u16string(1, bulletDot);
        return marker;
    }
    const std::string_view format = level.fmt ? std::string_view(*level.fmt) : std::string_view(list.type);
    // A level text brings its own punctuation, so sep is used only without one. An absent sep
    // becomes a period, while an empty one adds nothing.
    if (level.lvlText && !level.lvlText->empty()) {
        marker.text = expandLevelText(*level.lvlText, list, counters, format);
    } else {
        marker.text = formatListNumber(counters[static_cast<std::size_t>(levelIndex)], format);
        marker.text += level.sep ? *level.sep : std::u16string(u".");
    }
    return marker;
}

ListLevel indentedLevel(int i) {
    ListLevel level;
    // In twips: 720 for the first level, 3600 for the ninth.
    level.ind = 720 + 360 * i;
    level.hanging = 360;
    return level;
}

std::vector<ListDefinition> makeBuiltinLists() {
    static constexpr char16_t chars[3] = {u'\u2022', u'\u25CB', u'\u25AA'};
    static constexpr std::string_view fonts[3] = {"Symbol", "Courier New", "Wingdings"};
    static constexpr std::string_view formats[3] = {"decimal", "lowerLetter", "lowerRoman"};
    ListDefinition bullets;
    bullets.id = "n1";
    bullets.type = "bullet";
    ListDefinition numbers;
    numbers.id = "n2";
    numbers.type = "decimal";
    for (int i = 0; i < levelCount; ++i) {
        // No fmt is set here; labelFor takes the level for a bullet from the list's type and the
        // bullet character.
        ListLevel bullet;
        bullet.bulletChar = std::u16string(1, chars[i % 3]);
        if (i != 1) bullet.font = std::string(fonts[i % 3]);
        // Hanging is left absent in both lists, and levelIndent then falls back to 360.
        bullet.ind = 720 * (i + 1);
        bullets.levels.push_back(std::move(bullet));

        ListLevel number;
        number.fmt = std::string(formats[i % 3]);
        number.sep = std::u16string(1, u'.');
        number.ind = 720 * (i + 1);
        numbers.levels.push_back(std::move(number));
    }
    return {std::move(bullets), std::move(numbers)};
}

std::vector<ListPreset> makeListPresets() {
    const std::u16string disc = u"\u2022", circle = u"\u25CB", square = u"\u25AA", arrow = u"\u27A2",
                         check = u"\u2713", diamond = u"\u25C6", hollowDiamond = u"\u25C7", dash = u"\u2013",
                         star = u"\u2605", hollowStar = u"\u2606";
    const std::vector<std::string> noFonts;
    // The empty entry stands for "no font": makeBulletLevels leaves the font of those levels
    // absent.
    const std::vector<std::string> discFonts = {"Symbol", "", "Wingdings"};
    std::vector<ListPreset> presets;
    auto add = [&](std::string category, std::string id, std::string name, std::string type, std::u16string sample,
                   std::vector<ListLevel> levels) {
        presets.push_back({std::move(category), makeListDefinition(std::move(id), std::move(name), std::move(type),
                                                                   std::move(sample), std::move(levels))});
    };
    add("bullet", "lb-disc", "Viñeta redonda", "bullet", disc, makeBulletLevels({disc, circle, square}, discFonts));
    add("bullet", "lb-circle", "Viñeta hueca", "bullet", circle, makeBulletLevels({circle, square, disc}, noFonts));
    add("bullet", "lb-square", "Viñeta cuadrada", "bullet", square,
        makeBulletLevels({square, disc, circle}, {"Wingdings"}));
    add("bullet", "lb-arrow", "Viñeta de flecha", "bullet", arrow, makeBulletLevels({arrow, square, disc}, noFonts));
    add("bullet", "lb-check", "Viñeta de visto", "bullet", check, makeBulletLevels({check, circle, square}, noFonts));
    add("bullet", "lb-diamond", "Viñeta de rombo", "bullet", diamond,
        makeBulletLevels({diamond, hollowDiamond, square}, noFonts));
    add("bullet", "lb-dash", "Viñeta de guion", "bullet", dash, makeBulletLevels({dash, disc, circle}, noFonts));
    add("bullet", "lb-star", "Viñeta de estrella", "bullet", star, makeBulletLevels({star, hollowStar, square}, noFonts));
    add("number", "ln-decimal", "1. 2. 3.", "decimal", u"1.",
        makeNumberedLevels({"decimal", "lowerLetter", "lowerRoman"}, u"."));
    add("number", "ln-paren", "1) 2) 3)", "decimal", u"1)",
        makeNumberedLevels({"decimal", "lowerLetter", "lowerRoman"}, u")"));
    add("number", "ln-upper-letter", "A. B. C.", "upperLetter", u"A.",
        makeNumberedLevels({"upperLetter", "decimal", "lowerRoman"}, u"."));
    add("number", "ln-lower-letter", "a) b) c)", "lowerLetter", u"a)",
        makeNumberedLevels({"lowerLetter", "decimal", "lowerRoman"}, u")"));
    add("number", "ln-upper-roman", "I. II. III.", "upperRoman", u"I.",
        makeNumberedLevels({"upperRoman", "upperLetter", "decimal"}, u"."));
    add("number", "ln-lower-roman", "i. ii. iii.", "lowerRoman", u"i.",
        makeNumberedLevels({"lowerRoman", "lowerLetter", "decimal"}, u"."));
    // The ordinal format already writes "1.º", so the separator is a mere space.
    add("number", "ln-ordinal", "1.º 2.º 3.º", "ordinal", u"1.\u00BA",
        makeNumberedLevels({"ordinal", "lowerLetter", "lowerRoman"}, u" "));
    add("multilevel", "lm-legal", "1. / 1.1. / 1.1.1.", "decimal", u"1.1.", makeLegalLevels(u"."));
    add("multilevel", "lm-mixed", "1. / a. / i.", "decimal", u"1. a.",
        makeNumberedLevels({"decimal", "lowerLetter", "lowerRoman"}, u"."));
    add("multilevel", "lm-bullet", "• / ○ / ▪", "bullet", u"\u2022 \u25CB",
        makeBulletLevels({disc, circle, square}, discFonts));
    return presets;
}

} // namespace

// Paragraphs nested deeper than the list defines reuse its last level: with three levels, index 7
// gives the third. The pointer is good until the levels vector changes.
const ListLevel* ListDefinition::levelAt(int index) const {
    if (levels.empty()) return nullptr;
    const int last = static_cast<int>(levels.size()) - 1;
    return &levels[static_cast<std::size_t>(index < 0 ? 0 : index > last ? last : index)];
}

// Rounds down and limits to 0..8: 2.9 gives 2, -1 gives 0 and 12 gives 8.
int clampListLevel(double level) {
    // NaN and both infinities become level 0, so positive infinity does not end up at 8.
    if (!std::isfinite(level)) return 0;
    // Goes through saturateToInt because converting an out-of-range double straight to int is
    // undefined.
    const int n = saturateToInt(std::floor(level), 0);
    return n < 0 ? 0 : n > 8 ? 8 : n;
}

std::u16string formatListNumber(int counter, std::string_view format) {
    // Counters below 1 are written as 1; letters would otherwise start before "a", and roman would
    // return an empty text.
    const int n = counter < 1 ? 1 : counter;
    if (format == "lowerLetter") return letters(n, u'a');
    if (format == "upperLetter") return letters(n, u'A');
    if (format == "lowerRoman") return roman(n, false);
    if (format == "upperRoman") return roman(n, true);
    if (format == "ordinal") return decimal(n) + u".\u00BA";
    // A format name not handled above, the empty one included, is written in decimal.
    return decimal(n);
}

namespace {

// A paragraph's list reference as read in place: the id points into the document unless it is
// not a JSON string, when it is the value's text, kept in `spelled`.
struct NumberingView {
    // May point into `spelled` of this same object, so a copied or moved view could refer to the
    // wrong string. The next readNumbering into the object can also invalidate it.
    std::string_view listId;
    int level = 0;
    std::string spelled;
};

bool readNumbering(const Document& doc, const Block& block, NumberingView& out) {
    const Json* numbering = block.para.find("numbering");
    // The style is asked only when the paragraph has no numbering member of its own. An own value
    // that is not an object, such as false, means no list and does not fall back to the style.
    if (!numbering) numbering = resolveStyle(doc, block.styleIdOrNormal()).para.find("numbering");
    if (!numbering || !numbering->isObject()) return false;
    const Json* listId = numbering->find("listId");
    if (!listId || listId->isNull()) return false;
    if (listId->isString()) {
        out.listId = listId->stringRef();
    } else {
        // Definition ids are strings, so an id of another type is compared by its text. The view
        // is taken after the assignment, which may move the characters.
        out.spelled = core::jsonToString(*listId);
        out.listId = out.spelled;
    }
    // Reset because formatListLabel reuses one view for all blocks. `spelled` is not cleared and
    // can still hold an earlier paragraph's id.
    out.level = 0;
    if (const Json* level = numbering->find("level"); level && level->isNumber()) out.level = clampListLevel(level->number);
    return true;
}

} // namespace

std::optional<NumberingRef> numberingFor(const Document& doc, const Block& block) {
    NumberingView view;
    if (!readNumbering(doc, block, view)) return std::nullopt;
    // The id is copied out, since the view may point into the local `spelled`.
    return NumberingRef{std::string(view.listId), view.level};
}

// Returns labels keyed by block id. Counters belong to the list id, so a list goes on counting
// after other paragraphs or lists have come between its items.
std::unordered_map<std::string, ListMarker> formatListLabel(const Document& doc) {
    std::unordered_map<std::string, ListMarker> labels;
    // Converted documents often give every list a definition of its own: the definitions are
    // indexed once (the first of an id wins, as in findList) instead of searched per item.
    std::unordered_map<std::string_view, const ListDefinition*> definitions;
    definitions.reserve(doc.numbering.size());
    // The keys are views of the ids in doc.numbering, which stays untouched while this runs.
    for (const ListDefinition& list : doc.numbering) definitions.try_emplace(list.id, &list);
    struct ListState {
        Counters counters{};
        const ListDefinition* definition = nullptr;
    };
    // Keyed by ids that live in the document, or in `spelledIds` for the few that are not JSON
    // strings: no id is copied per paragraph.
    std::unordered_map<std::string_view, ListState> lists;
    // A deque, because adding at its end leaves the existing strings in place; in a growing vector
    // short strings would move, and the map's keys would dangle.
    std::deque<std::string> spelledIds;
    NumberingView view;
    for (const Block& block : doc.blocks) {
        // Blocks passed over here get no label and do not advance a counter; one without an id
        // would have no key to store its label under.
        if (block.kind != BlockKind::Paragraph || block.id.empty() || block.hf) continue;
        if (!readNumbering(doc, block, view)) continue;
        auto [entry, added] = lists.try_emplace(view.listId);
        // A non-empty `spelled` is not enough, as it may be left over from an earlier paragraph.
        // Comparing the addresses tells whether this id really lives there.
        if (added && !view.spelled.empty() && view.listId.data() == view.spelled.data()) {
            // The key must outlive this paragraph's reading: it moves to a stable home.
            const std::string_view stable = spelledIds.emplace_back(view.spelled);
            // The state is copied before the erase destroys it, and the entry is put back under
            // the stable key before view.spelled can be overwritten.
            ListState moved = entry->second;
            lists.erase(entry);
            entry = lists.try_emplace(stable, moved).first;
        }
        ListState& state = entry->second;
        if (added) {
            const auto found = definitions.find(view.listId);
            // Looked up once per list id. A definition in the document wins over a built-in one
            // with the same id; presets are not searched.
            state.definition = found != definitions.end() ? found->second : findBuiltinList(view.listId);
        }
        Counters& list = state.counters;
        // Counts this item and restarts the levels below it: items at levels 0, 0, 1, 1, 0, 1
        // leave the counters at 1, 2, 2/1, 2/2, 3, 3/1.
        ++list[static_cast<std::size_t>(view.level)];
        for (int deeper = view.level + 1; deeper < levelCount; ++deeper) list[static_cast<std::size_t>(deeper)] = 0;

        const ListDefinition* definition = state.definition;
        const ListLevel* level = definition ? definition->levelAt(view.level) : nullptr;
        // A list without a definition, or whose definition has no levels, gets no label.
        if (!level) continue;
        // When two blocks share an id, the later one's label stays.
        labels.insert_or_assign(block.id, labelFor(*definition, *level, list, view.level));
    }
    return labels;
}

const std::vector<ListDefinition>& builtinLists() {
    // A function-local static is initialised once even with several threads calling, and the list
    // is never changed afterwards, so pointers from findBuiltinList hold until the program ends.
    static const std::vector<ListDefinition> lists = makeBuiltinLists();
    return lists;
}

const ListDefinition* findBuiltinList(std::string_view id) {
    for (const ListDefinition& list : builtinLists())
        if (list.id == id) return &list;
    return nullptr;
}

const std::vector<ListPreset>& listPresets() {
    static const std::vector<ListPreset> presets = makeListPresets();
    return presets;
}

ListDefinition makeListDefinition(std::string id, std::string name, std::string type, std::u16string sample,
                                  std::vector<ListLevel> levels) {
    ListDefinition list;
    list.id = std::move(id);
    list.type = std::move(type);
    list.name = std::move(name);
    list.sample = std::move(sample);
    list.levels = std::move(levels);
    return list;
}

// Characters and fonts each repeat in their own cycle: with three characters, levels 0, 3 and 6
// share the first. Without characters bulletChar stays absent, and labelFor puts the round dot.
std::vector<ListLevel> makeBulletLevels(const std::vector<std::u16string>& chars, const std::vector<std::string>& fonts) {
    std::vector<ListLevel> levels;
    for (int i = 0; i < levelCount; ++i) {
        ListLevel level = indentedLevel(i);
        level.fmt = "bullet";
        if (!chars.empty()) level.bulletChar = chars[static_cast<std::size_t>(i) % chars.size()];
        if (!fonts.empty()) {
            const std::string& font = fonts[static_cast<std::size_t>(i) % fonts.size()];
            if (!font.empty()) level.font = font;
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<ListLevel> makeNumberedLevels(const std::vector<std::string>& formats, const std::u16string& sep) {
    std::vector<ListLevel> levels;
    for (int i = 0; i < levelCount; ++i) {
        ListLevel level = indentedLevel(i);
        // Without formats fmt stays absent, and labelFor goes by the list's type.
        if (!formats.empty()) level.fmt = formats[static_cast<std::size_t>(i) % formats.size()];
        level.sep = sep;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Each level's text shows all the counters down to it. With "." as separator the third level gets
// "%1.%2.%3.", its closing separator included, so sep itself is left unset.
std::vector<ListLevel> makeLegalLevels(const std::u16string& sep) {
    std::vector<ListLevel> levels;
    for (int i = 0; i < levelCount; ++i) {
        ListLevel level = indentedLevel(i);
        level.fmt = "decimal";
        std::u16string text = u"%1";
        for (int k = 1; k <= i; ++k) {
            text += sep;
            text.push_back(u'%');
            // k reaches 8 at most, which gives '9', the last digit expandLevelText can read.
            text.push_back(static_cast<char16_t>(u'1' + k));
        }
        text += sep;
        level.lvlText = std::move(text);
        // Grows with the label, from 360 twips at the first level to 3240 at the ninth.
        level.hanging = 360 + 360 * i;
        levels.push_back(std::move(level));
    }
    return levels;
}

// Finds the list in the document or adds it from a preset or built-in list; null for an empty or
// unknown id. The pointer goes into the numbering vector, so adding another list can invalidate
// it.
ListDefinition* Document::ensureList(std::string_view listId) {
    if (listId.empty()) return nullptr;
    for (ListDefinition& list : numbering)
        if (list.id == listId) return &list;
    const ListDefinition* source = nullptr;
    for (const ListPreset& preset : listPresets()) {
        if (preset.definition.id == listId) {
            source = &preset.definition;
            break;
        }
    }
    if (!source) source = findBuiltinList(listId);
    if (!source) return nullptr;
    // A copy, so that changes made through the returned pointer leave the shared definitions
    // alone. The next call with this id finds the copy.
    numbering.push_back(*source);
    return &numbering.back();
}

// Returns the left indent and the first-line offset, in twips. Without a record, level 2 gives
// {1440, -360}.
std::pair<int, int> Document::levelIndent(std::string_view listId, int level) const {
    const int index = clampListLevel(level);
    const ListDefinition* list = findList(listId);
    if (!list) list = findBuiltinList(listId);
    const ListLevel* record = list ? list->levelAt(index) : nullptr;
    const int left = record && record->ind ? *record->ind : 720 + 360 * index;
    // In 64 bits: the magnitude of the most negative int does not fit in an int.
    const long long hanging = record && record->hanging ? std::llabs(static_cast<long long>(*record->hanging)) : 360;
    // The offset is zero or negative whatever sign the record has: 360 and -360 both give -360.
    // Once negated, even the largest magnitude, 2147483648, fits in an int again.
    return {left, static_cast<int>(-hanging)};
}

} // namespace nolvar::model
