// What docx/ says to the user, in Spanish: the errors of opening and writing a Word document
// and the warnings an import carries (what was dropped, flattened or ignored). Every text here
// reaches the user as written (the CLI prints it after the file's name), and
// docx/tests/MessagesTest.cpp pins each one. An element, part or field name goes in where a
// function takes it, unchanged. Texts io/ already owns (a document too large, a file that is
// not a ZIP) are io::messages' and are not repeated here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nolvar::docx::messages {

// --- Opening a Word document ---------------------------------------------------------------

inline constexpr std::string_view kNoWordContentTypes =
    "El archivo no es un documento de Word (.docx): falta [Content_Types].xml de WordprocessingML";
inline constexpr std::string_view kNoDocumentPart = "El archivo no es un documento de Word (.docx): falta word/document.xml";
// Reasons the main document part (word/document.xml, or where the package relationship puts
// it) is refused; `path` is that part.
std::string mainPartInvalid(std::string_view path);
std::string mainPartDeclaresDoctype(std::string_view path);
std::string mainPartNestsTooDeep(std::string_view path);
std::string mainPartTagHasTooManyAttributes(std::string_view path);
std::string mainPartTooLarge(std::string_view path);
std::string mainPartUnreadable(std::string_view path);
std::string mainPartWithoutBody(std::string_view path);
inline constexpr std::string_view kStrictDocument =
    "El documento usa la conformidad estricta ISO/IEC 29500 (Strict), que no se admite: guárdelo como "
    "documento de Word (.docx) normal";
inline constexpr std::string_view kDamagedDocx = "El archivo .docx está dañado y no se pudo abrir";

// --- Writing a Word document ---------------------------------------------------------------

inline constexpr std::string_view kCannotCreateDocx = "No se pudo crear el .docx";
inline constexpr std::string_view kOutOfMemoryOnDocx = "No hay memoria suficiente para crear el .docx";
// Refusals of a Word save too large, each naming the limit it meets and what works instead.
// They start alike ("El .docx sería demasiado grande para crearlo"), which scripts may match.
// The command's work budget (core/WorkBudget.h) refused what the writer was about to hold.
inline constexpr const char* kDocxTooLarge =
    "El .docx sería demasiado grande para crearlo: escribirlo supera la memoria de trabajo de una orden "
    "(896 MiB); guárdelo como .nolvar o divida el documento";
// The file would be written, but opening it again would take more than a command's work budget.
inline constexpr const char* kDocxTooLargeToReopen =
    "El .docx sería demasiado grande para crearlo: al abrirlo de nuevo superaría la memoria de trabajo de "
    "una orden (896 MiB); guárdelo como .nolvar o divida el documento";
// A part's XML would pass what the import reads of one part, or of all parts together.
inline constexpr const char* kDocxPartTooLarge =
    "El .docx sería demasiado grande para crearlo: su XML superaría lo que se lee al abrirlo (256 MiB por "
    "parte, 512 MiB entre todas); guárdelo como .nolvar o divida el documento";
std::string cannotCreateDocx(std::string_view reason);
// A body past the import's block limit is written whole, for the word processors that read it
// all; this tool reads back its first blocks only.
inline constexpr std::string_view kReadBackTruncated =
    "Documento guardado entero, pero supera 100000 párrafos: al abrirlo de nuevo solo se leen los primeros 100000";

// --- Import warnings: the package ----------------------------------------------------------

inline constexpr std::string_view kUnreadableStyles = "word/styles.xml ilegible: se usan los estilos por defecto";
inline constexpr std::string_view kOversizedParts = "Partes del documento descartadas por su tamaño";
std::string partDeclaresDoctype(std::string_view path);
// A part whose XML declaration names an encoding other than UTF-8, UTF-16 and the single-byte
// Latin ones; the encoding name is cut as element names are.
std::string partEncodingNotSupported(std::string_view path, std::string_view encoding);
inline constexpr std::string_view kGlossaryDropped = "Bloques de creación (glossary) descartados";
inline constexpr std::string_view kEmbeddingsDropped =
    "Objetos incrustados (OLE) descartados: se conserva su imagen de vista previa si la hay";
inline constexpr std::string_view kChartsDropped = "Gráficos de Word descartados";
inline constexpr std::string_view kMacrosDropped = "Macros descartadas";
// A grouped warning lists at most a few items and ends with this after the last one shown.
std::string moreItems(std::size_t count);

// --- Import warnings: the body -------------------------------------------------------------

// Names read from the markup (elements, properties, fields) are echoed up to this many bytes.
inline constexpr std::size_t kEchoedNameBytes = 64;

// `name` as written in the markup, prefix included ("w:foo", "v:shape").
std::string unsupportedElement(std::string_view name);
std::string unsupportedBlock(std::string_view localName);
std::string elementInsideRun(std::string_view name);
std::string unsupportedRunContent(std::string_view localName);
std::string mathElementOutsideEquation(std::string_view name);
std::string unsupportedParagraphProperty(std::string_view localName);
std::string unsupportedCharacterProperty(std::string_view localName);
inline constexpr std::string_view kTruncated = "Documento truncado: supera 100000 párrafos";
inline constexpr std::string_view kAltChunkDropped = "Contenido externo incrustado (altChunk) descartado";
inline constexpr std::string_view kDeletedText =
    "Texto eliminado con control de cambios descartado (se importa el documento como aceptado)";
