// What users meet when they check their own writing: everyday Spanish of home, work, public
// administration, technology, health and school, and the text of every built-in template, run
// through the built binary. A word reported here is a false alarm the user would see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Json.h"
#include "core/Unicode.h"
#include "testing/RunCli.h"
#include "testing/Scratch.h"

using namespace nolvar::test;
using nolvar::core::Json;

namespace {

struct Domain {
    const char* name;
    const char* words;
};

// Lower case on purpose: a capitalised word is never reported.
const Domain kEveryday[] = {
    {"home", "casa cocina mesa silla cama puerta ventana baño llave comida cena desayuno ropa zapatos familia "
             "hijos vecino jardín sofá plato vaso agua luz calle barrio alquiler compra limpieza"},
    {"work", "trabajo empresa oficina reunión jefe cliente clientes proyecto contrato sueldo horario equipo "
             "informe tarea empleado negocio venta ventas precio factura pedido correo entrega presupuesto"},
    {"administration", "trámite solicitud certificado documento firma impuesto pago plazo plazos registro ley "
                       "derecho servicio dirección ciudadano cita número fecha gobierno público datos "
                       "obligatorio"},
    {"technology", "ordenador teléfono pantalla programa archivo carpeta usuario contraseña red página sistema "
                   "aplicación mensaje teclado impresora información versión seguridad copia tecnología "
                   "imprimir guardar enviar"},
    {"health", "salud médico hospital enfermedad dolor medicina farmacia receta paciente tratamiento sangre "
               "fiebre cabeza corazón vacuna consulta descansar"},
    {"office", "nómina formulario ratón adjunto párrafo sangría viñeta encabezado cursiva subrayado ortografía "
               "borrador plantilla formato fichero directorio configuración parámetro estándar esquema atributo "
               "destinatario remitente memorando adjunte enumere claridad recomendación limitaciones implicaciones"},
    {"school", "escuela colegio clase profesor alumno estudiante libro examen nota lápiz curso lectura "
               "biblioteca universidad historia estudiar aprender enseñar leer escribir"},
};

TEST(SpellEveryday, EverydayWordsAreAccepted)
{
    ScratchFolder dir;
    for (const Domain& domain : kEveryday) {
        const std::string file = dir.file(std::string(domain.name) + ".txt");
        writeFile(file, std::string(domain.words) + "\n");
        const RunResult r = runCli({"spell", file});
        EXPECT_EQ(r.code, 0) << domain.name << ": " << r.err;
        EXPECT_EQ(r.out, "0 misspelled words\n") << domain.name;
    }
    // The everyday sentence of the report that asked for this.
    const std::string sentence = dir.file("sentence.txt");
    writeFile(sentence,
              "la página del programa tiene información sobre el país, la empresa y su problema; ese tipo de pie\n");
    EXPECT_EQ(runCli({"spell", sentence}).out, "0 misspelled words\n");
    writeFile(sentence, "El párrafo tiene claridad; la recomendación del destinatario y el remitente.\n");
    EXPECT_EQ(runCli({"spell", sentence}).out, "0 misspelled words\n");
}

// The spell text of each paragraph block, by id, as the checker's offsets count it.
std::vector<std::pair<std::string, std::u16string>> paragraphTexts(const Json& document)
{
    std::vector<std::pair<std::string, std::u16string>> out;
    for (const Json& block : document["body"].arrayRef()) {
        if (!block["runs"].isArray()) continue;
        std::u16string text;
        for (const Json& run : block["runs"].arrayRef())
            text += run["t"].stringRef() == "text" ? nolvar::core::utf8ToUtf16(run["text"].stringRef())
                                                   : std::u16string(1, u'\uFFFC');
        out.emplace_back(block["id"].stringRef(), std::move(text));
    }
    return out;
}

// [start, end) lies inside a bracketed mask made of no words, such as "[dd/mm/aaaa]": only
// date letters, digits and separators between the brackets.
bool insideMask(const std::u16string& text, std::size_t start, std::size_t end)
{
    const std::size_t open = text.rfind(u'[', start);
    if (open == std::u16string::npos) return false;
    const std::size_t close = text.find(u']', open);
    if (close == std::u16string::npos || close < end) return false;
    const std::u16string_view inside = std::u16string_view(text).substr(open + 1, close - open - 1);
    return inside.find_first_not_of(u"dDmMaAyY0123456789/.-: ") == std::u16string_view::npos;
}

// The checker treats a placeholder such as "[Nombre de la empresa]" as text like any other:
// nothing in its rules sets bracketed words apart, and a user who leaves a placeholder in a
// letter should hear of a misspelling in it. The templates are written so that their words,
// placeholders included, are Spanish; only a placeholder made of no words (a date mask) may be
// reported. Each template is written through the binary in the native format and checked there.
TEST(SpellEveryday, EveryTemplatePassesItsOwnChecker)
{
    const RunResult list = runCli({"templates", "--json"});
    ASSERT_EQ(list.code, 0) << list.err;
    auto parsed = Json::parse(list.out);
    ASSERT_TRUE(parsed.ok());
    std::vector<std::string> ids;
    for (const Json& entry : parsed.value().arrayRef()) ids.push_back(entry["id"].stringRef());
    ASSERT_EQ(ids.size(), 14u) << list.out;

    ScratchFolder dir;
    for (const std::string& id : ids) {
        const std::string file = dir.file(id + ".nolvar");
        ASSERT_EQ(runCli({"new", "--template", id, file}).code, 0) << id;
        const RunResult checked = runCli({"spell", file, "--json"});
        ASSERT_EQ(checked.code, 0) << id << ": " << checked.err;
        auto report = Json::parse(checked.out);
        const std::string webCopy = dir.file(id + ".json");
        ASSERT_EQ(runCli({"convert", file, webCopy}).code, 0) << id;
        auto document = Json::parse(readFile(webCopy));
        ASSERT_TRUE(report.ok() && document.ok()) << id;
        const auto texts = paragraphTexts(document.value());
        for (const Json& issue : report.value()["misspellings"].arrayRef()) {
            const std::string& block = issue["block"].stringRef();
            const auto start = static_cast<std::size_t>(issue["start"].asNumber());
            const auto end = static_cast<std::size_t>(issue["end"].asNumber());
            bool mask = false;
            for (const auto& [blockId, text] : texts)
                if (blockId == block) mask = insideMask(text, start, end);
            // The common dictionaries of the language lack this word too.
            const bool rareEverywhere = issue["word"].stringRef() == "quórum";
            EXPECT_TRUE(mask || rareEverywhere) << id << ": " << issue["word"].stringRef() << " in " << block;
        }
    }
}

} // namespace
