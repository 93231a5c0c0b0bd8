#include "cli/OptionRules.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/Messages.h"
#include "cli/Reports.h"

namespace nolvar::cli {

const std::map<std::string, bool, std::less<>>& optionTable()
{
    static const std::map<std::string, bool, std::less<>> table = {
        {"--json", false},          {"--format", true},     {"--page", true},
        {"--scale", true},          {"--template", true},   {"--text", true},
        {"--replace", true},        {"--out", true},        {"--search", true},
        {"--match-case", false},    {"--whole-word", false}, {"--ignore-accents", false},
        {"--regex", false},         {"--wildcards", false}, {"--no-layout", false},
    };
    return table;
}

const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& commandOptionTable()
{
    static const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> table = {
        {"info", {"--json", "--no-layout"}},
        {"convert", {"--format", "--page", "--scale"}},
        {"new", {"--template", "--text", "--format", "--page", "--scale"}},
        {"templates", {"--json"}},
        {"stats", {"--json", "--no-layout"}},
        {"spell", {"--json"}},
        {"find",
         {"--replace", "--out", "--format", "--match-case", "--whole-word", "--ignore-accents",
          "--regex", "--wildcards", "--json"}},
        {"pages", {"--json"}},
        {"fonts", {"--search", "--json"}},
    };
    return table;
}

std::string checkOptionsApply(const CliArgs& args)
{
    const auto& table = commandOptionTable();
    const auto accepted = table.find(args.command);
    if (accepted == table.end()) return {};
    // givenOptions is ordered, so the first miss is the smallest in byte order.
    for (const std::string& option : args.givenOptions) {
        if (!accepted->second.contains(option)) return messages::optionDoesNotApply(option, args.command);
    }
    return {};
}

std::optional<int> parsePageNumber(std::string_view text)
{
    // Nine digits at most keep the value inside a 32-bit int.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return std::nullopt;
    return value;
}

std::optional<double> parseScale(std::string_view text)
{
    const std::string copy(text); // strtod needs a terminator
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return std::nullopt;
    // The whole text must be the number; an embedded NUL stops strtod short and fails here too.
    if (end != begin + copy.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 0.1 || value > 10.0) return std::nullopt;
    return value;
}

std::string checkPageAndScale(const CliArgs& args, OutputFormat format, std::optional<int>& page,
                              std::optional<double>& scale)
{
    page.reset();
    scale.reset();
    if (args.page) {
        const auto parsed = parsePageNumber(*args.page);
        if (!parsed)
            return messages::badPageNumber(validUtf8(*args.page));
        if (format != OutputFormat::Pdf && format != OutputFormat::Png)
            return std::string(messages::kPageOnlyForPages);
        page = parsed;
    }
    if (args.scale) {
        const auto parsed = parseScale(*args.scale);
        if (!parsed)
            return messages::badScale(validUtf8(*args.scale));
        if (format != OutputFormat::Png) return std::string(messages::kScaleOnlyForPng);
        scale = parsed;
    }
    return {};
}

} // namespace nolvar::cli
