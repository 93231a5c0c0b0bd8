#include "docx/Messages.h"

namespace nolvar::docx::messages {

namespace {

std::string around(std::string_view before, std::string_view subject, std::string_view after) {
    std::string out(before);
    out += subject;
    out += after;
    return out;
}

} // namespace

std::string cannotCreateDocx(std::string_view reason) { return around("No se pudo crear el .docx: ", reason, ""); }

std::string partDeclaresDoctype(std::string_view path) {
    return around("La parte ", path, " declara DOCTYPE/ENTITY (posible XXE): rechazada");
}

std::string mainPartInvalid(std::string_view path) { return around("", path, " no es XML válido"); }

std::string mainPartDeclaresDoctype(std::string_view path) {
    return around("", path, " declara DOCTYPE/ENTITY (posible XXE): rechazado por seguridad");
}

std::string mainPartNestsTooDeep(std::string_view path) {
    return around("", path, " anida elementos a más de 512 niveles: rechazado por seguridad");
}

std::string mainPartTooLarge(std::string_view path) {
    return around("", path, " supera el límite de 256 MB por parte del documento");
}

std::string mainPartUnreadable(std::string_view path) {
    return around("", path, " está dañado en el archivo y no se pudo leer");
}

std::string mainPartWithoutBody(std::string_view path) { return around("", path, " no contiene <w:body>"); }

std::string moreItems(std::size_t count) { return around(", … y ", std::to_string(count), " más"); }

std::string unsupportedElement(std::string_view name) { return around("Elemento <", name, "> no soportado: ignorado"); }

std::string unsupportedBlock(std::string_view localName) {
    return around("Bloque <w:", localName, "> no soportado: ignorado");
}

std::string elementInsideRun(std::string_view name) { return around("Elemento <", name, "> dentro de un run: ignorado"); }

std::string unsupportedRunContent(std::string_view localName) {
    return around("Contenido de run <w:", localName, "> no soportado: ignorado");
}

std::string mathElementOutsideEquation(std::string_view name) {
    return around("Elemento matemático <", name, "> fuera de una ecuación: ignorado");
}

std::string unsupportedParagraphProperty(std::string_view localName) {
    return around("Propiedad de párrafo <w:", localName, "> no soportada: ignorada");
}

std::string unsupportedCharacterProperty(std::string_view localName) {
    return around("Propiedad de carácter <w:", localName, "> no soportada: ignorada");
}

std::string fieldsImportedAsText(std::string_view fieldName) {
    return around("Campos ", fieldName, " importados como texto (se conserva su último valor)");
}

std::string onlyFirstImages(std::size_t count) {
    return around("Se importaron solo las primeras ", std::to_string(count), " imágenes");
}

} // namespace nolvar::docx::messages
