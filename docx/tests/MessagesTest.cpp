/*
 * Holds the Spanish texts shown to the user to their exact wording, in two ways. The first test
 * compares the messages with literal copies, so a changed word has to be changed here too. The
 * second builds the size limits from the constants that the program itself uses and looks for them
 * in the sentences that refuse a save. A limit that changes in the code without its sentence
 * therefore fails the second test, although the first still passes. The tests share no state and
 * need no document.
 */
#include "docx/Messages.h"

#include "core/WorkBudget.h"
#include "docx/PartAcceptance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nolvar::docx {
namespace {

// Every text docx/ gives the user, byte for byte: a changed word is a changed output.
TEST(DocxMessages, ExactTexts) {
    // The text is an owned string because some messages are fixed constants and others are put
    // together by a function from a name, a path or a number. Owning it lets both kinds sit in one
    // table, and comparing it with the expected literal goes by content, not by address.
    struct Row { std::string text; const char* expected; };
    // A std::string is not built implicitly from a string view, so the fixed texts go through this
    // helper. The function results go into the table directly.
    const auto s = [](std::string_view text) { return std::string(text); };
    // Rows with an argument also show what the caller has to pass. The functions for unsupported
    // elements, for elements inside a run and for math elements print the name as given, so it
    // must carry its prefix, as in "w:foo". Those for blocks, run content and paragraph or
    // character properties add "w:" themselves, so "bar" becomes <w:bar> and a prefixed name would
    // get the prefix twice. The text for further items starts with a comma because it is attached
    // to the end of a list. Accented letters are written directly, so this file must be compiled
    // as UTF-8.
    const std::vector<Row> rows = {
        {s(messages::kNoWordContentTypes),
         "El archivo no es un documento de Word (.docx): falta [Content_Types].xml de WordprocessingML"},
        {s(messages::kNoDocumentPart), "El archivo no es un documento de Word (.docx): falta word/document.xml"},
        {messages::mainPartInvalid("word/document.xml"), "word/document.xml no es XML válido"},
        {messages::mainPartDeclaresDoctype("word/document.xml"),
         "word/document.xml declara DOCTYPE/ENTITY (posible XXE): rechazado por seguridad"},
        {messages::mainPartNestsTooDeep("word/document.xml"),
         "word/document.xml anida elementos a más de 512 niveles: rechazado por seguridad"},
        {messages::mainPartTooLarge("word/document.xml"),
         "word/document.xml supera el límite de 256 MB por parte del documento"},
        {messages::mainPartUnreadable("word/document.xml"), "word/document.xml está dañado en el archivo y no se pudo leer"},
        {messages::mainPartWithoutBody("word/main.xml"), "word/main.xml no contiene <w:body>"},
        {s(messages::kLinkWithoutHyperlinkRelationship),
         "Vínculos cuya relación no es de hipervínculo: se importa su texto sin el vínculo"},
        {s(messages::kDeepReplyChains),
         "Respuestas a comentarios encadenadas a más de 64 niveles: las más profundas se unen a su hilo"},
        {s(messages::kStrictDocument), "El documento usa la conformidad estricta ISO/IEC 29500 (Strict), que no se "
                                       "admite: guárdelo como documento de Word (.docx) normal"},
        {s(messages::kDamagedDocx), "El archivo .docx está dañado y no se pudo abrir"},
        {s(messages::kCannotCreateDocx), "No se pudo crear el .docx"},
        {s(messages::kReadBackTruncated),
         "Documento guardado entero, pero supera 100000 párrafos: al abrirlo de nuevo solo se leen los primeros 100000"},
        {s(messages::kOutOfMemoryOnDocx), "No hay memoria suficiente para crear el .docx"},
        {s(messages::kDocxTooLarge), "El .docx sería demasiado grande para crearlo: escribirlo supera la memoria de "
                                     "trabajo de una orden (896 MiB); guárdelo como .nolvar o divida el documento"},
        {s(messages::kDocxTooLargeToReopen),
         "El .docx sería demasiado grande para crearlo: al abrirlo de nuevo superaría la memoria de trabajo de una "
         "orden (896 MiB); guárdelo como .nolvar o divida el documento"},
        {s(messages::kDocxPartTooLarge),
         "El .docx sería demasiado grande para crearlo: su XML superaría lo que se lee al abrirlo (256 MiB por "
         "parte, 512 MiB entre todas); guárdelo como .nolvar o divida el documento"},
        {messages::cannotCreateDocx("disk full"), "No se pudo crear el .docx: disk full"},
        {s(messages::kUnreadableStyles), "word/styles.xml ilegible: se usan los estilos por defecto"},
        {s(messages::kOversizedParts), "Partes del documento descartadas por su tamaño"},
        {messages::partDeclaresDoctype("word/x.xml"),
         "La parte word/x.xml declara DOCTYPE/ENTITY (posible XXE): rechazada"},
        {s(messages::kGlossaryDropped), "Bloques de creación (glossary) descartados"},
        {s(messages::kEmbeddingsDropped),
         "Objetos incrustados (OLE) descartados: se conserva su imagen de vista previa si la hay"},
        {s(messages::kChartsDropped), "Gráficos de Word descartados"},
        {s(messages::kMacrosDropped), "Macros descartadas"},
        {messages::moreItems(3), ", … y 3 más"},
        {messages::unsupportedElement("w:foo"), "Elemento <w:foo> no soportado: ignorado"},
        {messages::unsupportedBlock("bar"), "Bloque <w:bar> no soportado: ignorado"},
        {messages::elementInsideRun("v:shape"), "Elemento <v:shape> dentro de un run: ignorado"},
        {messages::unsupportedRunContent("baz"), "Contenido de run <w:baz> no soportado: ignorado"},
        {messages::mathElementOutsideEquation("m:r"), "Elemento matemático <m:r> fuera de una ecuación: ignorado"},
        {messages::unsupportedParagraphProperty("x"), "Propiedad de párrafo <w:x> no soportada: ignorada"},
        {messages::unsupportedCharacterProperty("y"), "Propiedad de carácter <w:y> no soportada: ignorada"},
        {s(messages::kTruncated), "Documento truncado: supera 100000 párrafos"},
        {s(messages::kAltChunkDropped), "Contenido externo incrustado (altChunk) descartado"},
        {s(messages::kDeletedText),
         "Texto eliminado con control de cambios descartado (se importa el documento como aceptado)"},
        {s(messages::kRubyFlattened), "Texto con guía fonética (ruby) importado sin la guía"},
        {s(messages::kHiddenTextDropped), "Texto oculto descartado"},
        {s(messages::kDoubleStrikeDegraded), "Tachado doble degradado a tachado simple"},
        {s(messages::kListWithoutDefinition), "Lista con definición ausente en numbering.xml: se importa sin viñeta"},
        {s(messages::kEquationsLinear), "Ecuaciones importadas a la notación lineal del editor (revisar las complejas)"},
        {messages::fieldsImportedAsText("DATE"), "Campos DATE importados como texto (se conserva su último valor)"},
        {s(messages::kMultiParagraphFields),
         "Campos que abarcan varios párrafos (índices, tablas de contenido…) importados como texto"},
        {s(messages::kUnanchoredComments), "Comentarios sin posición en el texto descartados"},
        {s(messages::kNestedNoteReferences), "Referencias a notas dentro de otra nota descartadas"},
        {s(messages::kFootnoteWithoutText), "Nota al pie con texto ausente: referencia descartada"},
        {s(messages::kNoSectionProperties), "El documento no declara w:sectPr: se usa A4 con márgenes de 1440 twips"},
        {s(messages::kLineNumbersDropped), "Números de línea descartados"},
        {s(messages::kPageNumberingDropped),
         "Numeración de páginas de las secciones descartada (se numeran 1, 2, 3 en todo el documento)"},
        {messages::pageNumberFormat("lowerRoman"), "formato lowerRoman"},
        {messages::pageNumberRestart(-3), "reinicio en -3"},
        {s(messages::kHeaderFooterMissing), "Encabezado o pie con relación ausente: descartado"},
        {s(messages::kHeaderFooterUnreadable), "Encabezado o pie ilegible: descartado"},
        {s(messages::kTablesInHeaderFooter), "Tablas en encabezados o pies aplanadas en párrafos"},
        {s(messages::kFloatingTables), "Tablas flotantes colocadas en el flujo del texto"},
        {s(messages::kNestedTables), "Tablas anidadas aplanadas: sus párrafos se importan en la celda que las contiene"},
        {s(messages::kRowsInControls), "Filas dentro de controles de contenido: se importan sus párrafos sin la tabla"},
        {s(messages::kTooManyColumns), "Tablas de más de 64 columnas: las celdas sobrantes se unen a la última de su fila"},
        {s(messages::kTooManyCells),
         "Tablas demasiado grandes: las filas que superan 500000 celdas se importan como párrafos"},
        {s(messages::kTableWithoutRows), "Tabla sin filas descartada"},
        {s(messages::kMissingImage), "Imagen ausente en el paquete: descartada"},
        {s(messages::kDamagedImage), "Imagen dañada en el paquete: descartada"},
        {s(messages::kLinkedImage), "Imágenes vinculadas a archivos externos descartadas"},
        {s(messages::kImageRelationshipMissing), "Imagen con relación ausente en el paquete: descartada"},
        {messages::onlyFirstImages(500), "Se importaron solo las primeras 500 imágenes"},
        {s(messages::kImageTooLarge), "Imágenes de más de 10 MB descartadas"},
        {s(messages::kImagesOverBudget), "Imágenes descartadas: el documento supera 512 MB de imágenes"},
        {s(messages::kUnsupportedImageFormat),
         "Imágenes descartadas por formato no soportado (se admiten PNG, JPEG, GIF, WebP, BMP, EMF, WMF y SVG)"},
        {s(messages::kSvgWithoutFallback), "Imágenes SVG sin reserva PNG: se conservan pero no se dibujan"},
        {s(messages::kSvgDrawnWithFallback), "Imágenes SVG dibujadas con su reserva PNG"},
        {s(messages::kEmfPlusOnly), "Metarchivos EMF+ sin registros GDI: no se dibujan"},
        {s(messages::kMetafileUnknownRecords), "Metarchivos con registros no reconocidos (se dibuja lo que se entiende)"},
        {s(messages::kSmartArtDropped), "SmartArt de Word descartado"},
        {s(messages::kShapesDropped), "Formas y objetos gráficos sin imagen descartados"},
        {s(messages::kEmptyDrawingsDropped), "Imágenes u objetos de dibujo vacíos descartados"},
        {s(messages::kVmlDropped), "Objetos VML (formas, OLE) descartados"},
        {s(messages::kTextBoxesAfterAnchor), "Cuadros de texto importados como párrafos a continuación de su ancla"},
    };
    // The check does not stop at the first difference, so one run lists every text that changed
    // along with its expected form.
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected);
}

