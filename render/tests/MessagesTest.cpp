#include "render/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::render {
namespace {

// Every text render/ gives the user, byte for byte: a changed word is a changed output.
TEST(RenderMessages, ExactTexts) {
    struct Row { std::string text; const char* expected; };
    const std::vector<Row> rows = {
        {std::string(messages::kNoPagesToExport), "El documento no tiene páginas que exportar."},
        {messages::pageDoesNotExist(7), "La página 7 no existe."},
        {messages::pageDoesNotExist(-1), "La página -1 no existe."},
        {messages::blankMetafiles(1), "Un metarchivo (WMF o EMF) no dibuja nada dentro de su recuadro: queda en blanco."},
        {messages::blankMetafiles(3), "3 metarchivos (WMF o EMF) no dibujan nada dentro de su recuadro: quedan en blanco."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected);
}

} // namespace
} // namespace nolvar::render
