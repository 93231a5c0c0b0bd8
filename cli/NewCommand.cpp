// new <out>: a blank document (or a template), optionally with --text as paragraphs, written
// in the output's format.
#include "cli/CommandIo.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/Reports.h"
#include "cli/TextParagraphs.h"
#include "model/TextStats.h"
#include "templates/Templates.h"

namespace nolvar::cli {

int cmdNew(const CliArgs& args)
{
    if (args.positionals.size() != 1) return usageError();

    if (args.templateId) {
        if (!templates::findTemplate(*args.templateId))
            return printError(messages::unknownTemplate(validUtf8(*args.templateId)));
    }

    auto prepared = prepareOutput(args, args.positionals[0]);
    if (!prepared.ok()) return printError(prepared.error());
    const auto& [target, page, scale] = prepared.value();

    // Named after the file as written, extension included.
    model::Document document = model::Document::createBlank(validUtf8(pathFileName(target.path.native())));

    if (args.templateId) {
        auto built = templates::instantiateTemplate(*args.templateId, &document);
        if (!built.ok()) return printError(built.error());
        document = built.take();
    }

    if (args.text) addTextParagraphs(document, *args.text, args.templateId.has_value());

    auto written = writeOutput(document, target.path, target.format, page, scale);
    if (!written.ok()) return printError(written.error());

    const model::TextStats stats = model::computeTextStats(document, false);
    const std::string kind = args.templateId ? "template " + validUtf8(*args.templateId) : "blank document";
    printText("wrote " + oneLine(target.utf8Path) + ": " + written.value() + ", " + kind + ", " +
              pluralCount(stats.words, "word", "words") + "\n");
    return 0;
}

} // namespace nolvar::cli
