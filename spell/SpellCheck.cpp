/*
 * Turns paragraph text into spelling issues. Text runs are joined into one string, which is cut
 * into word spans; each span's word, freed of soft hyphens, goes through checkWord, and a message
 * it returns becomes an issue carrying the span's offsets. The text, paragraph and document checks
 * differ mainly in what they do with the issues found: the first two collect them all, the
 * document check stops at a limit. Word sets hold normalised words, so lookups must be given
 * normalised words too.
 */
#include "spell/SpellCheck.h"

#include <algorithm>

#include "core/Unicode.h"
#include "spell/Addresses.h"
#include "spell/SpellLetters.h"

namespace nolvar::spell {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;
// Stands for a run that is not text: it takes up one unit, so offsets still count that run.
constexpr char16_t kObjectReplacement = 0xFFFC;

bool isSpellSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool hasDigit(std::u16string_view w) {
    for (char16_t c : w)
        if (c >= u'0' && c <= u'9') return true;
    return false;
}

// Words of other scripts (Arabic, Hebrew, Greek, Cyrillic…) are another language's.
bool hasLatinLetter(std::u16string_view w) {
    for (std::size_t i = 0; i < w.size();) {
        std::size_t count = 1;
        if (spellIsLatinLetter(core::codePointAt(w, i, &count))) return true;
        i += count;
    }
    return false;
}

// Takes a normalised, lower-case unit; y counts as a consonant, ñ does not.
bool isAsciiConsonant(char16_t c) {
    return c >= u'a' && c <= u'z' && std::u16string_view(u"aeiou").find(c) == std::u16string_view::npos;
}

} // namespace

std::u16string_view trimSpellSpaces(std::u16string_view text) {
    while (!text.empty() && isSpellSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpellSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool WordSet::add(std::u16string_view word) {
    std::u16string w = normalizeWord(trimSpellSpaces(word));
    // Tested after normalising, so two spellings that normalise alike are held once, in the place
    // of the first.
    if (w.empty() || index_.contains(w)) return false;
    list_.push_back(w);
    index_.insert(std::move(w));
    return true;
}

bool WordSet::contains(std::u16string_view normalisedWord) const {
    return !list_.empty() && index_.contains(normalisedWord);
}

// The accents are taken off w, not off the held words: a held camion accepts camión, but a held
// camión does not accept camion.
bool containsWordOrAccentless(std::u16string_view w, const WordSet& set) {
    return set.contains(w) || (!set.empty() && set.contains(stripAccents(w)));
}

std::u16string paragraphSpellText(const model::Block& block) {
    std::u16string text;
    // Neighbouring text runs are joined with nothing between them, so a word whose formatting
    // changes halfway is still one word.
    for (const model::Inline& run : block.runs) {
        if (run.kind == model::InlineKind::Text) text += run.text;
        else text.push_back(kObjectReplacement);
    }
    return text;
}

std::vector<WordSpan> tokenizeWords(std::u16string_view text) {
    std::vector<WordSpan> spans;
    std::size_t start = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size();) {
        if (!inWord) {
            // Asked only outside a word, since an address is recognised from its first unit;
            // asking again inside a word could cut off its tail as an address.
            if (const std::size_t address = addressLengthAt(text, i)) {
                i += address;
                continue;
            }
        }
        std::size_t count = 1;
        const std::uint32_t cp = core::codePointAt(text, i, &count);
        // A mark (a vowel point, a haraka, a combining accent) belongs to the letter before it.
        const bool wordUnit = cp == kSoftHyphen || spellIsLetter(cp) || (inWord && spellIsMark(cp));
        // A mark with no word before it starts none, because wordUnit admits marks only while
        // inWord holds.
        if (wordUnit && !inWord) start = i;
        if (!wordUnit && inWord)
            spans.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(i)});
        inWord = wordUnit;
        i += count;
    }
    // A word that runs to the end of the text meets no unit to close it in the loop.
    if (inWord) spans.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(text.size())});
    return spans;
}

std::u16string wordFromSpan(std::u16string_view text, WordSpan span) {
    // Tested before the subtraction and the substr below, which would throw for a start past the
    // end of the text.
    if (span.start < 0 || span.end < span.start || static_cast<std::size_t>(span.end) > text.size()) return {};
    std::u16string word;
    word.reserve(static_cast<std::size_t>(span.end - span.start));
    for (char16_t c : text.substr(span.start, span.end - span.start))
        if (c != kSoftHyphen) word.push_back(c);
    return word;
}

