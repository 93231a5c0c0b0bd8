// Resolved formats remembered per document: the same paragraph style with the same run props
// gives the same CharFormat, so a resolver that sees thousands of runs resolves each distinct
// pair once. Keys are compared exactly (member order, number bits and string bytes), so a
// remembered format is always the one resolveCharFormat / resolveParaFormat would build.
//
// The memo follows the document's style cache: when the styles change (a new cache), it starts
// afresh. The document is not owned and must outlive the resolver; not thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Json.h"
#include "model/Document.h"
#include "model/Props.h"
#include "model/Styles.h"

namespace nolvar::model {

class FormatResolver {
public:
    explicit FormatResolver(const Document& document);

    // resolveCharFormat's value; one shared value per distinct (style, run props) pair.
    std::shared_ptr<const CharFormat> charFormat(const Block& block, const Inline* run = nullptr);
    // resolveParaFormat's value; one shared value per distinct (style, paragraph props) pair.
    std::shared_ptr<const ParaFormat> paraFormat(const Block& block);

    // Distinct formats remembered (for tests).
    std::size_t charFormatCount() const noexcept { return chars_.size(); }
    std::size_t paraFormatCount() const noexcept { return paras_.size(); }

private:
    struct Key {
        const ResolvedStyle* style = nullptr;
        core::Json props;
        std::size_t hash = 0;
    };
    // Looked up without copying the props: the key holds a pointer to the caller's value.
    struct Probe {
        const ResolvedStyle* style = nullptr;
        const core::Json* props = nullptr;
        std::size_t hash = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& k) const noexcept { return k.hash; }
        std::size_t operator()(const Probe& k) const noexcept { return k.hash; }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const noexcept;
        bool operator()(const Probe& a, const Key& b) const noexcept;
        bool operator()(const Key& a, const Probe& b) const noexcept { return (*this)(b, a); }
    };

    // The resolved style of the block, after dropping the memo when the styles changed.
    const ResolvedStyle& styleOf(const Block& block);
    // The format `make` builds from the style and `own`, from `memo` when it has the pair.
    template <class Format, class Memo, class Make>
    std::shared_ptr<const Format> remembered(Memo& memo, const ResolvedStyle& style, const core::Json& own, Make make);

    const Document* document_;
    std::shared_ptr<const StyleCache> cache_; // kept alive so its styles' addresses stay unique
    std::string lastStyleName_;
    const ResolvedStyle* lastStyle_ = nullptr; // of lastStyleName_, in cache_
    std::unordered_map<Key, std::shared_ptr<const CharFormat>, KeyHash, KeyEqual> chars_;
    std::unordered_map<Key, std::shared_ptr<const ParaFormat>, KeyHash, KeyEqual> paras_;
};

// Whether two values are the same to the last detail: type, number bits, string bytes, and
// object members in the same order.
bool jsonIdentical(const core::Json& a, const core::Json& b) noexcept;
// A hash that agrees with jsonIdentical.
std::size_t jsonIdenticalHash(const core::Json& value) noexcept;

} // namespace nolvar::model
