// PaintOptions: the switches and lookups of one painting, filled by its caller (the PNG output
// of convert, the PDF export).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace nolvar::render {

class LabelWraps;

// A media name (UTF-8) to a borrowed decoded image, or null. The image must stay alive until
// the page has been painted.
using ImageResolver = std::function<const juce::Image*(const std::string& mediaName)>;

// A misspelled word's box on a page, its bottom edge on the text's descent line.
struct MisspellingRect {
    int pageNumber = 0; // 1-based
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

using MisspellingProvider = std::function<std::vector<MisspellingRect>(int pageNumber)>;

struct PaintOptions {
    double scale = 1.0;               // read by the callers only: the canvas's least pixel scale
    bool showFormattingMarks = false; // tab arrows, space dots, pilcrows (never when printing)
    bool dimBody = false;             // the body band in a layer of opacity 0.4
    bool dimHeadersFooters = false;   // header and footer in layers of opacity 0.65
    bool printing = false;            // no squiggles, marks, borderless gridlines or deleted text
    bool showTableGridlines = true;   // dashed gridlines of borderless tables when not printing
    bool showRevisions = true;        // with the document's own switch: tracked changes shown
    ImageResolver imageResolver;      // set: used instead of the painter's cache
    // Borrowed, set by a caller painting many pages with one measurer: the lines of diagram
    // labels kept from page to page. Unset: each page keeps its own.
    LabelWraps* labelWraps = nullptr;
    std::vector<MisspellingRect> misspellings;
    MisspellingProvider misspellingProvider;
};

} // namespace nolvar::render
