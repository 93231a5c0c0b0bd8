// The word tables grow and are ranked anew from time to time; no lemma they held before they
// grew may fall out on the way (corromper once fell behind peer in the -er verbs).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "testing/Scratch.h"

#include "SpellTestSupport.h"

namespace {

// The lemmas of tools/spanish-words/earlier-lemmas.txt, without its comments and table names.
std::vector<std::string> earlierLemmas()
{
    std::vector<std::string> lemmas;
    std::istringstream lines(nolvar::test::readFile(NOLVAR_SOURCE_DIR "/tools/spanish-words/earlier-lemmas.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#' || line.back() == ':') continue;
        lemmas.push_back(line);
    }
    return lemmas;
}

} // namespace

TEST(EarlierLemmas, EveryOneIsStillAccepted)
{
    const std::vector<std::string> lemmas = earlierLemmas();
    // 1,907 nouns, 191 extra nouns, 779 adjectives, 775 + 56 + 123 verbs.
    ASSERT_EQ(lemmas.size(), 3831u);
    std::string refused;
    for (const std::string& lemma : lemmas)
        if (nolvar::test::checker().checkWord(nolvar::core::utf8ToUtf16(lemma), nullptr)) refused += " " + lemma;
    EXPECT_EQ(refused, "");
}
