// The warnings of one Word import: plain texts, each kept once in first-seen order, and grouped
// warnings that list the items they concern.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::docx {

struct ImportWarnings {
    std::vector<std::string> texts;
    std::set<std::string, std::less<>> seen;

    // False when the text was already there.
    bool add(std::string_view text);
};

struct WarningGroup {
    std::string message;
    std::vector<std::string> items; // each once, in first-insertion order
};

// "message: a, b, c", at most eight items, then ", … y N más".
std::string formatWarningGroup(const WarningGroup& group);

// The warnings that entry names alone give (glossary, embeddings, charts, macros), each once,
// in the order their first entries occur.
std::vector<std::string> packageWarnings(const std::vector<std::string>& entryNames);

} // namespace nolvar::docx
