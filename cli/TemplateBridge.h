// What `new --template ID` takes from the template catalogue.
#pragma once

#include <string>

#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::cli {

// The message for an id that is not in the catalogue; empty when the template exists.
std::string checkTemplateId(const std::string& id);

// The template's document built on `base` (a blank document named after the output).
core::Result<model::Document> documentFromTemplate(const std::string& id, model::Document base);

} // namespace nolvar::cli
