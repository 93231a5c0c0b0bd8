/*
 * Gathers what an import has to tell the user. Plain warnings are cleaned and go through
 * ImportWarnings::add straight into texts, while grouped ones collect their items in
 * warningGroups. The groups become texts only in finishWarnings, so they follow the plain warnings
 * added before it.
 */
#include "docx/ImportWarnings.h"

#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "docx/WordText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nolvar::docx {

namespace {

constexpr std::size_t kListedItems = 8;

} // namespace

// seen and texts grow together; a text pushed into texts directly would escape the duplicate
// check.
bool ImportWarnings::add(std::string_view text) {
    if (seen.contains(text)) return false;
    seen.emplace(text);
    texts.emplace_back(text);
    return true;
}

std::string formatWarningGroup(const WarningGroup& group) {
    std::string out = group.message + ": ";
    const std::size_t listed = std::min(group.items.size(), kListedItems);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) out += ", ";
        out += group.items[i];
    }
    // Ten items list eight and end with moreItems(2); exactly eight get no tail.
    if (group.items.size() > kListedItems)
        out += messages::moreItems(group.items.size() - kListedItems);
    return out;
}

std::vector<std::string> packageWarnings(const std::vector<std::string>& entryNames) {
    std::vector<std::pair<std::string_view, std::string_view>> rules = {
        {"word/glossary/", messages::kGlossaryDropped},
        {"word/embeddings/", messages::kEmbeddingsDropped},
        {"word/charts/", messages::kChartsDropped},
        {"word/vbaProject", messages::kMacrosDropped},
    };
    std::vector<std::string> out;
    for (const std::string& name : entryNames) {
        if (rules.empty()) break;
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const auto& r) { return name.starts_with(r.first); });
        if (rule == rules.end()) continue;
        out.emplace_back(rule->second);
        // A matched rule is removed, so two entries under word/charts/ give one warning. Its text
        // is copied first because erase invalidates the iterator, and once no rules are left the
        // loop stops.
        rules.erase(rule);
    }
    return out;
}

// Names taken from the package reach warnings, so control characters are cleaned out of them.
void DocxImporter::addWarning(std::string_view text) { warnings.add(cleanXmlText(text)); }

void DocxImporter::addWarningItem(std::string_view message, std::string_view item) {
    const std::string cleanItem = cleanXmlText(item);
    auto group = std::find_if(warningGroups.begin(), warningGroups.end(),
                              [&](const WarningGroup& g) { return g.message == message; });
    if (group == warningGroups.end()) {
        warningGroups.push_back({std::string(message), {}});
        // push_back may have moved the groups, and the end iterator found above is not an element,
        // so the new group is looked up again.
        group = std::prev(warningGroups.end());
    }
    // Compared after cleaning, so names that differ only in removed characters count once.
    if (std::find(group->items.begin(), group->items.end(), cleanItem) == group->items.end())
        group->items.push_back(cleanItem);
}

// Runs after all readers: an item added to a group later would not reach texts.
void DocxImporter::finishWarnings() {
    for (const WarningGroup& group : warningGroups) addWarning(formatWarningGroup(group));
}

void DocxImporter::scanPackage() {
    for (const std::string& text : packageWarnings(zip->entryNames())) addWarning(text);
}

} // namespace nolvar::docx
