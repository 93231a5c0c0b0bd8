/*
 * Chooses the fonts through the FONTCONFIG_FILE environment variable, which is shared by the whole
 * process, so each fixture sets or clears it before every test.
 */
#include "testing/HermeticFonts.h"

#include <cstdlib>

#include "fonts/InstalledFamilies.h"

namespace nolvar::test {

std::string hermeticFontFolder() { return std::string(NOLVAR_SOURCE_DIR) + "/testing/fonts"; }
std::string hermeticFontConfig() { return hermeticFontFolder() + "/fonts.conf"; }
std::string hermeticFontEnv() { return "FONTCONFIG_FILE=" + hermeticFontConfig(); }

void useFontConfig(const char* file)
{
    if (file)
        ::setenv("FONTCONFIG_FILE", file, 1);
    else
        ::unsetenv("FONTCONFIG_FILE");
    // Comes after the variable changes, so families found under the previous configuration are not
    // reused.
    fonts::InstalledFamilyTable::get().reset();
}

void HermeticFonts::SetUp() { useFontConfig(hermeticFontConfig().c_str()); }
void SystemFonts::SetUp() { useFontConfig(nullptr); }

} // namespace nolvar::test
