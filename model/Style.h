// Style: a named bundle of character and paragraph props. Resolution is in Styles.h.
#pragma once

#include <optional>
#include <string>

#include "core/Json.h"

namespace nolvar::model {

struct Style {
    std::string id;
    std::string name;                  // display name
    std::string type = "paragraph";    // "paragraph" or "character"
    std::optional<std::string> basedOn;
    std::optional<std::string> next;
    core::Json charProps = core::Json::emptyObject(); // the JSON member "char"
    core::Json para = core::Json::emptyObject();
    core::Json extras;
};

} // namespace nolvar::model