inline constexpr std::string_view kRubyFlattened = "Texto con guía fonética (ruby) importado sin la guía";
inline constexpr std::string_view kHiddenTextDropped = "Texto oculto descartado";
inline constexpr std::string_view kDoubleStrikeDegraded = "Tachado doble degradado a tachado simple";
inline constexpr std::string_view kListWithoutDefinition =
    "Lista con definición ausente en numbering.xml: se importa sin viñeta";
inline constexpr std::string_view kEquationsLinear =
    "Ecuaciones importadas a la notación lineal del editor (revisar las complejas)";

// --- Import warnings: fields, comments, notes ----------------------------------------------

std::string fieldsImportedAsText(std::string_view fieldName);
inline constexpr std::string_view kMultiParagraphFields =
    "Campos que abarcan varios párrafos (índices, tablas de contenido…) importados como texto";
inline constexpr std::string_view kLinkWithoutHyperlinkRelationship =
    "Vínculos cuya relación no es de hipervínculo: se importa su texto sin el vínculo";
inline constexpr std::string_view kDeepReplyChains =
    "Respuestas a comentarios encadenadas a más de 64 niveles: las más profundas se unen a su hilo";
inline constexpr std::string_view kUnanchoredComments = "Comentarios sin posición en el texto descartados";
inline constexpr std::string_view kNestedNoteReferences = "Referencias a notas dentro de otra nota descartadas";
inline constexpr std::string_view kFootnoteWithoutText = "Nota al pie con texto ausente: referencia descartada";

// --- Import warnings: sections, headers and footers ----------------------------------------

inline constexpr std::string_view kNoSectionProperties =
    "El documento no declara w:sectPr: se usa A4 con márgenes de 1440 twips";
inline constexpr std::string_view kLineNumbersDropped = "Números de línea descartados";
// Followed by ": " and what the sections ask of their page numbers (pageNumberFormat,
// pageNumberRestart).
inline constexpr std::string_view kPageNumberingDropped =
    "Numeración de páginas de las secciones descartada (se numeran 1, 2, 3 en todo el documento)";
// A section's page-number format as Word names it ("lowerRoman"), cut as echoed names are.
std::string pageNumberFormat(std::string_view format);
std::string pageNumberRestart(std::int32_t start);
inline constexpr std::string_view kHeaderFooterMissing = "Encabezado o pie con relación ausente: descartado";
inline constexpr std::string_view kHeaderFooterUnreadable = "Encabezado o pie ilegible: descartado";
inline constexpr std::string_view kTablesInHeaderFooter = "Tablas en encabezados o pies aplanadas en párrafos";

// --- Import warnings: tables ---------------------------------------------------------------

inline constexpr std::string_view kFloatingTables = "Tablas flotantes colocadas en el flujo del texto";
inline constexpr std::string_view kNestedTables =
    "Tablas anidadas aplanadas: sus párrafos se importan en la celda que las contiene";
inline constexpr std::string_view kRowsInControls =
    "Filas dentro de controles de contenido: se importan sus párrafos sin la tabla";
inline constexpr std::string_view kTooManyColumns =
    "Tablas de más de 64 columnas: las celdas sobrantes se unen a la última de su fila";
inline constexpr std::string_view kTooManyCells =
    "Tablas demasiado grandes: las filas que superan 500000 celdas se importan como párrafos";
inline constexpr std::string_view kTableWithoutRows = "Tabla sin filas descartada";

// --- Import warnings: images and drawings --------------------------------------------------

inline constexpr std::string_view kMissingImage = "Imagen ausente en el paquete: descartada";
// An image part whose stored data is also another entry's (two names over one stream).
inline constexpr std::string_view kDamagedImage = "Imagen dañada en el paquete: descartada";
inline constexpr std::string_view kLinkedImage = "Imágenes vinculadas a archivos externos descartadas";
inline constexpr std::string_view kImageRelationshipMissing = "Imagen con relación ausente en el paquete: descartada";
std::string onlyFirstImages(std::size_t count);
inline constexpr std::string_view kImageTooLarge = "Imágenes de más de 10 MB descartadas";
inline constexpr std::string_view kImagesOverBudget = "Imágenes descartadas: el documento supera 512 MB de imágenes";
// The grouped warnings below are followed by ": " and the images they concern.
inline constexpr std::string_view kUnsupportedImageFormat =
    "Imágenes descartadas por formato no soportado (se admiten PNG, JPEG, GIF, WebP, BMP, EMF, WMF y SVG)";
inline constexpr std::string_view kSvgWithoutFallback = "Imágenes SVG sin reserva PNG: se conservan pero no se dibujan";
inline constexpr std::string_view kSvgDrawnWithFallback = "Imágenes SVG dibujadas con su reserva PNG";
inline constexpr std::string_view kEmfPlusOnly = "Metarchivos EMF+ sin registros GDI: no se dibujan";
inline constexpr std::string_view kMetafileUnknownRecords =
    "Metarchivos con registros no reconocidos (se dibuja lo que se entiende)";
inline constexpr std::string_view kSmartArtDropped = "SmartArt de Word descartado";
inline constexpr std::string_view kShapesDropped = "Formas y objetos gráficos sin imagen descartados";
inline constexpr std::string_view kEmptyDrawingsDropped = "Imágenes u objetos de dibujo vacíos descartados";
inline constexpr std::string_view kVmlDropped = "Objetos VML (formas, OLE) descartados";
inline constexpr std::string_view kTextBoxesAfterAnchor =
    "Cuadros de texto importados como párrafos a continuación de su ancla";

} // namespace nolvar::docx::messages
