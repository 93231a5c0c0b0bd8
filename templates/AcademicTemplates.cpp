// The academic and personal templates: academic paper, curriculum vitae and certificate. The
// curriculum and the certificate set their own page before their first block, so every width
// they compute follows their margins.
#include "templates/Builders.h"

namespace nolvar::templates {
namespace {

// Adds one paragraph in the Normal style. The centring is not done here: it comes from the align
// entry in the para JSON, so a caller that leaves it out gets whatever alignment Normal has.
// charProps may be omitted when the text needs no character formatting of its own.
void centred(TemplateBuilder& b, const std::string& text, const char* para, const char* charProps = "")
{
    addParagraph(b, text, paragraphSpec("Normal", para, charProps));
}

} // namespace

// Builds a cover page, a page break, then the body with numbered sections and a reference list. It
// never assigns b.section, unlike the other two builders, so the paper keeps the page the builder
// already has.
void buildTrabajoAcademico(TemplateBuilder& b)
{
    // The blank lines push the title down the cover. After that the spacing does the grouping: a
    // small after (60 to 120) holds related lines together, and 1200 opens the gap before the next
    // group, as between subtitle and student or teacher and institution.
    addBlankLines(b, 6);
    centred(b, "[TÍTULO DEL TRABAJO]", R"({"align":"center","after":120})", R"({"size":20,"bold":true})");
    centred(b, "[Subtítulo, si lo hay]", R"({"align":"center","after":1200})", R"({"size":13,"color":"$GRAY"})");
    centred(b, "[Nombre del estudiante o autores]", R"({"align":"center","after":80})", R"({"size":13})");
    centred(b, "[Código o grupo]", R"({"align":"center","after":1200})", R"({"color":"$GRAY"})");
    centred(b, "[Asignatura o curso]", R"({"align":"center","after":60})");
    centred(b, "Docente: [Nombre del docente]", R"({"align":"center","after":1200})");
    centred(b, "[Nombre de la institución]", R"({"align":"center","after":60})", R"({"bold":true})");
    centred(b, "[Facultad o programa]", R"({"align":"center","after":60})");
    centred(b, "[Ciudad], " + b.yearText, R"({"align":"center"})");
    // Ends the cover, so that the introduction starts on a fresh page however many cover lines are
    // filled in.
    b.addPageBreak();

    auto heading2 = [&b](const char* text) { addHeading2(b, text, paragraphSpec("Heading2")); };
    heading1(b, "Introducción");
    bodyParagraph(
        b, "[Presente el tema, el problema o la pregunta que aborda el trabajo, su importancia y la estructura del "
           "documento].");
    // The section numbers are typed into the heading text here and in the subsections below, so
    // adding or moving a section means renumbering the following ones by hand.
    heading1(b, "1. Marco conceptual");
    bodyParagraph(
        b, "[Conceptos y autores en los que se apoya el trabajo. Cite las fuentes en el texto, p. ej. (Apellido, "
           "año)].");
    heading1(b, "2. Desarrollo");
    heading2("2.1 [Primer apartado]");
    bodyParagraph(b, "[Desarrollo del apartado].");
    heading2("2.2 [Segundo apartado]");
    bodyParagraph(b, "[Desarrollo del apartado].");
    heading1(b, "Conclusiones");
    bodyParagraph(
        b, "[Principales hallazgos o aprendizajes, respuesta a la pregunta planteada y posibles líneas de trabajo "
           "futuro].");
    heading1(b, "Referencias");
    // One hanging-indent para, parsed once and copied into every reference.
    const ParagraphSpec reference = paragraphSpec("Normal", R"({"left":720,"first":-720,"after":120,"align":"left"})");
    // Three entries from four literals: the second and third literals have no comma between them
    // and join into one reference. A comma added there would split the article's DOI into a
    // paragraph of its own.
    for (const char* entry :
         {"[Apellido, N.] ([año]). [Título del libro en cursiva]. [Editorial].",
          "[Apellido, N.] ([año]). [Título del artículo]. [Nombre de la revista], [volumen]([número]), [páginas]. "
          "[DOI o URL]",
          "[Organización] ([año]). [Título de la página]. [URL]"})
        addParagraph(b, entry, reference);
    addPageNumberFooter(b, "");
}

void buildCurriculum(TemplateBuilder& b)
{
    b.section = pageSetupJson(1134, false);
    const int w = b.usableWidth();

    // The line under each section title is the paragraph's own bottom border, so it moves with the
    // text. allCaps does the capitals, which lets callers pass titles in normal case.
    auto curriculumSectionHeading = [&b](const char* title) {
        addParagraph(
            b, title,
            paragraphSpec(
                "Normal",
                R"({"before":200,"after":100,"borders":{"bottom":{"style":"single","sz":4,"space":2,"color":"$LINE"}}})",
                R"({"size":12,"bold":true,"color":"$ACCENT","allCaps":true})"));
    };
    // Writes two paragraphs, such as "[Cargo]  —  [Empresa]" with only the role in bold, then the
    // grey details. The zero after on the first keeps the pair together. The separator is wrapped
    // in std::string because two C strings cannot be joined with +.
    auto curriculumEntry = [&b](const char* role, const char* organisation, const char* details) {
        addParagraph(b, jsonArray({textRun(role, boldChar()), textRun(std::string("  —  ") + organisation)}),
                     paragraphSpec("Normal", R"({"after":0})"));
        addParagraph(b, details, paragraphSpec("Normal", R"({"after":60})", R"({"size":9.5,"color":"$GRAY"})"));
    };

    addParagraph(b, "[Nombre y apellidos]",
                 paragraphSpec("Normal", R"({"after":0})", R"({"size":26,"bold":true,"color":"$ACCENT"})"));
    addParagraph(b, "[Profesión o cargo objetivo]",
                 paragraphSpec("Normal", R"({"after":80})", R"({"size":13,"color":"$GRAY"})"));
    addParagraph(
        b,
        "[Ciudad]" + middleDot + "[Teléfono]" + middleDot + personalEmailPlaceholder + middleDot +
            "[perfil profesional en línea]",
        paragraphSpec("Normal",
                      R"({"after":240,"borders":{"bottom":{"style":"single","sz":12,"space":6,"color":"$ACCENT"}}})",
                      R"({"size":9.5,"color":"$GRAY"})"));
    curriculumSectionHeading("Perfil profesional");
    bodyParagraph(b, "[Tres o cuatro líneas que resuman quién eres, tu experiencia más relevante, tus fortalezas y "
                     "lo que buscas].");

    curriculumSectionHeading("Experiencia laboral");
    // Both jobs show this same list, so an edit here changes the two of them.
    const Json achievements =
        jsonArray({"[Logro o responsabilidad con resultado medible]", "[Logro o responsabilidad]"});
    const Json tight = parseStyleSnippet(R"({"after":20})");
    curriculumEntry("[Cargo]", "[Empresa]", "[Ciudad]  ·  [Mes año] – Actualidad");
    b.addList(achievements, "lb-disc", tight);
    curriculumEntry("[Cargo anterior]", "[Empresa]", "[Ciudad]  ·  [Mes año] – [Mes año]");
    addBulletList(b, achievements, tight);

    curriculumSectionHeading("Formación académica");
    // Studies reuse the job layout: the degree takes the bold role position and the institution
    // that of the organisation.
    curriculumEntry("[Título obtenido]", "[Institución]", "[Ciudad]  ·  [Año de grado]");
    curriculumEntry("[Curso, diplomado o certificación]", "[Institución]", "[Año]");

    curriculumSectionHeading("Habilidades");
    TableSpec skills;
    // The second column takes what is left of the width instead of being rounded too, so an odd
    // width loses or gains nothing: for 9001 the halves are 4500 and 4501 in one order or the
    // other.
    const int half = roundToInt(0.5 * w);
    skills.cols = jsonArray({half, w - half});
    skills.props = parseStyleSnippet(R"({"borders":"none"})");
    // One row of two cells, matching the two widths in cols. Each cell holds three paragraphs
    // whose bullets are plain characters in the text, not list items.
    skills.rows =
        jsonArray({jsonArray({Json::object({{"paras", jsonArray({"•  [Habilidad técnica 1]", "•  [Habilidad técnica 2]",
                                                                 "•  [Habilidad técnica 3]"})}}),
                              Json::object({{"paras", jsonArray({"•  [Competencia 1: comunicación, liderazgo…]",
                                                                 "•  [Competencia 2]", "•  [Competencia 3]"})}})})});
    addTable(b, skills);

    curriculumSectionHeading("Idiomas");
    // Language names are bold runs and levels plain ones. The spaces and dots between languages
    // belong to the level runs, so a language added at the end needs a separator put after the
    // level before it.
    addParagraph(b,
                 jsonArray({textRun("Español: ", boldChar()), textRun("nativo   ·   "), textRun("Inglés: ", boldChar()),
                            textRun("[nivel]   ·   "), textRun("[Otro idioma]: ", boldChar()), textRun("[nivel]")}),
                 paragraphSpec("Normal"));
    curriculumSectionHeading("Referencias");
    // The empty braces fill the paragraph properties' place, so that the colour lands in the
    // character properties.
    addParagraph(b, "Disponibles a solicitud.", paragraphSpec("Normal", {}, R"({"color":"$GRAY"})"));
}

void buildCertificado(TemplateBuilder& b)
{
    b.section = pageSetupJson(1134, true);
    b.pageBorder = parseStyleSnippet(R"({"style":"double","color":"$ACCENT","width":4,"space":28})");
    const int w = b.usableWidth();

    addBlankLines(b, 2);
    centred(b, "[NOMBRE DE LA INSTITUCIÓN O EMPRESA]", R"({"align":"center","after":360})",
            R"({"size":13,"bold":true,"color":"$GRAY","allCaps":true})");
    centred(b, "CERTIFICADO", R"({"align":"center","after":120})", R"({"size":40,"bold":true,"color":"$ACCENT"})");
    centred(b, "DE [PARTICIPACIÓN / ASISTENCIA / RECONOCIMIENTO]", R"({"align":"center","after":360})",
            R"({"size":12,"color":"$GRAY"})");
    centred(b, "Se otorga a", R"({"align":"center","after":120})", R"({"size":13,"italic":true})");
    // The indents on both sides narrow the paragraph that carries the bottom border, which serves
    // as the line under the name.
    centred(
        b, "[Nombre de la persona]",
        R"({"align":"center","after":240,"borders":{"bottom":{"style":"single","sz":6,"space":8,"color":"$LINE"}},"left":1800,"right":1800})",
        R"({"size":28,"bold":true,"color":"$ACCENT_DARK"})");
    centred(b,
            "por su [participación / asistencia / desempeño] en [nombre del curso, evento o programa], realizado del "
            "[fecha inicial] al [fecha final] en [ciudad], con una intensidad de [N] horas.",
            R"({"align":"center","left":900,"right":900,"after":480})", R"({"size":12})");
    // The closing full stop is added here, so dateText has to come without one.
    centred(b, "Se expide en [Ciudad], a los " + b.dateText + ".", R"({"align":"center","after":720})",
            R"({"size":11,"color":"$GRAY"})");

    TableSpec signatures;
    // The middle column absorbs the rounding, so the three add up to w exactly while the outer two
    // stay equal: 10000 gives 3333, 3334, 3333, and 10001 gives 3334, 3333, 3334.
    const int third = roundToInt(w / 3.0);
    signatures.cols = jsonArray({third, w - 2 * third, third});
    signatures.props = parseStyleSnippet(R"({"borders":"none"})");
    // Built once and placed in both outer cells. The empty string between them is the gap that
    // separates the two signatures.
    const Json signature = signatureCell("[Nombre]", "[Cargo]", R"({"para":{"align":"center"}})");
    signatures.rows = jsonArray({jsonArray({signature, "", signature})});
    addTable(b, signatures);
}

} // namespace nolvar::templates
