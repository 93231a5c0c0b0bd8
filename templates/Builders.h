// The functions that write the built-in templates, one per catalogue row. Each appends a fixed
// sequence of blocks through the builder's helpers; only the builder's two date texts vary.
#pragma once

#include <string>

#include "templates/TemplateBuilder.h"

namespace nolvar::templates {

// Letters and notices (LetterTemplates.cpp).
void buildCartaFormal(TemplateBuilder& b);
void buildCartaPresentacion(TemplateBuilder& b);
void buildCartaRecomendacion(TemplateBuilder& b);
void buildMemorando(TemplateBuilder& b);
void buildCircular(TemplateBuilder& b);

// Quotation, collection note, project proposal (CommercialTemplates.cpp).
void buildCotizacion(TemplateBuilder& b);
void buildCuentaCobro(TemplateBuilder& b);
void buildPropuestaComercial(TemplateBuilder& b);

// Report, progress report, minutes (ReportTemplates.cpp).
void buildInformeEjecutivo(TemplateBuilder& b);
void buildInformeAvance(TemplateBuilder& b);
void buildActaReunion(TemplateBuilder& b);

// Academic paper, curriculum vitae, certificate (AcademicTemplates.cpp).
void buildTrabajoAcademico(TemplateBuilder& b);
void buildCurriculum(TemplateBuilder& b);
void buildCertificado(TemplateBuilder& b);

// What the template files share: the separator of contact lines (two spaces, a middle dot, two
// spaces), bold run props, a plain first-level heading and a justified body paragraph.
inline const std::string middleDot = "  ·  ";
inline Json boldChar() { return Json::object({{"bold", true}}); }
inline void heading1(TemplateBuilder& b, const std::string& text) { addHeading1(b, text, paragraphSpec("Heading1")); }
inline void bodyParagraph(TemplateBuilder& b, const Json& runs)
{
    addJustifiedParagraph(b, runs, paragraphSpec("Normal"));
}

// The sample contact placeholders, the same in every template that shows them.
inline constexpr const char* companyEmailPlaceholder = "[correo@empresa.com]";
inline constexpr const char* personalEmailPlaceholder = "[nombre@ejemplo.com]";
inline constexpr const char* webPlaceholder = "[www.empresa.com]";

} // namespace nolvar::templates
