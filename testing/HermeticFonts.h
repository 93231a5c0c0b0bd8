// Switches the process between the hermetic test font set (testing/fonts: a few small fonts,
// some deliberately missing glyphs) and the machine's own fonts. Every fixture picks one, so
// tests give the same answers in any order and in one process or many.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace nolvar::test {

// The folder of the hermetic fonts, and its fontconfig file.
std::string hermeticFontFolder();
std::string hermeticFontConfig();
// "FONTCONFIG_FILE=…" for runCli's environment.
std::string hermeticFontEnv();

// Points fontconfig at `file` (null: the machine's own configuration) and forgets the
// installed families seen so far.
void useFontConfig(const char* file);

class HermeticFonts : public ::testing::Test {
protected:
    void SetUp() override;
};

class SystemFonts : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace nolvar::test
