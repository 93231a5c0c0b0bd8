/*
 * Builds the messages that carry a value, each by setting it between two fixed pieces of Spanish
 * text. Part paths, reasons and numbers go through around and appear whole. Names taken from the
 * markup go through aroundName, which limits their length before they are joined in.
 */
#include "docx/Messages.h"

#include "core/Unicode.h"

namespace nolvar::docx::messages {

namespace {

// The views are copied into the result before it returns, so callers may pass temporaries such as
// the result of std::to_string.
std::string around(std::string_view before, std::string_view subject, std::string_view after) {
    std::string out(before);
    out += subject;
    out += after;
    return out;
}

// A name read from the markup, cut as every echoed name is.
std::string aroundName(std::string_view before, std::string_view name, std::string_view after) {
    return around(before, core::echoedText(name, kEchoedNameBytes), after);
}

} // namespace

std::string cannotCreateDocx(std::string_view reason) { return around("No se pudo crear el .docx: ", reason, ""); }

std::string partDeclaresDoctype(std::string_view path) {
    return around("La parte ", path, " declara DOCTYPE/ENTITY (posible XXE): rechazada");
}

// The import falls back on this one when the refused part exceeds neither the depth nor the
// attribute limit.
std::string mainPartInvalid(std::string_view path) { return around("", path, " no es XML válido"); }

std::string mainPartDeclaresDoctype(std::string_view path) {
    return around("", path, " declara DOCTYPE/ENTITY (posible XXE): rechazado por seguridad");
}

std::string mainPartTagHasTooManyAttributes(std::string_view path) {
    // The figure is plain text, while the import decides by io::kXmlMaxEqualsPerTag; a change to
    // that limit has to be repeated here.
    return around("", path, " tiene una etiqueta con más de 256 atributos: rechazado por seguridad");
}

std::string partEncodingNotSupported(std::string_view path, std::string_view encoding) {
    // The path appears whole and only the encoding name is cut. The inner string lives until the
    // outer call has copied it.
    return around("La parte ", path, aroundName(" declara la codificación ", encoding, ", que no se admite: se lee como UTF-8"));
}

std::string mainPartNestsTooDeep(std::string_view path) {
    // As with the attribute count, this number is written out by hand and has to follow
    // io::kXmlMaxDepth.
    return around("", path, " anida elementos a más de 512 niveles: rechazado por seguridad");
}

std::string mainPartTooLarge(std::string_view path) {
    return around("", path, " supera el límite de 256 MB por parte del documento");
}

std::string mainPartUnreadable(std::string_view path) {
    return around("", path, " está dañado en el archivo y no se pudo leer");
}

std::string mainPartWithoutBody(std::string_view path) { return around("", path, " no contiene <w:body>"); }

// Starts with its own comma because it is appended right after the last listed item: a count of 3
// gives ", … y 3 más".
std::string moreItems(std::size_t count) { return around(", … y ", std::to_string(count), " más"); }

std::string unsupportedElement(std::string_view name) { return aroundName("Elemento <", name, "> no soportado: ignorado"); }

// The w: prefix is already in the text, so the caller passes "foo" to get <w:foo>; a qualified
// name would show the prefix twice.
std::string unsupportedBlock(std::string_view localName) {
    return aroundName("Bloque <w:", localName, "> no soportado: ignorado");
}

std::string elementInsideRun(std::string_view name) { return aroundName("Elemento <", name, "> dentro de un run: ignorado"); }

std::string unsupportedRunContent(std::string_view localName) {
    return aroundName("Contenido de run <w:", localName, "> no soportado: ignorado");
}

std::string mathElementOutsideEquation(std::string_view name) {
    return aroundName("Elemento matemático <", name, "> fuera de una ecuación: ignorado");
}

std::string unsupportedParagraphProperty(std::string_view localName) {
    return aroundName("Propiedad de párrafo <w:", localName, "> no soportada: ignorada");
}

std::string unsupportedCharacterProperty(std::string_view localName) {
    return aroundName("Propiedad de carácter <w:", localName, "> no soportada: ignorada");
}

std::string fieldsImportedAsText(std::string_view fieldName) {
    return aroundName("Campos ", fieldName, " importados como texto (se conserva su último valor)");
}

// A fragment rather than a sentence, meant to be listed after kPageNumberingDropped: "lowerRoman"
// gives "formato lowerRoman".
std::string pageNumberFormat(std::string_view format) { return aroundName("formato ", format, ""); }

std::string pageNumberRestart(std::int32_t start) { return around("reinicio en ", std::to_string(start), ""); }

std::string onlyFirstImages(std::size_t count) {
    return around("Se importaron solo las primeras ", std::to_string(count), " imágenes");
}

} // namespace nolvar::docx::messages
