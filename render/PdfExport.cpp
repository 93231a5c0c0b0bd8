#include "render/PdfExport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "core/Dates.h"
#include "core/Product.h"
#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "io/AtomicWrite.h"
#include "media/JpegDecoder.h"
#include "media/PixelReuse.h"
#include "render/ImageStandIn.h"
#include "render/Messages.h"
#include "render/PagePainter.h"
#include "render/PageRenderer.h"
#include "render/PdfCanvas.h"
#include "render/PdfOperands.h"
#include "render/PdfResources.h"
#include "render/PdfWriter.h"
#include "render/PictureBoxes.h"

namespace nolvar::render {

namespace {

constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kResources = 3;
// Page content is most of a text document's file; level 6 packs it nearly as tight as 9 in a
// fraction of the time. A page of thousands of shapes (diagrams drawn whole on their page) is
// hundreds of kilobytes to megabytes of lines that differ only in their numbers, where the
// lazy matching of levels 4 and up searches for little: level 1 takes a third to a half of
// level 6's time (two fifths less than level 4's) for 12 to 34 % more bytes, and compressing
// had become a third of such an export. Pages of text or tables (a dense one is tens of
// kilobytes) stay far below the threshold.
constexpr int kContentLevel = 6;
constexpr int kShapeHeavyContentLevel = 1;
constexpr std::size_t kShapeHeavyContentBytes = std::size_t{256} << 10;

int contentLevel(std::size_t bytes) { return bytes > kShapeHeavyContentBytes ? kShapeHeavyContentLevel : kContentLevel; }
// A page's object, its entry in the page tree and the cross-reference table, with their slack.
constexpr std::uint64_t kPageObjectBytes = 256;
// The device pixels a CSS pixel that metafile pictures are played at.
constexpr double kMetafilePixelScale = kPdfMetafilePixelsPerInch / 96;

class PhaseClock {
public:
    explicit PhaseClock(double* sink) : sink_(sink), start_(std::chrono::steady_clock::now()) {}
    ~PhaseClock()
    {
        if (sink_) *sink_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    PhaseClock(const PhaseClock&) = delete;
    PhaseClock& operator=(const PhaseClock&) = delete;

private:
    double* sink_;
    std::chrono::steady_clock::time_point start_;
};

double* phase(const PdfOptions& options, double PdfTimings::*member)
{
    return options.timings ? &(options.timings->*member) : nullptr;
}

std::string creationDate()
{
    const core::DateTime now = core::localNow();
    char text[40];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return text;
}

std::string infoDictionary(const model::Document& document, const PdfOptions& options)
{
    const std::string title = options.title.empty() ? titleFromName(document) : options.title;
    const std::string producer = std::string(core::productName) + " " + std::string(core::appVersion());
    std::string out = "<< /Title " + pdfTextString(title) + " /Producer " + pdfTextString(producer) + " /Creator " +
                      pdfTextString(core::productName) + " /CreationDate (" + creationDate() + ")";
    if (!options.author.empty()) out += " /Author " + pdfTextString(options.author);
    if (!options.subject.empty()) out += " /Subject " + pdfTextString(options.subject);
    return out + " >>";
}

} // namespace

std::string titleFromName(const model::Document& document)
{
    const std::string& name = document.name;
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("/\\");
    if (dot != std::string::npos && dot > 0 && (separator == std::string::npos || separator < dot))
        return name.substr(0, dot);
    return name;
}

std::string pdfLanguageTag(const std::string& locale)
{
    std::string tag;
    for (const char c : locale) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (keep) tag += c;
    }
    return tag.empty() ? "es-ES" : tag;
}

namespace {

// Paints the selected pages into `writer`'s objects; answers the number of the file's
// information dictionary. The pictures passed through stay in the document's media.
core::Result<int> buildPdf(const model::Document& document, const layout::LayoutEngine& engine,
                           const PdfOptions& options, PdfWriter& writer)
{
    const std::vector<layout::Page>& pages = engine.pages();
    if (pages.empty()) return core::fail(std::string(messages::kNoPagesToExport));

    std::vector<std::size_t> selection;
    if (options.pages.empty()) {
        for (std::size_t i = 0; i < pages.size(); ++i) selection.push_back(i);
    } else {
        for (const int number : options.pages) {
            if (number < 1 || static_cast<std::size_t>(number) > pages.size())
                return core::fail(messages::pageDoesNotExist(number));
            selection.push_back(static_cast<std::size_t>(number) - 1);
        }
    }

    writer.newObject(); // kCatalog
    writer.newObject(); // kPageTree
    writer.newObject(); // kResources
    PdfResources resources(&writer);

    std::unique_ptr<fonts::JuceMeasurer> ownMeasurer;
    fonts::JuceMeasurer* measurer = options.measurer;
    if (!measurer) {
        ownMeasurer = std::make_unique<fonts::JuceMeasurer>();
        measurer = ownMeasurer.get();
    }

    // A picture is decoded once: as soon as its image object is in the file (the renderer draws
    // what a lookup gave before it looks up again), its decoded pixels leave the cache, and every
    // later lookup gets an image of its size without pixels.
    // Pictures come and go one after another, so each takes the pixel memory of the one before.
    const media::PixelReuse reusePixels;
    // A picture's image object serves every page it stands on: a metafile is played for the
    // largest box it is drawn in anywhere in the file.
    PictureBoxes boxes;
    for (const std::size_t index : selection) addPictureBoxes(boxes, document, pages[index]);
    ImageCache cache;
    std::map<const std::vector<std::uint8_t>*, juce::Image> written;
    std::string previous;
    const auto releasePrevious = [&] {
        const auto entry = cache.entries.find(previous);
        if (entry == cache.entries.end() || !entry->second.image.isValid() || !resources.hasImageOf(entry->second.source))
            return;
        const juce::Image& image = entry->second.image;
        written.emplace(entry->second.source, sizeOnlyImage(image.getWidth(), image.getHeight()));
        dropImage(cache, entry);
    };
    const ImageResolver lookup = [&](const std::string& name) -> const juce::Image* {
        releasePrevious();
        const auto item = document.media.find(name);
        if (item != document.media.end() && item->second.bytes) {
            const std::vector<std::uint8_t>* bytes = item->second.bytes.get();
            if (const auto found = written.find(bytes); found != written.end()) return &found->second;
            // A JPEG the file takes as it is needs only its size: decoding a photograph costs
            // more than the rest of its page, and its pixels would be dropped unread.
            if (media::checkJpeg(bytes->data(), bytes->size()))
                if (const auto frame = jpegPassThroughFrame(*bytes))
                    return &written.emplace(bytes, sizeOnlyImage(frame->width, frame->height)).first->second;
        }
        previous = name;
        return resolveImage(cache, document, name, pictureBoxPixels(boxes, document, name, kMetafilePixelScale));
    };
    PaintOptions paint;
    paint.printing = true;
    paint.scale = options.paintScale;
    LabelWraps labelWraps; // diagrams repeat their labels page after page
    paint.labelWraps = &labelWraps;

    std::string kids;
    std::string pageBuffer; // one page's stream memory, handed on to the next page
    for (const std::size_t index : selection) {
        const layout::Page& page = pages[index];
        detail::PdfCanvas canvas(&resources, page.height, static_cast<float>(options.paintScale), std::move(pageBuffer));
        {
            PhaseClock clock(phase(options, &PdfTimings::painting));
            detail::renderPage(canvas, document, page, paint, *measurer, lookup);
        }
        releasePrevious();
        int content = 0;
        {
            PhaseClock clock(phase(options, &PdfTimings::flate));
            content = writer.addStream({}, canvas.content, {}, contentLevel(canvas.content.size()));
        }
        // What the file keeps of the page; the canvas's stream goes on to the next page.
        core::chargeWork(writer.body(content).size() + kPageObjectBytes);
        pageBuffer = std::move(canvas.content);
        const int pageObject = writer.addObject(
            "<< /Type /Page /Parent " + std::to_string(kPageTree) + " 0 R /MediaBox [0 0 " +
            pdfNumber(page.width * 0.75) + " " + pdfNumber(page.height * 0.75) + "] /Resources " +
            std::to_string(kResources) + " 0 R /Contents " + std::to_string(content) + " 0 R >>");
        kids += std::to_string(pageObject) + " 0 R ";
    }

    {
        PhaseClock clock(phase(options, &PdfTimings::flate));
        resources.writeFonts(kResources);
    }
    writer.setObject(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(selection.size()) +
                                    " >>");
    writer.setObject(kCatalog, "<< /Type /Catalog /Pages " + std::to_string(kPageTree) + " 0 R /Lang (" +
                                   pdfLanguageTag(document.locale) +
                                   ") /ViewerPreferences << /DisplayDocTitle true >> >>");
    return writer.addObject(infoDictionary(document, options));
}

} // namespace

core::Result<std::vector<std::uint8_t>> exportPdfBytes(const model::Document& document,
                                                       const layout::LayoutEngine& engine, const PdfOptions& options)
{
    const core::WorkStep step(messages::kPdfTooLarge);
    PdfWriter writer(options.compress);
    const auto info = buildPdf(document, engine, options, writer);
    if (!info.ok()) return core::fail(info.error());
    // The whole file in one buffer, pictures included.
    core::chargeWork(writer.fileSize(kCatalog, info.value()));
    PhaseClock clock(phase(options, &PdfTimings::serialise));
    return writer.serialize(kCatalog, info.value());
}

core::Result<std::string> writePdfFile(const model::Document& document, const layout::LayoutEngine& engine,
                                       const std::filesystem::path& path, const PdfOptions& options)
{
    const core::WorkStep step(messages::kPdfTooLarge);
    PdfWriter writer(options.compress);
    const auto info = buildPdf(document, engine, options, writer);
    if (!info.ok()) return core::fail(info.error());

    // Atomic, unlike writing in place: a failed or interrupted write must not cost the user the
    // PDF that was there before. The file goes out in pieces as it is serialised, so it is
    // never held whole beside its objects.
    PhaseClock clock(phase(options, &PdfTimings::write));
    const auto written = io::writeFileAtomically(path, [&](const io::PieceSink& sink) {
        writer.serialize(kCatalog, info.value(), sink);
    });
    if (!written.ok()) return core::fail(written.error());
    return std::string();
}

} // namespace nolvar::render
