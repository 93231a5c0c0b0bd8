// spell_lexicon_builder OUT: writes the image of the rule-set-0 lexicon (spell/LexiconImage.h),
// worked out from the word tables and the inflection rules this program is built with, to OUT.
// The build runs it and embeds OUT in the spell library. It writes OUT.part and renames it, so
// that a failed run leaves no image a later build would take as done.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "spell/LexiconBuild.h"
#include "spell/LexiconImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spell_lexicon_builder OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path part = out.string() + ".part";
    const std::vector<std::byte> image = nolvar::spell::writeLexiconImage(nolvar::spell::buildLexiconContent(0));
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "spell_lexicon_builder: cannot write %s\n", part.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, out, error);
    if (error) {
        std::fprintf(stderr, "spell_lexicon_builder: cannot write %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
