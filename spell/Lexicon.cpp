/*
 * Answers every word query by looking keys up in the tables and filters of one binary image,
 * either linked into the program or written to memory at run time. A word's table entry packs its
 * prefix bits, marks and frequency step into one value, which several queries mask apart. The
 * queries change nothing, so one instance can serve many callers.
 */
#include "spell/Lexicon.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "spell/LexiconBuild.h"
#include "spell/LexiconImage.h"
#include "spell/Prefixes.h"
#include "spell/Stress.h"

// The rule-set-0 image and its size in bytes, placed by PrebuiltLexicon.S.
extern "C" const unsigned char nolvar_prebuilt_lexicon[];
extern "C" const std::uint64_t nolvar_prebuilt_lexicon_size;

namespace nolvar::spell {

namespace {

// Where the ranks of the tables' rows start: past every position of the frequency list.
constexpr int kRankedRows = 1000;

// A stress as a bit of Lexicon::encliticStresses; stresses beyond the last bit share it.
std::uint8_t stressBit(int syllablesAfter) { return std::uint8_t(1u << std::min(syllablesAfter, 7)); }

} // namespace

std::span<const std::byte> prebuiltLexiconImage() {
    return {reinterpret_cast<const std::byte*>(nolvar_prebuilt_lexicon), static_cast<std::size_t>(nolvar_prebuilt_lexicon_size)};
}

struct Lexicon::Impl {
    // An image written at run time; empty when the image is the program's own.
    std::vector<std::byte> owned;
    // Must stay declared after `owned`: members are initialised in declaration order, and the
    // second constructor reads `owned` to set this up.
    LexiconImage image;

    explicit Impl(std::span<const std::byte> bytes) : image(bytes) {}
    explicit Impl(std::vector<std::byte> written) : owned(std::move(written)), image(owned) {}

    const std::uint32_t* find(LexiconImage::Table table, std::u16string_view key) const { return image.find(table, key); }
};

// A shared lexicon lives until the process ends. The plain pointers keep it reachable for leak
// checkers.
std::shared_ptr<const Lexicon> Lexicon::shared(int variant) {
    if (variant == 1) {
        // Built by the first call that asks for it; the language makes concurrent first calls wait
        // for that one.
        static const Lexicon* const second = new Lexicon(1);
        // The deleter does nothing, so destroying `held` at exit leaves the lexicon alive for code
        // that still runs then.
        static const std::shared_ptr<const Lexicon> held(second, [](const Lexicon*) {});
        return held;
    }
    static const Lexicon* const first = new Lexicon(std::make_unique<Impl>(prebuiltLexiconImage()));
    static const std::shared_ptr<const Lexicon> held(first, [](const Lexicon*) {});
    return held;
}

Lexicon::Lexicon(int variant) : impl_(std::make_unique<Impl>(writeLexiconImage(buildLexiconContent(variant)))) {}

Lexicon::Lexicon(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Lexicon::~Lexicon() = default;

bool Lexicon::contains(std::u16string_view word) const { return impl_->find(LexiconImage::kWords, word) != nullptr; }

std::optional<std::uint32_t> Lexicon::wordMask(std::u16string_view word) const {
    const std::uint32_t* mask = impl_->find(LexiconImage::kWords, word);
    if (!mask) return std::nullopt;
    return *mask & ~kFrequencyField;
}

bool Lexicon::mayContain(std::uint64_t hash) const { return impl_->image.wordFilter().mayHold(hash); }

bool Lexicon::mayStartWord(std::uint64_t hash) const { return hash == 0 || impl_->image.prefixFilter().mayHold(hash); }

bool Lexicon::containsAccentless(std::u16string_view key) const {
    if (variant() != 1) return impl_->find(LexiconImage::kVerbForms, key) != nullptr;
    // A word without an acute accent has no entry under kAccentlessKeys, so contains() has to
    // answer for it.
    return contains(key) || impl_->find(LexiconImage::kAccentlessKeys, key) != nullptr;
}

std::uint8_t Lexicon::encliticStresses(std::u16string_view key) const {
    if (variant() == 1) return containsAccentless(key) ? 0xff : 0;
    const std::uint32_t* unspelt = impl_->find(LexiconImage::kVerbForms, key);
    if (!unspelt) return 0;
    // A stored 0 means the spelling itself tells the stress: habla has one syllable after it,
    // giving bit 1, the value 2. Any other value is the stress bits themselves, as for deten,
    // which stands for detén.
    return *unspelt != 0 ? static_cast<std::uint8_t>(*unspelt) : stressBit(syllablesAfterStress(key));
}

const Lexicon::WordList* Lexicon::wordsForAccentlessKey(std::u16string_view key) const {
    const std::uint32_t* list = impl_->find(LexiconImage::kAccentlessKeys, key);
    // The list is read in place, so the pointer must not outlive this lexicon.
    return list ? &impl_->image.wordList(*list) : nullptr;
}

bool Lexicon::takesPrefix(std::u16string_view word, std::u16string_view prefix) const {
    const int at = prefixIndex(prefix);
    const std::optional<std::uint32_t> mask = wordMask(word);
    // The sign test comes first, since shifting by the negative index of an unknown prefix would
    // be undefined.
    return at >= 0 && mask && (*mask & (1u << at)) != 0;
}

int Lexicon::frequencyRank(std::u16string_view word) const {
    if (const std::uint32_t* rank = impl_->find(LexiconImage::kRanks, word)) return static_cast<int>(*rank);
    const std::uint32_t* mask = impl_->find(LexiconImage::kWords, word);
    const std::uint32_t field = mask ? (*mask & kFrequencyField) >> kFrequencyShift : 0;
    // Field 31 gives 1000 and field 1 gives 1030, so these words rank after the whole frequency
    // list.
    return field == 0 ? kUnranked : kRankedRows + static_cast<int>((kFrequencyField >> kFrequencyShift) - field);
}

int Lexicon::variant() const { return impl_->image.variant(); }

std::size_t Lexicon::size() const { return impl_->image.forms(); }

} // namespace nolvar::spell
