// What io/ says to the user, in Spanish: the errors of opening, reading, writing and saving a
// document and the warnings a load can carry. Every text here reaches the user as written
// (the CLI prints it after the file's name), and io/tests/MessagesTest.cpp pins each one. A
// name, path or system reason goes in where a function takes it, unchanged.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::io::messages {

// --- Reading a file ------------------------------------------------------------------------

std::string fileNotFound(std::string_view name);
// `reason` is the system's own, as strerror gives it.
std::string cannotOpenFile(std::string_view name, std::string_view reason);
std::string cannotReadFile(std::string_view name);
std::string isAFolder(std::string_view name);
std::string folderNotFound(std::string_view name);
std::string notARegularFile(std::string_view name);
std::string fileTooLarge(std::string_view name);

// --- Opening a document --------------------------------------------------------------------

inline constexpr std::string_view kDocumentTooLarge = "El documento es demasiado grande para abrirlo";
inline constexpr std::string_view kUnknownFormat = "Formato de archivo no reconocido";
inline constexpr std::string_view kDamagedDocument = "No se pudo abrir el documento: el archivo está dañado";
inline constexpr std::string_view kNeitherNolvarNorWord = "El archivo no es un documento de Nolvar ni de Word";
inline constexpr std::string_view kWordNotZip = "El archivo no es un ZIP válido (.docx)";
inline constexpr std::string_view kEncryptedWord =
    "El documento está protegido con contraseña (cifrado) y no se puede abrir: quite la contraseña y guárdelo de nuevo";
std::string htmlIsExportOnly(std::string_view fileName);
// Files of other programs: what the file is, and how to get a document this tool reads.
inline constexpr std::string_view kWordBinaryFile =
    "El archivo es un documento de Word 97-2003 (.doc), que no se puede abrir: ábralo en el programa que lo creó "
    "y guárdelo como documento de Word (.docx)";
inline constexpr std::string_view kRtfFile =
    "El archivo es un documento RTF, que no se puede abrir: ábralo en el programa que lo creó y guárdelo como "
    "documento de Word (.docx)";
inline constexpr std::string_view kOpenDocumentFile =
    "El archivo es un documento OpenDocument (como .odt), que no se puede abrir: ábralo en el programa que lo "
    "creó y guárdelo como documento de Word (.docx)";
inline constexpr std::string_view kPdfFile =
    "El archivo es un PDF, que no se puede abrir: abra el documento original en el programa que creó el PDF y "
    "guárdelo como documento de Word (.docx)";

inline constexpr std::string_view kPackageNotZip = "El archivo no es un documento de Nolvar válido (no es un ZIP)";
std::string packageOfOtherType(std::string_view mimeType);
inline constexpr std::string_view kPackageWithoutDocumentJson =
    "El documento de Nolvar está dañado: falta document.json";
inline constexpr std::string_view kPackageDocumentJsonUnreadable =
    "El documento de Nolvar está dañado: document.json no se puede leer";

inline constexpr std::string_view kImagesMissingInPackage = "Imágenes ausentes en el documento: se muestran vacías";
inline constexpr std::string_view kMediaFolderMissing =
    "No se encontró la carpeta «media» junto al documento: las imágenes se muestran vacías";
inline constexpr std::string_view kMediaFilesMissing = "Imágenes no encontradas en la carpeta «media»: se muestran vacías";

inline constexpr std::string_view kWordImportNotAvailable =
    "La importación de documentos de Word (.docx) aún no está disponible";
inline constexpr std::string_view kWordExportNotAvailable =
    "La exportación a documentos de Word (.docx) aún no está disponible";

// --- Saving a document ---------------------------------------------------------------------

std::string unsupportedSaveFormat(std::string_view fileName);
std::string cannotSaveDocument(std::string_view reason);
inline constexpr std::string_view kOutOfMemoryOnSave = "No hay memoria suficiente para guardar el documento";
inline constexpr std::string_view kCannotCreatePackage = "No se pudo crear el documento de Nolvar";
inline constexpr std::string_view kWebPageTooLarge =
    "La página web sería demasiado grande: sus imágenes pasan de 512 MiB";
// Refusals of the command's work budget (core/WorkBudget.h) while a file is being made: each
// names what would be too large.
inline constexpr const char* kSavedDocumentTooLarge = "El documento sería demasiado grande para guardarlo";
inline constexpr const char* kWebPageOverBudget = "La página web sería demasiado grande para crearla";
inline constexpr const char* kReplacementTooLarge = "El resultado del reemplazo sería demasiado grande";
std::string cannotCreateMediaFolder(std::string_view folder, std::string_view reason);
// A "media" folder that is a symbolic link: pictures are not written through it.
std::string mediaFolderIsLink(std::string_view folder);

// --- Writing a file ------------------------------------------------------------------------

std::string targetFolderMissing(std::string_view folder);
// An existing target the user may not write (its mode, not the folder's, forbids it).
std::string fileWriteProtected(std::string_view target);
// A target whose folder lets files be added but not renamed or removed (append-only).
std::string folderForbidsReplacing(std::string_view target);
// The three below take the system's reason (strerror of `error`) in parentheses at the end.
std::string cannotCreateFile(std::string_view target, int error);
std::string cannotWriteFile(std::string_view target, int error);
std::string cannotReplaceFile(std::string_view target, int error);

} // namespace nolvar::io::messages