std::optional<std::u16string> applySpellingRules(std::u16string_view w) {
    std::uint32_t before = 0, last = 0;
    int seen = 0;
    for (std::size_t i = 0; i < w.size();) {
        std::size_t count = 1;
        const std::uint32_t cp = core::codePointAt(w, i, &count);
        // Compares code points, not units. In "holaaa" the sixth letter finds a in both last and
        // before, and the word is reported.
        if (seen >= 2 && cp == last && cp == before && spellIsLetter(cp)) return u"Tres letras iguales seguidas.";
        before = last;
        last = cp;
        ++seen;
        i += count;
    }
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] != u'q') continue;
        // Needs two units after the q: "que" passes, while "iraq" and "qu" are reported.
        const bool followed = i + 2 < w.size() && w[i + 1] == u'u' &&
                              std::u16string_view(u"eiéí").find(w[i + 2]) != std::u16string_view::npos;
        if (!followed) return u"En español la «q» va seguida de «ue» o «ui».";
    }
    for (std::size_t i = 0; i + 1 < w.size();) {
        const char16_t c = w[i];
        if (c != w[i + 1] || !isAsciiConsonant(c)) {
            ++i;
            continue;
        }
        // The allowed pair is skipped whole. Three equal letters were reported above, so no second
        // pair can begin inside it. Any other consonant pair is reported, as zz in "pizza".
        if (c == u'c' || c == u'l' || c == u'r' || c == u'n') {
            i += 2;
            continue;
        }
        std::u16string message = u"La doble «";
        message.append(2, c);
        return message + u"» no existe en español.";
    }
    return std::nullopt;
}

SpellChecker::SpellChecker(int variant) : lexicon_(Lexicon::shared(variant)) {}

std::optional<std::u16string> SpellChecker::checkWord(std::u16string_view word, const WordSet* extraWords) const {
    if (word.size() < 2) return std::nullopt;
    // Case is read from the word as written, because normalising lowers it.
    if (spellIsUpper(core::codePointAt(word, 0))) return std::nullopt;
    if (hasDigit(word)) return std::nullopt;
    if (!hasLatinLetter(word)) return std::nullopt;
    const std::u16string w = normalizeWord(word);
    if (ignoredWords_.contains(w)) return std::nullopt;
    // In variant 0 an own word passes before the rules are tried, so "pizza" in the document's
    // dictionary is accepted; in the other variant the rules come first and still report it.
    if (lexicon_->variant() == 0 &&
        (containsWordOrAccentless(w, userWords_) || (extraWords && containsWordOrAccentless(w, *extraWords))))
        return std::nullopt;
    if (auto rule = applySpellingRules(w)) return rule;
    if (isKnownForm(w, 0, extraWords)) return std::nullopt;
    std::u16string message = u"«";
    message += word;
    return message + u"» no está en el diccionario.";
}

namespace {

// Hands each issue of the text to `take`, in order, until it returns false: a check that stops
// at a limit never holds the issues of a whole long paragraph past it.
template <class Take>
void walkIssues(const SpellChecker& checker, std::u16string_view text, const WordSet* extraWords, Take&& take) {
    for (const WordSpan& span : tokenizeWords(text)) {
        std::u16string word = wordFromSpan(text, span);
        // The word is moved into the issue only once checkWord has finished reading it.
        if (auto message = checker.checkWord(word, extraWords))
            if (!take(SpellIssue{{}, span.start, span.end, std::move(word), std::move(*message), std::nullopt})) return;
    }
}

} // namespace

std::vector<SpellIssue> SpellChecker::checkText(std::u16string_view text, const WordSet* extraWords) const {
    std::vector<SpellIssue> issues;
    walkIssues(*this, text, extraWords, [&](SpellIssue&& issue) {
        issues.push_back(std::move(issue));
        return true;
    });
    return issues;
}

std::vector<SpellIssue> checkParagraph(const model::Block& block, const SpellChecker& checker,
                                       const WordSet* extraWords) {
    if (block.kind != model::BlockKind::Paragraph) return {};
    const std::u16string text = paragraphSpellText(block);
    if (text.empty()) return {};
    std::vector<SpellIssue> issues = checker.checkText(text, extraWords);
    for (SpellIssue& issue : issues) issue.blockId = block.id;
    return issues;
}

SpellReport checkDocument(const model::Document& document, const SpellChecker& checker, const SpellOptions& options) {
    WordSet extra;
    if (options.useDocumentDictionary)
        for (const std::string& entry : document.dictionary) extra.add(core::utf8ToUtf16(entry));
    const WordSet* extraWords = extra.empty() ? nullptr : &extra;

    // At least 1, so maxIssues 0 keeps one issue. With a limit of 2, a third issue sets truncated,
    // while exactly two leave it false.
    const std::size_t limit = std::max<std::size_t>(options.maxIssues, 1);
    SpellReport report;
    for (const model::Block& block : document.blocks) {
        if (block.kind != model::BlockKind::Paragraph || block.hf) continue;
        const std::u16string text = paragraphSpellText(block);
        walkIssues(checker, text, extraWords, [&](SpellIssue&& issue) {
            // An issue past the limit is looked for but not kept: it tells whether any were left.
            if (report.issues.size() >= limit) {
                report.truncated = true;
                return false;
            }
            issue.blockId = block.id;
            if (options.withSuggestion) {
                // Asked only for an issue that is kept, so the one past the limit costs no
                // suggestion search.
                auto best = checker.suggest(issue.word, 1);
                if (!best.empty()) issue.suggestion = std::move(best.front());
            }
            report.issues.push_back(std::move(issue));
            return true;
        });
        // Returning false from the callback ends only this paragraph's walk; this ends the walk
        // over the blocks.
        if (report.truncated) return report;
    }
    return report;
}

} // namespace nolvar::spell
