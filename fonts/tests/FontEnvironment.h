// Switches the process between the hermetic test font set (fonts/tests/data: a few small fonts,
// some deliberately missing glyphs) and the machine's own fonts. Every fixture picks one, so
// tests give the same answers in any order and in one process or many.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "fonts/InstalledFamilies.h"

namespace nolvar::fonts::testing {

inline void useFontConfig(const char* file)
{
    if (file)
        ::setenv("FONTCONFIG_FILE", file, 1);
    else
        ::unsetenv("FONTCONFIG_FILE");
    InstalledFamilyTable::get().reset();
}

inline std::string hermeticConfig() { return std::string(NOLVAR_TEST_DATA) + "/fonts.conf"; }

class HermeticFonts : public ::testing::Test {
protected:
    void SetUp() override { useFontConfig(hermeticConfig().c_str()); }
};

class SystemFonts : public ::testing::Test {
protected:
    void SetUp() override { useFontConfig(nullptr); }
};

} // namespace nolvar::fonts::testing
