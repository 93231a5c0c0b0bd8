// libFuzzer target: random patterns compiled as regular expressions, wildcards and literal
// text, each searched over a short subject with every flag combination. Compiling must give a
// program or an error; searching must end (a small step budget keeps each input fast) with
// matches inside the subject, in order and never overlapping.
//
// Input: one byte of flags, then the pattern, a zero byte and the subject (both UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "core/Unicode.h"
#include "edit/Find.h"
#include "edit/Regex.h"
#include "edit/RegexMatcher.h"
#include "model/Build.h"

namespace {

using namespace nolvar;

void searchAll(const edit::RegexProgram& program, std::u32string_view subject)
{
    const edit::RegexLimits limits{200000, std::size_t(16) << 20};
    std::size_t start = 0;
    std::size_t lastEnd = 0;
    for (int guard = 0; start <= subject.size() && guard < 1000; ++guard) {
        const edit::RegexMatch m = edit::regexSearch(program, subject, start, limits);
        if (!m.found) return;
        if (m.start < start || m.start < lastEnd || m.end < m.start || m.end > subject.size() || m.aborted)
            std::abort();
        lastEnd = m.end;
        start = m.end == m.start ? m.end + 1 : m.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    try {
        const std::uint8_t flagBits = data[0];
        const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
        const std::size_t split = rest.find('\0');
        const std::u32string pattern = core::utf8ToUtf32(rest.substr(0, split));
        std::u32string subject = split == std::string_view::npos ? U"" : core::utf8ToUtf32(rest.substr(split + 1));
        if (subject.size() > 256) subject.resize(256);

        const edit::RegexFlags flags{(flagBits & 1) != 0, (flagBits & 2) != 0, (flagBits & 4) != 0};
        std::string error;
        if (const auto program = edit::compileRegex(pattern, flags, error)) searchAll(*program, subject);
        else if (error.empty()) std::abort();
        error.clear();
        if (const auto program = edit::compileRegex(edit::wildcardToRegex(pattern), flags, error))
            searchAll(*program, subject);
        searchAll(*edit::compileLiteral(pattern, flags), subject);

        model::Document doc = model::Document::createBlank("x.nolvar");
        doc.blocks[0].runs.push_back(model::makeText(core::utf32ToUtf16(subject), core::Json()));
        edit::FindOptions options;
        options.matchCase = (flagBits & 8) != 0;
        options.wholeWord = (flagBits & 16) != 0;
        options.ignoreAccents = (flagBits & 32) != 0;
        const edit::FindResult found = edit::findAll(doc, core::utf32ToUtf16(pattern), options);
        for (const model::Range& r : found.matches)
            if (r.anchor.offset >= r.focus.offset) std::abort();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a matcher fault.
    }
    return 0;
}