// A refused Word save keeps the start scripts match, names the limit it meets with the figure
// the code holds, and the ways out.
TEST(DocxMessages, ATooLargeSaveNamesItsLimitAndTheWayOut) {
    // Shifting right by 20 divides by 1048576, which turns bytes into MiB and drops any remainder.
    // A budget of 939524096 bytes gives the "896 MiB" found in the sentences. A budget that is not
    // a whole number of MiB would be shown rounded down.
    const std::string budget = std::to_string(core::kWorkBudgetBytes >> 20) + " MiB";
    // The words after the figure are part of the search, so the limit for one part cannot be
    // mistaken for the limit on all of them. With 268435456 bytes this reads "256 MiB por parte".
    const std::string part = std::to_string(kPartCeiling >> 20) + " MiB por parte";
    // This is the limit on the XML of all parts together, and 536870912 bytes read "512 MiB entre
    // todas".
    const std::string parts = std::to_string(kXmlTextBudget >> 20) + " MiB entre todas";
    const struct {
        std::string_view sentence;
        // Each refusal lists the pieces its sentence must contain. The first two share the same
        // memory budget and differ in the step that exceeds it, writing the file or opening it
        // again, so the words for that step are required along with the figure. The third names
        // two limits and needs both.
        std::vector<std::string> limit;
    } refusals[] = {
        {messages::kDocxTooLarge, {"escribirlo", budget}},
        {messages::kDocxTooLargeToReopen, {"al abrirlo de nuevo", budget}},
        {messages::kDocxPartTooLarge, {part, parts}},
    };
    for (const auto& r : refusals) {
        // The trace adds the sentence to any failure in this round of the loop. The checks on its
        // start and end would otherwise report only that a condition was false, without saying for
        // which refusal.
        SCOPED_TRACE(r.sentence);
        // Scripts match on this beginning, so it has to stay the same for all three refusals. The
        // colon and the space belong to it, and the reason that differs comes after them.
        EXPECT_TRUE(r.sentence.starts_with("El .docx sería demasiado grande para crearlo: "));
        // The search accepts a piece anywhere in the sentence, so the wording around a figure can
        // change without touching this test. The missing piece is printed on failure.
        for (const std::string& word : r.limit) EXPECT_NE(r.sentence.find(word), std::string_view::npos) << word;
        // The way out must close the sentence, with nothing after it, and the semicolon in front
        // sets it apart from the reason.
        EXPECT_TRUE(r.sentence.ends_with("; guárdelo como .nolvar o divida el documento"));
    }
}

} // namespace
} // namespace nolvar::docx
