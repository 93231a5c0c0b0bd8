#include "spell/Lexicon.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "spell/Inflection.h"
#include "spell/ProbeFilter.h"
#include "spell/SpellLetters.h"
#include "spell/WordTables.h"

namespace nolvar::spell {

namespace {

constexpr int kNotFrequent = 9999;

bool hasDigit(std::u16string_view w) {
    return std::any_of(w.begin(), w.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The irregular stems that mark a row of irregularForms as a form of a compound's base.
bool isIrregularFormOf(std::u16string_view row, std::u16string_view base) {
    struct Stems {
        std::u16string_view base;
        std::initializer_list<std::u16string_view> stems;
    };
    static const Stems kStems[] = {
        {u"tener", {u"ten", u"tien", u"tuv", u"tendr"}},
        {u"poner", {u"pon", u"pus", u"pondr", u"puest"}},
        {u"venir", {u"ven", u"vien", u"vin", u"vendr"}},
        {u"hacer", {u"hag", u"hac", u"hic", u"hiz", u"har", u"hech", u"haz"}},
        {u"ver", {u"ve", u"vi", u"vist"}},
        {u"traer", {u"tra"}},
        {u"caer", {u"ca"}},
        {u"salir", {u"sal"}},
    };
    for (const Stems& s : kStems) {
        if (s.base != base) continue;
        for (std::u16string_view stem : s.stems)
            if (row.starts_with(stem)) return true;
    }
    return false;
}

} // namespace

struct Lexicon::Impl {
    int variant = 0;
    U16Set words;
    U16Map<std::vector<std::u16string>> byAccentlessKey;
    U16Map<int> frequencyRank;
    U16Set accentlessVerbForms;
    // Quick filters in front of the word set for callers that probe many strings: one of every
    // word, and one of every word's prefixes.
    ProbeFilter wordFilter;
    ProbeFilter prefixFilter;

    void buildFilters() {
        std::size_t prefixes = 0;
        for (const auto& w : words) prefixes += w.size();
        wordFilter.reset(words.size(), 16);
        // Most prefixes are shared by many words: the sum of lengths sizes the filter generously.
        prefixFilter.reset(prefixes, 4);
        for (const auto& w : words) {
            std::uint64_t h = 0;
            for (char16_t c : w) {
                h = h * kProbeBase + c;
                prefixFilter.add(h);
            }
            wordFilter.add(h);
        }
    }

    bool v0() const { return variant != 1; }

    void addWord(std::u16string_view word) {
        if (word.empty() || (v0() && hasDigit(word))) return;
        words.insert(normalizeWord(word));
    }

    void addAccentlessForm(std::u16string_view form) {
        if (!v0() || form.empty()) return;
        accentlessVerbForms.insert(stripAccents(normalizeWord(form)));
    }

    void registerVerb(std::u16string_view infinitive, std::u16string_view code) {
        std::vector<std::u16string> forms, enclitic;
        conjugateVerb(infinitive, code, variant, forms, &enclitic);
        for (const auto& f : forms) addWord(f);
        for (const auto& f : enclitic) addAccentlessForm(f);
    }

    void addCompound(const CompoundVerb& row, std::span<const std::u16string_view> irregularForms) {
        addWord(row.compound);
        addAccentlessForm(row.compound);
        std::vector<std::u16string> forms, enclitic;
        conjugateVerb(row.base, u"", variant, forms, &enclitic);
        for (std::u16string_view irregular : irregularForms) {
            if (!isIrregularFormOf(irregular, row.base)) continue;
            forms.emplace_back(irregular);
            enclitic.emplace_back(irregular);
        }
        std::u16string joined;
        for (const auto& f : forms) {
            joined.assign(row.prefix).append(f);
            addWord(joined);
        }
        for (const auto& f : enclitic) {
            joined.assign(row.prefix).append(f);
            addAccentlessForm(joined);
        }
    }

    void build() {
        const WordTables& t = wordTables();
        for (auto* set : {&words, &accentlessVerbForms}) set->max_load_factor(1.0f);
        byAccentlessKey.max_load_factor(1.0f);
        frequencyRank.max_load_factor(1.0f);
        words.reserve(80000);

        for (auto w : t.invariableWords) addWord(w);
        for (auto w : t.numberTimeNouns) {
            addWord(w);
            addWord(pluralOf(w, variant));
        }
        for (auto w : t.irregularForms) {
            addWord(w);
            addAccentlessForm(w);
        }
        for (auto w : t.nouns) {
            addWord(w);
            addWord(pluralOf(w, variant));
        }
        if (v0()) {
            for (auto w : t.extraNouns) {
                addWord(w);
                addWord(pluralOf(w, variant));
            }
        }
        for (auto w : t.adjectives)
            for (const auto& f : adjectiveForms(w, variant)) addWord(f);
        for (auto w : t.irregularVerbSet) registerVerb(w, u"");
        for (auto table : {t.arVerbs, t.erVerbs, t.irVerbs})
            for (auto w : table) registerVerb(w, u"");
        for (std::u16string_view row : t.codedVerbs) {
            const std::size_t colon = row.find(u':');
            const std::u16string_view infinitive = row.substr(0, colon);
            std::u16string_view code;
            if (colon != std::u16string_view::npos) {
                code = row.substr(colon + 1);
                code = code.substr(0, code.find(u':'));
            }
            registerVerb(infinitive, code == u"rei" ? std::u16string_view() : code);
        }
        for (auto w : t.zcVerbs) registerVerb(w, u"zc");
        for (auto w : t.uirVerbs) registerVerb(w, u"y");
        for (auto w : t.eerVerbs) registerVerb(w, u"");
        for (auto w : t.iarVerbs) registerVerb(w, u"iacc");
        for (auto w : t.uarVerbs) registerVerb(w, u"uacc");
        for (const CompoundVerb& row : t.compoundVerbs) addCompound(row, t.irregularForms);

        for (const auto& w : words) {
            std::u16string key = stripAccents(w);
            if (key != w) byAccentlessKey[std::move(key)].push_back(w);
        }
        for (auto& [key, list] : byAccentlessKey) std::sort(list.begin(), list.end());

        int rank = 0;
        for (auto w : t.frequentWords) frequencyRank.emplace(std::u16string(w), rank++);
        buildFilters();
    }
};

// A shared lexicon lives until the process ends, which gives its memory back at once: freeing
// its hundred thousand strings one by one at exit cost a short check a twentieth of its time.
// The plain pointers keep it reachable for leak checkers.
std::shared_ptr<const Lexicon> Lexicon::shared(int variant) {
    if (variant == 1) {
        static const Lexicon* const second = new Lexicon(1);
        static const std::shared_ptr<const Lexicon> held(second, [](const Lexicon*) {});
        return held;
    }
    static const Lexicon* const first = new Lexicon(0);
    static const std::shared_ptr<const Lexicon> held(first, [](const Lexicon*) {});
    return held;
}

Lexicon::Lexicon(int variant) : impl_(std::make_unique<Impl>()) {
    impl_->variant = variant;
    impl_->build();
}

Lexicon::~Lexicon() = default;

bool Lexicon::contains(std::u16string_view word) const { return impl_->words.contains(word); }

bool Lexicon::mayContain(std::uint64_t hash) const noexcept { return impl_->wordFilter.mayHold(hash); }

bool Lexicon::mayStartWord(std::uint64_t hash) const noexcept {
    return hash == 0 || impl_->prefixFilter.mayHold(hash);
}

bool Lexicon::containsAccentless(std::u16string_view key) const {
    if (impl_->variant != 1) return impl_->accentlessVerbForms.contains(key);
    if (impl_->words.contains(key)) return true;
    auto it = impl_->byAccentlessKey.find(key);
    return it != impl_->byAccentlessKey.end() && !it->second.empty();
}

const std::vector<std::u16string>* Lexicon::wordsForAccentlessKey(std::u16string_view key) const {
    auto it = impl_->byAccentlessKey.find(key);
    return it == impl_->byAccentlessKey.end() ? nullptr : &it->second;
}

int Lexicon::frequencyRank(std::u16string_view word) const {
    auto it = impl_->frequencyRank.find(word);
    return it == impl_->frequencyRank.end() ? kNotFrequent : it->second;
}

int Lexicon::variant() const { return impl_->variant; }

std::size_t Lexicon::size() const { return impl_->words.size(); }

} // namespace nolvar::spell
