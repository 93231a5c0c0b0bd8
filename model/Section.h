// Section: page size, margins, columns and header/footer switches of a run of blocks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"

namespace nolvar::model {

struct ColumnSetup {
    int count = 1;
    int spacing = 708;            // twips between columns
    std::vector<int> widths;      // used only when their number equals `count`
    bool widthsPresent = false;   // the JSON "columns" object had "widths"
    std::optional<bool> sep;      // separator line between columns
    core::Json extras;
};

// Twips throughout; a new page is A4 portrait.
struct PageSetup {
    int w = 11906;
    int h = 16838;
    std::string orient = "portrait";
    int marginTop = 1440;
    int marginRight = 1440;
    int marginBottom = 1440;
    int marginLeft = 1440;
    int headerDist = 720;
    int footerDist = 720;
    ColumnSetup columns;
    core::Json marginsExtras; // other members of the JSON "margins" object
    core::Json extras;        // other members of the JSON "page" object
};

struct Section {
    std::string id = "sec1";
    PageSetup page;
    bool differentFirst = false;
    bool differentEven = false;
    bool linkToPrevious = true;
    std::optional<std::string> start;    // e.g. "continuous"
    std::optional<bool> hyphenation;
    // Other members; the "headers" and "footers" objects (members "default", "first",
    // "even") live here.
    core::Json extras;
};

} // namespace nolvar::model
