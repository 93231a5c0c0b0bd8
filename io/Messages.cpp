/*
 * Builds the user messages that carry a name, path or reason known only at run time; those with
 * fixed wording are constants in the header. The public functions supply a sentence and pass it to
 * one of three helpers, which build on each other: one appends the subject, the next adds a reason
 * in parentheses, the last gets that reason from a system error number. They keep no state of
 * their own and return a new string.
 */
#include "io/Messages.h"

#include <cstring>

namespace nolvar::io::messages {

namespace {

// Puts nothing between the two, so the sentence must bring its own ending, usually ": ". "Archivo
// no encontrado: " with "a.txt" gives "Archivo no encontrado: a.txt".
std::string joined(std::string_view sentence, std::string_view subject) {
    std::string out(sentence);
    out += subject;
    return out;
}

// The parentheses are written even around an empty reason, which would leave " ()" at the end.
std::string withReason(std::string_view sentence, std::string_view subject, std::string_view reason) {
    std::string out = joined(sentence, subject);
    out += " (";
    out += reason;
    out += ')';
    return out;
}

// `error` is an errno value, which the caller must save before another call overwrites it. The
// text of strerror may sit in a buffer that later calls reuse; it is copied into the result before
// this returns.
std::string withSystemReason(std::string_view sentence, std::string_view subject, int error) {
    return withReason(sentence, subject, std::strerror(error));
}

} // namespace

std::string fileNotFound(std::string_view name) { return joined("Archivo no encontrado: ", name); }
std::string cannotOpenFile(std::string_view name, std::string_view reason) {
    return withReason("No se pudo abrir el archivo: ", name, reason);
}
std::string cannotReadFile(std::string_view name) { return joined("No se pudo leer el archivo: ", name); }
std::string isAFolder(std::string_view name) { return joined("Es una carpeta, no un archivo: ", name); }
std::string folderNotFound(std::string_view name) { return joined("No existe la carpeta: ", name); }
std::string notARegularFile(std::string_view name) { return joined("No es un archivo normal: ", name); }
std::string fileTooLarge(std::string_view name) { return joined("El archivo es demasiado grande: ", name); }

std::string htmlIsExportOnly(std::string_view fileName) {
    return joined("Las páginas web (.html) solo se pueden exportar, no abrir: ", fileName);
}

// The sentence opens a quotation and a parenthesis, so both must be closed after the type.
std::string packageOfOtherType(std::string_view mimeType) {
    std::string out = joined("El archivo no es un documento de Nolvar (tipo «", mimeType);
    out += "»)";
    return out;
}

std::string unsupportedSaveFormat(std::string_view fileName) {
    return joined("Formato de archivo no soportado para guardar: ", fileName);
}
// Here the reason itself is the subject, so it follows the colon without parentheses.
std::string cannotSaveDocument(std::string_view reason) { return joined("No se pudo guardar el documento: ", reason); }
std::string cannotCreateMediaFolder(std::string_view folder, std::string_view reason) {
    return withReason("No se pudo crear la carpeta de imágenes: ", folder, reason);
}

std::string mediaFolderIsLink(std::string_view folder) {
    return joined("La carpeta de imágenes es un enlace simbólico y no se guardan imágenes a través de él "
                  "(bórrelo o guarde el documento en otra carpeta): ",
                  folder);
}

std::string targetFolderMissing(std::string_view folder) {
    return joined("El directorio de destino no existe: ", folder);
}
std::string fileWriteProtected(std::string_view target) {
    return joined("No se pudo guardar el archivo (está protegido contra escritura): ", target);
}
std::string folderForbidsReplacing(std::string_view target) {
    return joined("No se pudo guardar el archivo (su carpeta no permite reemplazar ni quitar archivos): ", target);
}
std::string cannotCreateFile(std::string_view target, int error) {
    return withSystemReason("No se pudo crear el archivo: ", target, error);
}
std::string cannotWriteFile(std::string_view target, int error) {
    return withSystemReason("No se pudo escribir el archivo: ", target, error);
}
std::string cannotReplaceFile(std::string_view target, int error) {
    return withSystemReason("No se pudo guardar el archivo (¿está abierto en otro programa?): ", target, error);
}

} // namespace nolvar::io::messages
