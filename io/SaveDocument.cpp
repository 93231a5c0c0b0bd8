#include "io/SaveDocument.h"

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "io/AtomicWrite.h"
#include "io/HtmlExport.h"
#include "io/Messages.h"
#include "io/NativePackage.h"
#include "io/PlainText.h"
#include "io/WebJson.h"
#include "io/WordBridge.h"
#include "model/DocumentJson.h"

#include <algorithm>
#include <exception>
#include <new>

namespace nolvar::io {
namespace {

core::Result<std::string> save(const model::Document& document, const std::filesystem::path& path,
                               FileFormat format) {
    switch (format) {
    // The archives go to the temporary file as they are made, their pictures from the
    // document's own bytes: a save holds them once, never a whole archive beside them.
    case FileFormat::Native:
        return writeFileAtomically(path, OutputProducer([&document](ByteOutput& out) { return writePackage(document, out); }));
    case FileFormat::Json: {
        // The pictures go first and the document last, in one rename: when the media step
        // fails, or the command dies part-way, the old document stays whole, never a new
        // document beside old pictures.
        if (auto target = checkTarget(path); !target.ok()) return target;
        // Pictures whose files would have the same name keep files of their own, and the
        // document written must name those files.
        const std::optional<model::Document> renamed = withDistinctMediaFiles(document);
        const model::Document& saved = renamed ? *renamed : document;
        // A document that could not be opened again is refused before anything is replaced:
        // before its pictures when it has any, else before its temporary file takes the
        // target's place.
        const bool pictures = std::any_of(saved.media.begin(), saved.media.end(), [](const auto& entry) {
            return entry.second.bytes && !entry.second.bytes->empty();
        });
        if (pictures && model::documentReadingBytes(saved, true) > model::documentReadingBudget())
            return core::fail(std::string(messages::kSavedDocumentTooLarge));
        // A save that fails takes away the pictures it wrote where there were none.
        MadeMediaFiles made;
        if (auto media = writeMediaFolder(saved, mediaFolderFor(path), &made); !media.ok()) return media;
        const OutputProducer produce([&saved](ByteOutput& out) -> core::Result<std::string> {
            const auto sink = [&out](std::string_view piece) { out.write(piece); };
            if (model::writeDocumentJson(saved, true, sink) > model::documentReadingBudget())
                throw core::WorkBudgetExceeded();
            return std::string();
        });
        // Beside its pictures: through the folder above theirs, held open since they were written.
        auto written = made.folder() ? writeFileBeside(*made.folder(), path, produce) : writeFileAtomically(path, produce);
        if (written.ok()) made.keep();
        return written;
    }
    case FileFormat::Docx: {
        // The writer's warning is the save's once the file is in place.
        std::string warning;
        auto written = writeFileAtomically(path, OutputProducer([&document, &warning](ByteOutput& out) {
            auto made = writeDocx(document, out);
            if (made.ok()) warning = made.value();
            return made;
        }));
        if (!written.ok()) return written;
        return warning;
    }
    case FileFormat::Text:
        return writeFileAtomically(path, plainTextFileBytes(exportPlainText(document)));
    case FileFormat::Html: {
        if (auto fits = checkHtmlPictures(document); !fits.ok()) return fits;
        return writeFileAtomically(path, [&document](const PieceSink& sink) { writeHtmlPage(document, sink); });
    }
    case FileFormat::Unknown:
        break;
    }
    return core::fail(messages::unsupportedSaveFormat(fileNameUtf8(path)));
}

} // namespace

std::string plainTextFileBytes(std::u16string_view text) {
    std::u16string withCarriageReturns;
    withCarriageReturns.reserve(text.size() + text.size() / 16);
    for (const char16_t unit : text) {
        if (unit == u'\n') withCarriageReturns.push_back(u'\r');
        withCarriageReturns.push_back(unit);
    }
    return core::utf16ToUtf8(withCarriageReturns);
}

core::Result<std::string> saveDocument(const model::Document& document,
                                       const std::filesystem::path& path, FileFormat format) {
    const core::WorkStep step(format == FileFormat::Html ? messages::kWebPageOverBudget
                                                         : messages::kSavedDocumentTooLarge);
    try {
        return save(document, path, format);
    } catch (const core::WorkBudgetExceeded& refused) {
        return core::fail(refused.what());
    } catch (const std::bad_alloc&) {
        return core::fail(std::string(messages::kOutOfMemoryOnSave));
    } catch (const std::exception& error) {
        return core::fail(messages::cannotSaveDocument(error.what()));
    }
}

} // namespace nolvar::io
