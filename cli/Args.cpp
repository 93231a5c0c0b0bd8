#include "cli/Args.h"

#include <string_view>

#include "cli/Messages.h"
#include "cli/OptionRules.h"
#include "cli/Reports.h"

namespace nolvar::cli {
namespace {

bool looksLikeOption(std::string_view word)
{
    // Single-dash words ("-v", "-h", "-") and "--" itself are never options.
    return word.size() > 2 && word[0] == '-' && word[1] == '-';
}

void setFlag(CliArgs& out, std::string_view name)
{
    if (name == "--json") out.json = true;
    else if (name == "--no-layout") out.noLayout = true;
    else if (name == "--match-case") out.matchCase = true;
    else if (name == "--whole-word") out.wholeWord = true;
    else if (name == "--ignore-accents") out.ignoreAccents = true;
    else if (name == "--regex") out.regex = true;
    else if (name == "--wildcards") out.wildcards = true;
}

std::optional<std::string>* valueSlot(CliArgs& out, std::string_view name)
{
    if (name == "--format") return &out.format;
    if (name == "--page") return &out.page;
    if (name == "--scale") return &out.scale;
    if (name == "--template") return &out.templateId;
    if (name == "--text") return &out.text;
    if (name == "--replace") return &out.replace;
    if (name == "--out") return &out.out;
    if (name == "--search") return &out.search;
    return nullptr;
}

void keepFirstError(CliArgs& out, std::string message)
{
    if (out.error.empty()) out.error = std::move(message);
}

} // namespace

CliArgs parseArgs(const std::vector<std::string>& args)
{
    CliArgs out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only before any command word do these two name the command; after one they are
        // options that no table knows.
        if (out.command.empty() && (word == "--version" || word == "--help")) {
            out.command = word;
            continue;
        }
        if (!optionsEnded && looksLikeOption(word)) {
            const auto& table = optionTable();
            const auto found = table.find(word);
            if (found == table.end()) {
                keepFirstError(out, messages::unknownOption(validUtf8(word)));
                continue;
            }
            out.givenOptions.insert(word);
            if (!found->second) {
                setFlag(out, word);
                continue;
            }
            if (i + 1 >= args.size()) {
                keepFirstError(out, messages::missingValue(word));
                continue;
            }
            // The next word is the value whatever it looks like, "--" and option names included.
            *valueSlot(out, word) = args[++i];
            continue;
        }
        if (out.command.empty()) out.command = word;
        else out.positionals.push_back(word);
    }
    return out;
}

} // namespace nolvar::cli
