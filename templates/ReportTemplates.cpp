// The report templates: report, progress report and minutes of a meeting. Headers and footers
// come last, after the body blocks.
#include "templates/Builders.h"

namespace nolvar::templates {
namespace {

// The "para" level matters: this snippet is merged into a cell spec, where paragraph props sit
// under that key. A bare "align" would not be one of the keys a cell spec knows.
const char* centredSnippet = R"({"para":{"align":"center"}})";

// centred("0 %") gives {"text":"0 %","para":{"align":"center"}}. The table helpers accept such an
// object wherever a plain string could stand, so rows can mix both.
Json centred(const char* text) { return textCell(text, centredSnippet); }
// Bold and fill are set cell by cell because these labels stand in the first and third columns of
// a table without a header row, where headerRow could not reach them.
Json label(const char* text) { return textCell(text, R"({"char":{"bold":true},"shading":"$SHADE"})"); }

void heading2InAccent(TemplateBuilder& b, const char* text)
{
    addHeading2(b, text, paragraphSpec("Heading2", {}, R"({"color":"$ACCENT"})"));
}

// The first element of rows must be the row of titles, since headerRow makes that row bold, shaded
// and repeated. The other fields keep their TableSpec defaults. Tables without titles, such as the
// meeting data and the signatures, fill a TableSpec directly.
TableSpec headedTable(Json cols, Json rows)
{
    TableSpec spec;
    spec.cols = std::move(cols);
    spec.rows = std::move(rows);
    spec.headerRow = true;
    return spec;
}

} // namespace

void buildInformeEjecutivo(TemplateBuilder& b)
{
    // The width is read once from the current section and the columns are computed from it. A
    // template that assigns its own section has to do so before this call, or its tables keep the
    // old width.
    const int w = b.usableWidth();
    addParagraph(b, "Informe [título del informe]", paragraphSpec("Titulo", {}, R"({"color":"$ACCENT"})"));
    addSubtitle(b, "[Subtítulo, área o periodo que cubre]", paragraphSpec("Subtitulo"));
    addParagraph(
        b,
        jsonArray({textRun("Preparado por: ", boldChar()), textRun("[Nombre y cargo]"), textRun("   ·   "),
                   textRun("Fecha: ", boldChar()), textRun(b.dateText)}),
        paragraphSpec("Normal",
                      R"({"after":360,"borders":{"bottom":{"style":"single","sz":6,"space":6,"color":"$LINE"}}})",
                      R"({"size":10,"color":"$GRAY"})"));
    // The section numbers are typed into the heading texts and are not automatic. Inserting or
    // removing a section means renumbering the later headings by hand.
    heading1(b, "1. Resumen ejecutivo");
    bodyParagraph(
        b, "[Síntesis del informe en un párrafo: qué se analizó, los hallazgos más importantes y la recomendación "
           "principal. Quien solo lea esta sección debe entender el mensaje completo].");
    heading1(b, "2. Objetivos");
    addBulletList(b, jsonArray({"[Objetivo general]", "[Objetivo específico 1]", "[Objetivo específico 2]"}), Json());
    heading1(b, "3. Metodología");
    bodyParagraph(b, "[Describa cómo se obtuvo y analizó la información: fuentes, periodo, instrumentos, criterios y "
                     "limitaciones].");
    heading1(b, "4. Resultados");
    bodyParagraph(b, "[Presente los hallazgos con datos. Apoye el texto con tablas o gráficos:]");

    // The shares are rounded and the last column takes what is left, so the widths add up to w
    // exactly. With w = 9026, a is 3610 and c is 1805, and the last column gets 9026 - 3610 - 3610
    // = 1806.
    const int a = roundToInt(0.4 * w);
    const int c = roundToInt(0.2 * w);
    // Each row must have four cells to match the four widths below, because addTable drops extra
    // cells and fills missing ones with empty cells.
    auto informeEjecutivoIndicatorRow = [](const char* indicator) {
        return jsonArray({indicator, centred("[valor]"), centred("[valor]"), centred("[+0 %]")});
    };
    addTable(
        b, headedTable(
               jsonArray({a, c, c, w - 2 * c - a}),
               jsonArray({jsonArray({"Indicador", centred("Meta"), centred("Resultado"), centred("Variación")}),
                          informeEjecutivoIndicatorRow("[Indicador 1]"), informeEjecutivoIndicatorRow("[Indicador 2]"),
                          informeEjecutivoIndicatorRow("[Indicador 3]")})));

    bodyParagraph(b, "[Interprete la tabla: qué destaca, qué explica las diferencias y qué implicaciones tiene].");
    heading1(b, "5. Conclusiones");
    bodyParagraph(b, "[Conclusión 1: afirmación sustentada en los resultados].");
    bodyParagraph(b, "[Conclusión 2].");
    heading1(b, "6. Recomendaciones");
    b.addNumberedList(jsonArray({"[Recomendación 1: acción concreta, responsable y plazo]", "[Recomendación 2]",
                                 "[Recomendación 3]"}),
                      Json());
    heading1(b, "Anexos");
    bodyParagraph(b, "[Relación de anexos: datos completos, instrumentos, fuentes].");
    addHeader(b, "Informe [título]" + middleDot + "[Empresa o área]", "right", Json(), Json());
    // An empty prefix leaves out the separator too, so the footer reads just "Página N de M".
    addPageNumberFooter(b, "");
}

void buildInformeAvance(TemplateBuilder& b)
{
    const int w = b.usableWidth();
    addParagraph(b, "Informe de avance", paragraphSpec("Titulo", {}, R"({"color":"$ACCENT"})"));
    addParagraph(b, "[Nombre del proyecto]", paragraphSpec("Subtitulo"));
    addKeyValueTable(b,
                     {{"Proyecto", "[Nombre del proyecto]"},
                      {"Responsable", "[Nombre del líder o gerente del proyecto]"},
                      {"Periodo", "[Fecha inicial] – [Fecha final]"},
                      {"Fecha del informe", b.dateText},
                      {"Estado general", "[En curso / En riesgo / Retrasado / Finalizado]"}},
                     2600);
    heading1(b, "1. Resumen del periodo");
    bodyParagraph(b, "[Qué se logró en el periodo, qué no se logró y por qué, y cuál es la situación general frente al "
                     "plan].");

    heading1(b, "2. Avance por actividad");
    // Two columns are shares of w, the progress column is a fixed 1300 twips and the state column
    // takes the rest. With w = 9026 the widths are 3791, 1986, 1300 and 1949. The rest is about 36
    // % of w less 1300, so it stays positive only while w is above roughly 3600 twips. A narrower
    // page needs other figures.
    const int a = roundToInt(0.42 * w);
    const int c = roundToInt(0.22 * w);
    auto informeAvanceActivityRow = [](const char* activity) {
        return jsonArray({activity, "[Nombre]", centred("0 %"), centred("[Estado]")});
    };
    addTable(b, headedTable(
                    jsonArray({a, c, 1300, w - c - a - 1300}),
                    jsonArray({jsonArray({"Actividad", "Responsable", centred("% avance"), centred("Estado")}),
                               informeAvanceActivityRow("[Actividad 1]"), informeAvanceActivityRow("[Actividad 2]"),
                               informeAvanceActivityRow("[Actividad 3]"), informeAvanceActivityRow("[Actividad 4]")})));

    heading1(b, "3. Riesgos e incidencias");
    const int r = roundToInt(0.4 * w);
    // One row value is placed twice in the table, so both blank risk rows stay identical and an
    // edit here changes both.
    const Json risk = jsonArray({"[Descripción]", centred("[Alto/Medio/Bajo]"), "[Acción, responsable y fecha]"});
    // The fixed impact column lies between a 40 % column and the remainder: 3610, 1500 and 3916
    // twips for w = 9026.
    addTable(b, headedTable(jsonArray({r, 1500, w - r - 1500}),
                            jsonArray({jsonArray({"Riesgo o incidencia", centred("Impacto"), "Acción o mitigación"}),
                                       risk, risk})));

    heading1(b, "4. Presupuesto");
    bodyParagraph(b, "[Ejecutado frente a planeado, desviaciones y su explicación].");
    heading1(b, "5. Próximos pasos");
    addBulletList(b,
                  jsonArray({"[Actividad prevista para el siguiente periodo — responsable — fecha]",
                             "[Actividad prevista]", "[Decisiones que se requieren del comité o del cliente]"}),
                  Json());
    addHeader(b, "[Nombre del proyecto]" + middleDot + "Informe de avance", "right", Json(), Json());
    addPageNumberFooter(b, "");
}

void buildActaReunion(TemplateBuilder& b)
{
    const int w = b.usableWidth();
    // Half the width serves both the meeting table and the signature table, so the second label
    // column and the second signature start at the same position on the page.
    const int h = roundToInt(0.5 * w);
    addParagraph(
        b, "ACTA DE REUNIÓN N.º [01]",
        paragraphSpec("Normal", R"({"align":"center","after":60})", R"({"size":18,"bold":true,"color":"$ACCENT"})"));
    addParagraph(b, "[Nombre de la empresa, comité o equipo]",
                 paragraphSpec("Normal", R"({"align":"center","after":280})", R"({"color":"$GRAY"})"));

    TableSpec meeting;
    // Each half is a 1700-twip label and its value. For an odd w the halves differ by one: w =
    // 9027 gives h = 4514 and the widths 1700, 2814, 1700 and 2813, which still add up to 9027.
    meeting.cols = jsonArray({1700, h - 1700, 1700, w - h - 1700});
    // The last row has two cells, but the second spans three columns, so it covers the same four
    // columns as the rows above.
    meeting.rows =
        jsonArray({jsonArray({label("Fecha"), b.dateText, label("Hora"), "[00:00 – 00:00]"}),
                   jsonArray({label("Lugar"), "[Sala / enlace virtual]", label("Convoca"), "[Nombre y cargo]"}),
                   jsonArray({label("Objetivo"), textCell("[Propósito de la reunión]", R"({"span":3})")})});
    addTable(b, meeting);

    heading2InAccent(b, "Asistentes");
    // The attendance column takes what the two rounded shares leave: 3610, 3159 and 2257 twips for
    // w = 9026.
    const int name = roundToInt(0.4 * w);
    const int role = roundToInt(0.35 * w);
    const Json attendee = jsonArray({"[Nombre]", "[Cargo]", "[Sí / No]"});
    addTable(b,
             headedTable(jsonArray({name, role, w - name - role}),
                         jsonArray({jsonArray({"Nombre", "Cargo / área", "Asistió"}), attendee, attendee, attendee})));

    heading2InAccent(b, "Orden del día");
    // The two topics here are repeated as the subheadings under "Desarrollo". The texts are not
    // linked, so a topic added to the agenda must also be added to the loop below.
    b.addNumberedList(jsonArray({"[Verificación del quórum y aprobación del acta anterior]", "[Tema 1]", "[Tema 2]",
                                 "[Proposiciones y varios]"}),
                      Json());
    heading2InAccent(b, "Desarrollo");
    for (const char* topic : {"[Tema 1]", "[Tema 2]"}) {
        addParagraph(b, topic, paragraphSpec("Normal", R"({"after":40})", R"({"bold":true})"));
        bodyParagraph(b, "[Resumen de lo tratado, posiciones y decisiones tomadas].");
    }

    heading2InAccent(b, "Compromisos");
    // Half for the action, 30 % for the person and the remainder for the deadline: 4513, 2708 and
    // 1805 twips for w = 9026.
    const int task = roundToInt(0.5 * w);
    const int owner = roundToInt(0.3 * w);
    const Json commitment = jsonArray({"[Acción concreta]", "[Nombre]", "[Fecha]"});
    addTable(
        b, headedTable(jsonArray({task, owner, w - task - owner}),
                       jsonArray({jsonArray({"Compromiso", "Responsable", "Fecha límite"}), commitment, commitment})));

    addParagraph(b, jsonArray({textRun("Próxima reunión: ", boldChar()), textRun("[Fecha, hora y lugar].")}),
                 paragraphSpec("Normal", R"({"before":120,"after":360})"));

    TableSpec signatures;
    signatures.cols = jsonArray({h, w - h});
    // props is a Json value, not snippet text, so it is parsed here. It is laid over the default
    // table props and changes just the borders, which makes the two cells look like free-standing
    // signatures.
    signatures.props = parseStyleSnippet(R"({"borders":"none"})");
    // The outer array is the list of rows and the inner one the single row. With one level less,
    // each signature cell would be taken for a row.
    signatures.rows = jsonArray({jsonArray(
        {signatureCell("[Nombre]", "Presidente(a) / Quien convoca"), signatureCell("[Nombre]", "Secretario(a)")})});
    addTable(b, signatures);
    // The prefix gives "Acta N.º [01]  ·  Página N de M". The number is a separate placeholder
    // from the one in the title, so the two texts must be kept alike.
    addPageNumberFooter(b, "Acta N.º [01]");
}

} // namespace nolvar::templates
