// The catalogue of built-in templates and their categories.
#include "templates/Builders.h"
#include "templates/Templates.h"

namespace nolvar::templates {

// Holds the fixed table of templates, a lighter listing of it without the build functions, and the
// categories that group them. The listing is derived from the table, so a template is added in one
// place and appears in the same order in both. Lookups by id search the listing. Each of the three
// lists is built on the first call and then kept for the rest of the program, which is what makes
// the returned references and pointers lasting.
const std::vector<TemplateEntry>& templateCatalogue()
{
    // The values in a row are matched by position. The category must repeat an id from
    // templateCategories, and the id must be unique, because findTemplate stops at the first
    // match.
    static const std::vector<TemplateEntry> catalogue = {
        {"carta-formal", "Carta formal", "Carta comercial con membrete, destinatario, asunto y firma.", "cartas", true,
         buildCartaFormal},
        {"carta-presentacion", "Carta de presentación",
         "Candidatura a un cargo: quién eres, qué aportas y por qué esa empresa.", "cartas", false,
         buildCartaPresentacion},
        {"carta-recomendacion", "Carta de recomendación",
         "Referencia laboral o académica de una persona, con datos de contacto.", "cartas", false,
         buildCartaRecomendacion},
        {"memorando", "Memorando", "Comunicación interna breve: para, de, fecha, asunto y contenido.", "cartas", false,
         buildMemorando},
        {"circular", "Circular / comunicado",
         "Aviso general para todo el personal o la comunidad, con los puntos clave.", "cartas", false, buildCircular},
        {"cotizacion", "Cotización", "Oferta de productos o servicios con tabla de ítems, totales y condiciones.",
         "comercial", true, buildCotizacion},
        {"cuenta-cobro", "Cuenta de cobro",
         "Cobro de honorarios o servicios: valor, concepto, detalle y datos de pago.", "comercial", false,
         buildCuentaCobro},
        {"propuesta-comercial", "Propuesta comercial",
         "Propuesta de proyecto: resumen, alcance, entregables, inversión y aceptación.", "comercial", false,
         buildPropuestaComercial},
        {"informe-ejecutivo", "Informe",
         "Informe con resumen ejecutivo, objetivos, metodología, resultados y conclusiones.", "informes", true,
         buildInformeEjecutivo},
        {"informe-avance", "Informe de avance de proyecto",
         "Estado del proyecto: avance por actividad, riesgos, incidencias y próximos pasos.", "informes", false,
         buildInformeAvance},
        {"acta-reunion", "Acta de reunión", "Asistentes, orden del día, desarrollo, compromisos y firmas.", "informes",
         true, buildActaReunion},
        {"trabajo-academico", "Trabajo académico", "Portada, introducción, desarrollo, conclusiones y referencias.",
         "academico", false, buildTrabajoAcademico},
        {"curriculum", "Currículum vitae", "Hoja de vida: perfil, experiencia, formación, habilidades e idiomas.",
         "personal", true, buildCurriculum},
        {"certificado", "Certificado / constancia",
         "Diploma apaisado con borde: participación, asistencia o reconocimiento.", "personal", false,
         buildCertificado},
    };
    return catalogue;
}

namespace {

// Copies rows in catalogue order and leaves out the build function, so users of the listing can't
// start a build from it.
std::vector<TemplateInfo> buildTemplateList()
{
    std::vector<TemplateInfo> list;
    for (const TemplateEntry& entry : templateCatalogue())
        list.push_back({entry.id, entry.title, entry.description, entry.category, entry.featured});
    return list;
}

} // namespace

const std::vector<TemplateInfo>& listTemplates()
{
    // Must stay static: findTemplate hands out addresses of its elements, which would dangle if
    // each call made a new vector.
    static const std::vector<TemplateInfo> list = buildTemplateList();
    return list;
}

// Compares the whole id, case included, and gives null when nothing matches, so callers must test
// the result. The pointer belongs to the list and must not be deleted.
const TemplateInfo* findTemplate(std::string_view id)
{
    for (const TemplateInfo& info : listTemplates())
        if (info.id == id) return &info;
    return nullptr;
}

const std::vector<TemplateCategory>& templateCategories()
{
    // The first text of each pair is the key the catalogue rows use; changing it means changing
    // those rows too. The second is the wording to show.
    static const std::vector<TemplateCategory> categories = {
        {"cartas", "Cartas y comunicaciones"}, {"comercial", "Comercial"},
        {"informes", "Informes y actas"},      {"academico", "Académico"},
        {"personal", "Personal y otros"},
    };
    return categories;
}

} // namespace nolvar::templates
