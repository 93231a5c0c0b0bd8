// The letters and notices: formal letter, application letter, reference letter, memo and
// circular. They share the date line, addressee block, subject line, salutation, closing and
// signature, written once below.
#include "templates/Builders.h"

namespace nolvar::templates {
namespace {

// The date comes from b.dateText, which instantiateTemplate fills from the caller's date or, when
// none is given, from today's local date. Only the city stays a bracketed placeholder. The
// circular prints the same text centred under its title and so does not call this helper.
void dateLine(TemplateBuilder& b)
{
    addParagraph(b, "[Ciudad], " + b.dateText, paragraphSpec("Normal", R"({"align":"right","after":240})"));
}

void subjectLine(TemplateBuilder& b, const std::string& subject)
{
    // Two runs are needed because bold is a run property: the label carries boldChar() and the
    // subject carries no props. The space that separates them sits inside the label run.
    addParagraph(b, jsonArray({textRun("Asunto: ", boldChar()), textRun(subject)}),
                 paragraphSpec("Normal", R"({"after":240})"));
}

void salutation(TemplateBuilder& b, const std::string& text)
{
    addParagraph(b, text, paragraphSpec("Normal", R"({"after":200})"));
}

void closing(TemplateBuilder& b, const std::string& text)
{
    addParagraph(b, text, paragraphSpec("Normal", R"({"before":120})"));
}

void noteLine(TemplateBuilder& b, const std::string& text)
{
    // The empty second snippet leaves the paragraph props null and is there to reach the third
    // argument, the run props. The spacing is thus left to the style, while size and colour are
    // set here.
    addParagraph(b, text, paragraphSpec("SinEspacio", {}, R"({"size":9,"color":"$GRAY"})"));
}

std::string companyDetails()
{
    // The first + joins a literal to middleDot, so middleDot has to stay a string class object. If
    // it became a plain char pointer, this expression would not compile.
    return "[Dirección]" + middleDot + "[Ciudad]" + middleDot + "[Teléfono]" + middleDot + companyEmailPlaceholder;
}

} // namespace

void buildCartaFormal(TemplateBuilder& b)
{
    // The letterhead is a header paragraph, not body text, although it is appended to the same
    // block list. It takes its block ids first here, so the body ids start after it.
    b.addLetterheadHeader("[Nombre de la empresa]", companyDetails());
    // The null overlay keeps the default 9 pt grey of headers and footers.
    addFooter(b, "[Nombre de la empresa]" + middleDot + webPlaceholder, "center", Json());
    dateLine(b);
    // The helper writes the "Señor(a)" line itself and sets the first element in bold, so the list
    // must begin with the name and must not repeat the greeting.
    b.addRecipientBlock({"[Nombre del destinatario]", "[Cargo]", "[Empresa u organización]", "[Ciudad]"});
    addBlankLines(b, 1);
    subjectLine(b, "[Asunto de la carta]");
    salutation(b, "Estimado(a) señor(a) [Apellido]:");
    bodyParagraph(b, "Me dirijo a usted con el fin de [exponer el motivo de la carta: solicitar, informar, agradecer o "
                     "presentar una propuesta]. [Contexto breve: antecedentes o relación previa que justifica la "
                     "comunicación].");
    bodyParagraph(b, "[Desarrollo del asunto: detalle la información, las condiciones o la petición concreta. Si "
                     "procede, enumere los puntos principales, indique plazos y adjunte los documentos de respaldo].");
    bodyParagraph(b, "Agradezco de antemano la atención prestada y quedo a su disposición para ampliar cualquier "
                     "información que considere necesaria.");
    closing(b, "Cordialmente,");
    // The first element becomes the bold line, so the sender's name has to lead. The block brings
    // its own two blank lines, which is why no addBlankLines call stands between the closing and
    // the signature.
    addSignatureBlock(
        b, {"[Nombre del remitente]", "[Cargo]", "[Empresa]", "[Teléfono]" + middleDot + companyEmailPlaceholder},
        "left");
    addBlankLines(b, 1);
    noteLine(b, "Anexos: [Relación de documentos adjuntos, si los hay].");
}

void buildCartaPresentacion(TemplateBuilder& b)
{
    // This letter comes from a person, so the name and contact line are body paragraphs instead of
    // a letterhead in the page header. They appear once, at the top of the text. The zero "after"
    // keeps the name tight against the contact line below it.
    addParagraph(b, "[Nombre y apellidos]",
                 paragraphSpec("Normal", R"({"after":0})", R"({"size":16,"bold":true,"color":"$ACCENT"})"));
    // The rule under the contact details is the bottom border of this paragraph, so it moves with
    // the text and needs no block of its own. The 280 twips after it (14 pt) separate it from the
    // date line.
    addParagraph(
        b,
        "[Profesión u ocupación]" + middleDot + "[Ciudad]" + middleDot + "[Teléfono]" + middleDot +
            personalEmailPlaceholder,
        paragraphSpec("Normal",
                      R"({"after":280,"borders":{"bottom":{"style":"single","sz":6,"space":4,"color":"$LINE"}}})",
                      R"({"size":9.5,"color":"$GRAY"})"));
    dateLine(b);
    b.addRecipientBlock({"[Nombre de la persona de contacto]", "[Cargo]", "[Empresa]"});
    addBlankLines(b, 1);
    subjectLine(b, "Candidatura al cargo de [nombre del cargo]");
    salutation(b, "Estimado(a) señor(a) [Apellido]:");
    bodyParagraph(b, "Le escribo para presentar mi candidatura al cargo de [nombre del cargo], publicado en [medio o "
                     "fecha de la convocatoria]. Soy [profesión] con [N] años de experiencia en [área], y creo que mi "
                     "perfil encaja con lo que su equipo necesita.");
    bodyParagraph(b, "En [última empresa] he [logro concreto y medible: p. ej. lideré un proyecto que redujo los "
                     "tiempos de entrega un 30 %]. Además, domino [herramientas o competencias clave] y me desenvuelvo "
                     "bien en [entorno de trabajo: equipos multidisciplinarios, atención al cliente, etc.].");
    bodyParagraph(b, "Me atrae especialmente [empresa] por [motivo: su proyecto, cultura, sector o valores], y me "
                     "gustaría contribuir a [objetivo concreto de la posición].");
    bodyParagraph(b,
                  "Adjunto mi hoja de vida. Agradecería la oportunidad de conversar en una entrevista y ampliar cómo "
                  "puedo aportar a su organización.");
    closing(b, "Atentamente,");
    // Phone, e-mail and profile are joined into one string because each element becomes its own
    // paragraph. The block therefore has two lines: the bold name and one contact line.
    addSignatureBlock(b,
                      {"[Nombre y apellidos]", "[Teléfono]" + middleDot + personalEmailPlaceholder + middleDot +
                                                   "[perfil profesional en línea]"},
                      "left");
}

// The letter is open to whoever reads it, so it has neither an addressee block nor a subject line,
// and the generic salutation follows the date directly.
void buildCartaRecomendacion(TemplateBuilder& b)
{
    b.addLetterheadHeader("[Nombre de la empresa o institución]", companyDetails());
    dateLine(b);
    salutation(b, "A quien corresponda:");
    // The sentence is cut into three runs so that just the name is bold. The joining characters
    // belong to the plain runs: the first ends in a space and the third starts with a comma. An
    // edit must keep them there, or the words run together or the comma turns bold.
    bodyParagraph(b, jsonArray({textRun("Por medio de la presente me permito recomendar a "),
                                textRun("[Nombre de la persona recomendada]", boldChar()),
                                textRun(", identificado(a) con [tipo y número de documento], quien se desempeñó como "
                                        "[cargo] en [empresa o institución] entre [mes y año] y [mes y año].")}));
    bodyParagraph(b, "Durante ese tiempo demostró [cualidades destacadas: responsabilidad, iniciativa, capacidad de "
                     "trabajo en equipo] y obtuvo resultados como [logro concreto]. Su desempeño fue siempre "
                     "[valoración], y su trato con colegas y clientes, [valoración].");
    bodyParagraph(b,
                  "Por lo anterior, no dudo en recomendarle para [cargo, programa o propósito], convencido(a) de que "
                  "será un aporte valioso. Quedo a disposición para cualquier aclaración en los datos de contacto "
                  "que figuran abajo.");
    closing(b, "Atentamente,");
    addSignatureBlock(b,
                      {"[Nombre de quien recomienda]", "[Cargo]" + middleDot + "[Empresa o institución]",
                       "[Teléfono]" + middleDot + companyEmailPlaceholder},
                      "left");
}

void buildMemorando(TemplateBuilder& b)
{
    // The title is a "Normal" paragraph with direct formatting, not a heading or title style, so a
    // change to those styles in the base document does not reach it.
    addParagraph(b, "MEMORANDO",
                 paragraphSpec("Normal", R"({"after":60})", R"({"size":26,"bold":true,"color":"$ACCENT"})"));
    addParagraph(b, "[Nombre de la empresa]" + middleDot + "[Área o dependencia]",
                 paragraphSpec("Normal", R"({"after":240})", R"({"size":10,"color":"$GRAY"})"));
    // The rows appear in the order of the pairs. The date is one of them, which is why this
    // template makes no dateLine call. The label column is 1600 twips, about 2.8 cm.
    addKeyValueTable(b,
                     {{"PARA:", "[Nombre y cargo del destinatario]"},
                      {"DE:", "[Nombre y cargo de quien lo emite]"},
                      {"FECHA:", b.dateText},
                      {"ASUNTO:", "[Tema del memorando]"}},
                     1600);
    // The last two arguments are the line size and the space after it in twips. The memo uses a
    // heavier line (12) than the circular (6), with the same 240 below.
    addBottomRule(b, "#2F5496", 12, 240);
    bodyParagraph(b, "[Primer párrafo: exponga con claridad el motivo del memorando y lo que se espera del "
                     "destinatario].");
    bodyParagraph(b, "[Segundo párrafo: detalle las instrucciones, fechas límite, responsables o información de apoyo. "
                     "Si son varios puntos, use una lista:]");
    addBulletList(b, jsonArray({"[Punto o instrucción 1]", "[Punto o instrucción 2]", "[Punto o instrucción 3]"}),
                  Json());
    // The para keys given here win over the justification, but this snippet has no "align", so the
    // paragraph is justified and also gets 120 twips above it. Adding "align" to the snippet would
    // cancel the justification.
    addJustifiedParagraph(b, "Agradezco su atención y cumplimiento.", paragraphSpec("Normal", R"({"before":120})"));
    addSignatureBlock(b, {"[Nombre de quien emite]", "[Cargo]"}, "left");
    addBlankLines(b, 1);
    noteLine(b, "Copia: [Áreas o personas en copia]");
}

void buildCircular(TemplateBuilder& b)
{
    b.addLetterheadHeader("[Nombre de la empresa]", companyDetails());
    // The year follows the date of the document, not a constant: with a date in 2026 the title
    // reads "CIRCULAR N.º [001-2026]". The brackets enclose the whole number, so the user still
    // sees it as a value to replace.
    addParagraph(
        b, "CIRCULAR N.º [001-" + b.yearText + "]",
        paragraphSpec("Normal", R"({"align":"center","after":60})", R"({"size":16,"bold":true,"color":"$ACCENT"})"));
    addParagraph(b, "[Ciudad], " + b.dateText,
                 paragraphSpec("Normal", R"({"align":"center","after":280})", R"({"color":"$GRAY"})"));
    // There is no date row, unlike in the memo, because the date already stands under the title.
    addKeyValueTable(b,
                     {{"PARA:", "[Todo el personal / Comunidad / Área]"},
                      {"DE:", "[Dirección o dependencia que emite]"},
                      {"ASUNTO:", "[Tema de la circular]"}},
                     1600);
    addBottomRule(b, "#BFBFBF", 6, 240);
    bodyParagraph(b, "Cordial saludo. Nos permitimos informar que [motivo del comunicado: cambio, medida, evento o "
                     "recordatorio], con vigencia a partir de [fecha].");
    // The small gap of 80 twips (4 pt) keeps this lead-in visually attached to the list that
    // follows.
    addParagraph(b, "Puntos a tener en cuenta:", paragraphSpec("Normal", R"({"after":80})"));
    // List paragraphs need a definition in b.document, whose numbering documentFromBuilder copies
    // over that of the base. Use the list helpers instead of writing numbered paragraphs by hand,
    // so that the definition is there.
    b.addNumberedList(
        jsonArray({"[Disposición o novedad 1]", "[Disposición o novedad 2]", "[Disposición o novedad 3]"}), Json());
    addJustifiedParagraph(b,
                          "Cualquier inquietud puede dirigirse a [área o persona de contacto] a través de [canal: "
                          "correo, extensión, oficina].",
                          paragraphSpec("Normal", R"({"before":120})"));
    bodyParagraph(b, "Agradecemos su atención y colaboración.");
    addSignatureBlock(b, {"[Nombre]", "[Cargo]", "[Nombre de la empresa]"}, "left");
}

} // namespace nolvar::templates
