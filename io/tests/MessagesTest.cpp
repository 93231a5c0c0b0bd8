#include "io/Messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

// Every text io/ gives the user, byte for byte: a changed word is a changed output.
TEST(IoMessages, ExactTexts) {
    struct Row { std::string text; const char* expected; };
    const std::vector<Row> rows = {
        {messages::fileNotFound("a.txt"), "Archivo no encontrado: a.txt"},
        {messages::cannotOpenFile("a.txt", "Permission denied"), "No se pudo abrir el archivo: a.txt (Permission denied)"},
        {messages::cannotReadFile("a.txt"), "No se pudo leer el archivo: a.txt"},
        {messages::isAFolder("d"), "Es una carpeta, no un archivo: d"},
        {messages::folderNotFound("d/"), "No existe la carpeta: d/"},
        {messages::notARegularFile("f"), "No es un archivo normal: f"},
        {messages::fileTooLarge("big"), "El archivo es demasiado grande: big"},
        {std::string(messages::kDocumentTooLarge), "El documento es demasiado grande para abrirlo"},
        {std::string(messages::kUnknownFormat), "Formato de archivo no reconocido"},
        {std::string(messages::kDamagedDocument), "No se pudo abrir el documento: el archivo está dañado"},
        {std::string(messages::kNeitherNolvarNorWord), "El archivo no es un documento de Nolvar ni de Word"},
        {std::string(messages::kWordNotZip), "El archivo no es un ZIP válido (.docx)"},
        {std::string(messages::kEncryptedWord),
         "El documento está protegido con contraseña (cifrado) y no se puede abrir: quite la contraseña y guárdelo de nuevo"},
        {messages::htmlIsExportOnly("p.html"), "Las páginas web (.html) solo se pueden exportar, no abrir: p.html"},
        {std::string(messages::kWordBinaryFile),
         "El archivo es un documento de Word 97-2003 (.doc), que no se puede abrir: ábralo en el programa que lo "
         "creó y guárdelo como documento de Word (.docx)"},
        {std::string(messages::kRtfFile),
         "El archivo es un documento RTF, que no se puede abrir: ábralo en el programa que lo creó y guárdelo como "
         "documento de Word (.docx)"},
        {std::string(messages::kOpenDocumentFile),
         "El archivo es un documento OpenDocument (como .odt), que no se puede abrir: ábralo en el programa que lo "
         "creó y guárdelo como documento de Word (.docx)"},
        {std::string(messages::kPdfFile),
         "El archivo es un PDF, que no se puede abrir: abra el documento original en el programa que creó el PDF y "
         "guárdelo como documento de Word (.docx)"},
        {std::string(messages::kPackageNotZip), "El archivo no es un documento de Nolvar válido (no es un ZIP)"},
        {messages::packageOfOtherType("text/plain"), "El archivo no es un documento de Nolvar (tipo «text/plain»)"},
        {std::string(messages::kPackageWithoutDocumentJson), "El documento de Nolvar está dañado: falta document.json"},
        {std::string(messages::kPackageDocumentJsonUnreadable),
         "El documento de Nolvar está dañado: document.json no se puede leer"},
        {std::string(messages::kImagesMissingInPackage), "Imágenes ausentes en el documento: se muestran vacías"},
        {std::string(messages::kMediaFolderMissing),
         "No se encontró la carpeta «media» junto al documento: las imágenes se muestran vacías"},
        {std::string(messages::kMediaFilesMissing), "Imágenes no encontradas en la carpeta «media»: se muestran vacías"},
        {std::string(messages::kWordImportNotAvailable),
         "La importación de documentos de Word (.docx) aún no está disponible"},
        {std::string(messages::kWordExportNotAvailable),
         "La exportación a documentos de Word (.docx) aún no está disponible"},
        {messages::unsupportedSaveFormat("x.odt"), "Formato de archivo no soportado para guardar: x.odt"},
        {messages::cannotSaveDocument("bad_alloc"), "No se pudo guardar el documento: bad_alloc"},
        {std::string(messages::kOutOfMemoryOnSave), "No hay memoria suficiente para guardar el documento"},
        {std::string(messages::kCannotCreatePackage), "No se pudo crear el documento de Nolvar"},
        {std::string(messages::kWebPageTooLarge), "La página web sería demasiado grande: sus imágenes pasan de 512 MiB"},
        {messages::cannotCreateMediaFolder("out/media", "File exists"),
         "No se pudo crear la carpeta de imágenes: out/media (File exists)"},
        {messages::targetFolderMissing("/no/such"), "El directorio de destino no existe: /no/such"},
        {messages::fileWriteProtected("t"), "No se pudo guardar el archivo (está protegido contra escritura): t"},
        {messages::folderForbidsReplacing("t"),
         "No se pudo guardar el archivo (su carpeta no permite reemplazar ni quitar archivos): t"},
        {messages::cannotCreateFile("t", ENOENT), "No se pudo crear el archivo: t (No such file or directory)"},
        {messages::cannotWriteFile("t", ENOSPC), "No se pudo escribir el archivo: t (No space left on device)"},
        {messages::cannotReplaceFile("t", EACCES),
         "No se pudo guardar el archivo (¿está abierto en otro programa?): t (Permission denied)"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text, row.expected);
}

} // namespace
} // namespace nolvar::io
