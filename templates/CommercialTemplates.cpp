// The commercial templates: quotation, collection note and project proposal. Column widths
// come from the usable width at the time of the call, so every table spans the text area.
#include "templates/Builders.h"

namespace nolvar::templates {
namespace {

// Writes three business documents by calling the builder's helpers in reading order, since each
// call appends its blocks at the end. Bracketed texts are for the user to fill in; only the date
// and the year come from the builder. Each template settles its page first, measures the usable
// width, and derives column widths whose last or widest column takes what is left. Styles are
// given as snippets with colour variables, while table shades and rule colours passed directly are
// written as hex values. Amounts are fixed texts and nothing is added up.
ParagraphSpec heading2InAccent() { return paragraphSpec("Heading2", {}, R"({"color":"$ACCENT"})"); }

// A two-column table of concepts and amounts: a header row, two concept rows and a total.
TableSpec amountTable(int width, const char* conceptHeader, const char* totalLabel)
{
    // Snippets go through colour replacement but cell texts do not, so a text such as "$ 0" stays
    // as written.
    const char* right = R"({"para":{"align":"right"}})";
    const char* total = R"({"char":{"bold":true},"para":{"align":"right"},"shading":"$SHADE"})";
    TableSpec spec;
    // The amounts keep 2400 and the concepts get the rest, 6626 of 9026. The width passed in must
    // therefore be well above 2400.
    spec.cols = jsonArray({width - 2400, 2400});
    spec.rows = jsonArray({jsonArray({conceptHeader, textCell("Valor", right)}),
                           jsonArray({"[Concepto 1]", textCell("$ 0", right)}),
                           jsonArray({"[Concepto 2]", textCell("$ 0", right)}),
                           jsonArray({textCell(totalLabel, total), textCell("$ 0", total)})});
    // Makes the first row the header, which gives it bold text and the header shade without any
    // style in its cells.
    spec.headerRow = true;
    return spec;
}

} // namespace

void buildCotizacion(TemplateBuilder& b)
{
    // Must come before usableWidth. Margins of 1134 give 11906 - 2268 = 9638, and every table
    // below is sized from that.
    b.section = pageSetupJson(1134, false);
    const int w = b.usableWidth();
    // Made once so that the title and the footer show the same number.
    const std::string number = "COT-" + b.yearText + "-001";

    TableSpec heading;
    // 9638 * 0.58 = 5590.04, rounded to 5590. The second column is the difference, 4048, so
    // rounding never changes the total.
    const int a = roundToInt(w * 0.58);
    heading.cols = jsonArray({a, w - a});
    heading.props = parseStyleSnippet(R"({"borders":"none"})");
    const Json gray9 = parseStyleSnippet(R"({"size":9,"color":"$GRAY"})");
    // Each entry of paras is one paragraph, here a single run with its own size and colour.
    Json company = Json::object(
        {{"paras",
          jsonArray(
              {textRun("[Nombre de la empresa]", parseStyleSnippet(R"({"size":16,"bold":true,"color":"$ACCENT"})")),
               textRun("NIT [000.000.000-0]" + middleDot + "[Dirección]" + middleDot + "[Ciudad]", gray9),
               textRun("[Teléfono]" + middleDot + companyEmailPlaceholder, gray9)})},
         {"vAlign", "center"}});
    // The para member applies to all paragraphs of the cell, so the title and the number are both
    // aligned right.
    Json title = Json::object(
        {{"paras", jsonArray({textRun("COTIZACIÓN", parseStyleSnippet(R"({"size":22,"bold":true,"color":"$GRAY"})")),
                              textRun("N.º " + number, parseStyleSnippet(R"({"size":11,"bold":true})"))})},
         {"para", parseStyleSnippet(R"({"align":"right"})")},
         {"vAlign", "center"}});
    heading.rows = jsonArray({jsonArray({std::move(company), std::move(title)})});
    addTable(b, heading);

    // The same value as "$ACCENT", written out because addBottomRule does not replace variables.
    addBottomRule(b, "#2F5496", 12, 200);

    TableSpec client;
    const int h = roundToInt(w * 0.5);
    // Two label and value pairs side by side. With w = 9638 and h = 4819 the columns are 1700,
    // 3119, 1700 and 3119; subtracting from w lets the last one absorb an odd width.
    client.cols = jsonArray({1700, h - 1700, 1700, w - h - 1700});
    auto label = [](const char* text) { return textCell(text, R"({"char":{"bold":true},"shading":"$SHADE"})"); };
    client.rows = jsonArray(
        {jsonArray({label("Cliente"), "[Nombre del cliente]", label("Fecha"), b.dateText}),
         jsonArray({label("NIT / CC"), "[Documento del cliente]", label("Validez"), "15 días calendario"}),
         jsonArray({label("Contacto"), "[Nombre, teléfono y correo]", label("Elaborada por"), "[Nombre del asesor]"})});
    addTable(b, client);

    addHeading2(b, "Detalle de la cotización", heading2InAccent());

    const char* centred = R"({"para":{"align":"center"}})";
    const char* right = R"({"para":{"align":"right"}})";
    // One line of the offer, with one cell for each of the five columns. A new column needs a cell
    // here, in the header row and in the widths, and a wider span in totalLabel.
    auto cotizacionItemRow = [centred, right](const char* item, const char* description) {
        return jsonArray({textCell(item, centred), description, textCell("1", centred), textCell("$ 0", right),
                          textCell("$ 0", right)});
    };
    // The label covers the first four columns, so the amount after it falls in the fifth, under
    // the line totals.
    const char* totalLabel = R"({"span":4,"char":{"bold":true},"para":{"align":"right"}})";
    TableSpec items;
    // 5300 is the sum of the four fixed columns, 600 + 1100 + 1800 + 1800. The description gets
    // the rest, 4338 of 9638; a change to one fixed width must also change 5300.
    items.cols = jsonArray({600, w - 5300, 1100, 1800, 1800});
    items.headerRow = true;
    // A dark header, which is why the header cells set white text. Their bold still comes from the
    // header row, since they set only the colour.
    items.headerShade = "#2F5496";
    // The base for each cell of this table; a cell's own char adds to it, so the white headings
    // are size 10 as well.
    items.cellChar = parseStyleSnippet(R"({"size":10})");
    items.rows = jsonArray({
        jsonArray({textCell("#", R"({"char":{"color":"#FFFFFF"},"para":{"align":"center"}})"),
                   textCell("Descripción", R"({"char":{"color":"#FFFFFF"}})"),
                   textCell("Cant.", R"({"char":{"color":"#FFFFFF"},"para":{"align":"center"}})"),
                   textCell("Valor unitario", R"({"char":{"color":"#FFFFFF"},"para":{"align":"right"}})"),
                   textCell("Total", R"({"char":{"color":"#FFFFFF"},"para":{"align":"right"}})")}),
        cotizacionItemRow("1", "[Producto o servicio 1 — descripción breve]"),
        cotizacionItemRow("2", "[Producto o servicio 2 — descripción breve]"),
        cotizacionItemRow("3", "[Producto o servicio 3 — descripción breve]"),
        jsonArray({textCell("Subtotal", totalLabel), textCell("$ 0", right)}),
        jsonArray({textCell("IVA (19 %)", totalLabel), textCell("$ 0", right)}),
        jsonArray(
            {textCell(
                 "TOTAL",
                 R"({"span":4,"char":{"bold":true,"color":"$ACCENT"},"shading":"$SHADE","para":{"align":"right"}})"),
             textCell("$ 0",
                      R"({"char":{"bold":true,"color":"$ACCENT"},"shading":"$SHADE","para":{"align":"right"}})")}),
    });
    addTable(b, items);

    addHeading2(b, "Condiciones comerciales", heading2InAccent());
    // Returns an array of two runs, which addBulletList takes as one bullet with a bold lead.
    auto condition = [](const char* lead, const char* rest) {
        return jsonArray({textRun(lead, boldChar()), textRun(rest)});
    };
    addBulletList(b,
                  jsonArray({condition("Forma de pago: ", "[50 % anticipo y 50 % contra entrega / crédito a 30 días]."),
                             condition("Tiempo de entrega: ", "[N] días hábiles a partir de la aprobación."),
                             condition("Validez de la oferta: ", "15 días calendario desde la fecha de emisión."),
                             condition("Garantía: ", "[Condiciones de garantía o soporte]."),
                             condition("Los precios ", "[incluyen / no incluyen] IVA y gastos de envío.")}),
                  Json());
    // The spec sets only the space before, and addJustifiedParagraph adds the alignment to it.
    addJustifiedParagraph(
        b, "Quedamos atentos a sus comentarios y agradecemos la oportunidad de presentar esta propuesta.",
        paragraphSpec("Normal", R"({"before":120})"));
    addSignatureBlock(
        b,
        {"[Nombre del asesor comercial]", "[Cargo]" + middleDot + "[Teléfono]" + middleDot + companyEmailPlaceholder},
        "left");
    // The prefix comes before the page count, joined by the same middle dot that separates its own
    // parts.
    addPageNumberFooter(b, "[Nombre de la empresa]" + middleDot + "Cotización " + number);
}

// Leaves the section as the builder set it up, so the table below spans 9026. Nearly all of the
// page is centred or plain paragraphs, and no header or footer is added.
void buildCuentaCobro(TemplateBuilder& b)
{
    const char* gray = R"({"color":"$GRAY"})";
    addParagraph(
        b, "CUENTA DE COBRO N.º [001-" + b.yearText + "]",
        paragraphSpec("Normal", R"({"align":"center","after":60})", R"({"size":18,"bold":true,"color":"$ACCENT"})"));
    addParagraph(b, "[Ciudad], " + b.dateText, paragraphSpec("Normal", R"({"align":"center","after":360})", gray));
    // Spacing groups the lines: 0 after a name keeps it with its document number, and 360 after
    // the number sets the next group apart.
    addParagraph(b, "[NOMBRE DE LA EMPRESA O PERSONA QUE PAGA]",
                 paragraphSpec("Normal", R"({"align":"center","after":0})", R"({"bold":true,"size":12})"));
    addParagraph(b, "NIT / CC [000.000.000-0]", paragraphSpec("Normal", R"({"align":"center","after":360})", gray));
    addParagraph(b, "DEBE A:", paragraphSpec("Normal", R"({"align":"center","after":120})", R"({"bold":true})"));
    addParagraph(b, "[NOMBRE DE QUIEN COBRA]",
                 paragraphSpec("Normal", R"({"align":"center","after":0})", R"({"bold":true,"size":12})"));
    addParagraph(b, "CC / NIT [000.000.000]", paragraphSpec("Normal", R"({"align":"center","after":360})", gray));
    // The bold is set on the first run alone. Put in the paragraph's character snippet, it would
    // reach both runs.
    addParagraph(
        b, jsonArray({textRun("La suma de: ", boldChar()), textRun("[Valor en letras] pesos m/cte ($ [0.000.000]).")}),
        paragraphSpec("Normal", R"({"after":160})"));
    addParagraph(
        b,
        jsonArray({textRun("Por concepto de: ", boldChar()),
                   textRun("[Descripción del servicio prestado o producto entregado, periodo y contrato u orden "
                           "si aplica].")}),
        paragraphSpec("Normal", R"({"after":240})"));
    // Four rows: the heading, two concepts and the total. The empty paragraph that addTable leaves
    // after it adds to the 120 before the payment line.
    addTable(b, amountTable(b.usableWidth(), "Detalle", "TOTAL"));
    addParagraph(b,
                 jsonArray({textRun("Forma de pago: ", boldChar()),
                            textRun("Consignación o transferencia a la cuenta [tipo de cuenta] N.º [número] del banco "
                                    "[nombre del banco], a nombre de [titular].")}),
                 paragraphSpec("Normal", R"({"before":120})"));
    addParagraph(b,
                 "[Declaro que no estoy obligado(a) a facturar electrónicamente / Régimen: simplificado o responsable "
                 "de IVA].",
                 paragraphSpec("Normal", R"({"after":360})", R"({"size":9.5,"color":"$GRAY"})"));
    addSignatureBlock(b,
                      {"[Nombre de quien cobra]", "CC / NIT [000.000.000]",
                       "[Dirección]" + middleDot + "[Teléfono]" + middleDot + personalEmailPlaceholder},
                      "left");
}

// A cover page, then seven numbered sections. The numbers are typed into the headings, so adding
// or moving a section means renumbering the ones after it.
void buildPropuestaComercial(TemplateBuilder& b)
{
    // Read once for all the tables, which is sound because the section is not changed in this
    // function.
    const int w = b.usableWidth();
    // Four empty paragraphs move the title down the cover.
    addBlankLines(b, 4);
    addParagraph(b, "PROPUESTA COMERCIAL",
                 paragraphSpec("Normal", R"({"align":"center","after":120})",
                               R"({"size":12,"bold":true,"color":"$GRAY","allCaps":true})"));
    addParagraph(b, "[Nombre del proyecto o servicio]",
                 paragraphSpec("Titulo", R"({"align":"center"})", R"({"color":"$ACCENT"})"));
    addSubtitle(b, "[Frase que resume el valor de la propuesta]",
                paragraphSpec("Subtitulo", R"({"align":"center","after":600})"));
    addParagraph(b, jsonArray({textRun("Preparada para: ", boldChar()), textRun("[Nombre del cliente]")}),
                 paragraphSpec("Normal", R"({"align":"center","after":40})"));
    addParagraph(b, jsonArray({textRun("Preparada por: ", boldChar()), textRun("[Nombre de la empresa]")}),
                 paragraphSpec("Normal", R"({"align":"center","after":40})"));
    addParagraph(b, b.dateText, paragraphSpec("Normal", R"({"align":"center"})", R"({"color":"$GRAY"})"));
    // Closes the cover: what was added before stays on it, and the first section starts a new
    // page.
    b.addPageBreak();

    heading1(b, "1. Resumen ejecutivo");
    bodyParagraph(b, "[Resuma en un párrafo el problema o la necesidad del cliente, la solución que propone y el "
                     "beneficio principal que obtendrá].");
    heading1(b, "2. Alcance");
    bodyParagraph(b, "[Describa qué incluye la propuesta y, si es necesario, qué queda fuera del alcance].");
    heading1(b, "3. Entregables");
    addBulletList(b,
                  jsonArray({"[Entregable 1 — descripción y formato]", "[Entregable 2 — descripción y formato]",
                             "[Entregable 3 — descripción y formato]"}),
                  Json());

    heading1(b, "4. Cronograma");
    TableSpec schedule;
    // For w = 9026 the half is 4513 and the quarter 2256.5, rounded up to 2257. The third column
    // takes the remaining 2256, so the three add up to w.
    const int half = roundToInt(w * 0.5);
    const int quarter = roundToInt(w * 0.25);
    schedule.cols = jsonArray({half, quarter, w - half - quarter});
    // The first row is plain text like the others; headerRow below is what makes it a heading.
    schedule.rows = jsonArray({jsonArray({"Fase", "Duración", "Entrega"}),
                               jsonArray({"[Fase 1: levantamiento y diseño]", "[N semanas]", "[Fecha]"}),
                               jsonArray({"[Fase 2: desarrollo o ejecución]", "[N semanas]", "[Fecha]"}),
                               jsonArray({"[Fase 3: pruebas y entrega]", "[N semanas]", "[Fecha]"})});
    schedule.headerRow = true;
    addTable(b, schedule);

    heading1(b, "5. Inversión");
    // The same table as in the collection note, with its own heading and total label.
    addTable(b, amountTable(w, "Concepto", "Total (antes de IVA)"));

    heading1(b, "6. Condiciones");
    addBulletList(b,
                  jsonArray({"Forma de pago: [anticipo y saldos].", "Validez de la propuesta: [N] días.",
                             "Garantía y soporte: [condiciones]."}),
                  Json());
    heading1(b, "7. Aceptación");
    bodyParagraph(b, "Con la firma de este documento el cliente acepta la propuesta en los términos descritos.");
    // Space for signing above the underscores that signatureCell puts first in each cell.
    addBlankLines(b, 2);

    TableSpec signatures;
    // Two equal halves, reusing the width computed for the schedule. With an odd w the second
    // column takes the difference.
    signatures.cols = jsonArray({half, w - half});
    // Without this the table would show the default grid around the signature lines.
    signatures.props = parseStyleSnippet(R"({"borders":"none"})");
    signatures.rows = jsonArray(
        {jsonArray({signatureCell("[Nombre del cliente]", "[Cargo]" + middleDot + "[Empresa del cliente]"),
                    signatureCell("[Nombre del proveedor]", "[Cargo]" + middleDot + "[Nombre de la empresa]")})});
    addTable(b, signatures);

    addPageNumberFooter(b, "Propuesta comercial" + middleDot + "[Nombre de la empresa]");
}

} // namespace nolvar::templates
