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
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected);
}

} // namespace
} // namespace nolvar::render
