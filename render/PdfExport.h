// The PDF export: a laid-out document painted page by page by the page renderer onto PDF
// canvases and assembled in memory into a PDF 1.7 file (Type3 fonts with ToUnicode, images with
// JPEGs passed through and metafiles played for the boxes they are shown in, shadings, one
// resource dictionary shared by all pages), then written.
//
// Objects: 1 catalog, 2 page tree, 3 the shared resources; then per page the objects its painting
// registered, its content stream and its page object; then the fonts; last the information
// dictionary. Everything one export makes (writer, registry, image cache, a measurer when none
// is given) lives for that call only; the document and the engine are only read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/Result.h"
#include "fonts/JuceMeasurer.h"
#include "layout/LayoutEngine.h"
#include "model/Document.h"

namespace nolvar::render {

// The resolution pictures played from metafiles are embedded at, per inch of the largest box
// they are drawn in: print quality. Paper shows nothing finer at reading distance, while the
// pixels to play, convert and compress grow with its square.
inline constexpr double kPdfMetafilePixelsPerInch = 300;

// Seconds spent in the export's phases, for the benchmark.
struct PdfTimings {
    double painting = 0;  // the renderer on the page canvases
    double flate = 0;     // compressing content streams and writing the fonts
    double serialise = 0; // the object table into the file's bytes
    double write = 0;     // the bytes onto disk
};

struct PdfOptions {
    std::string title;      // empty: the document's name without its extension
    std::string author;     // written only when not empty
    std::string subject;    // written only when not empty
    std::vector<int> pages; // 1-based, in the order given, repeats kept; empty: every page
    bool compress = true;
    double paintScale = 3.0; // the painting's scale and each page canvas's pixel scale
    fonts::JuceMeasurer* measurer = nullptr; // borrowed; null: the export makes its own
    PdfTimings* timings = nullptr;           // filled when set
};

// The whole file, or "El documento no tiene páginas que exportar." / "La página N no existe."
// (every selected number is checked before anything is painted).
core::Result<std::vector<std::uint8_t>> exportPdfBytes(const model::Document& document,
                                                       const layout::LayoutEngine& engine, const PdfOptions& options);

// exportPdfBytes written atomically to `path`: on success an empty text; on a failure of the
// export its message, on a failure of the write the atomic write's own (with the system's
// reason, as every other format gives it), any existing file at `path` left as it was.
core::Result<std::string> writePdfFile(const model::Document& document, const layout::LayoutEngine& engine,
                                       const std::filesystem::path& path, const PdfOptions& options);

// The document's name without the extension of its last component ("Informe.final.docx" gives
// "Informe.final"; ".docx" and "a.b/c" stay whole).
std::string titleFromName(const model::Document& document);

// The locale's ASCII letters, digits and hyphens, or "es-ES" when none are left.
std::string pdfLanguageTag(const std::string& locale);

} // namespace nolvar::render
