// The catalogue's raw tables, as the catalogue builder reads them.
#pragma once

#include <span>

#include "fonts/FontCatalogue.h"

namespace nolvar::fonts::detail {

struct FamilyRow {
    const char* family;
    FontCategory category;
    bool desktop;
    const char* styles;
};

struct TwinRow {
    const char* family;
    const char* twin;
};

struct PairRow {
    const char* id;
    const char* name;
    const char* heading;
    const char* body;
};

std::span<const FamilyRow> familyRows() noexcept;
std::span<const TwinRow> twinRows() noexcept;
std::span<const PairRow> pairRows() noexcept;

} // namespace nolvar::fonts::detail
