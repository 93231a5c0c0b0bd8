// The functions that write the built-in templates, one per catalogue row. Each appends a fixed
// sequence of blocks through the builder's helpers; only the builder's two date texts vary.
#pragma once

#include "templates/TemplateBuilder.h"

namespace nolvar::templates {

// Letters and notices (LetterTemplates.cpp).
void buildCartaFormal(TemplateBuilder& b);
void buildCartaPresentacion(TemplateBuilder& b);
void buildCartaRecomendacion(TemplateBuilder& b);
void buildMemorando(TemplateBuilder& b);
void buildCircular(TemplateBuilder& b);

// The sample contact placeholders, the same in every template that shows them.
inline constexpr const char* companyEmailPlaceholder = "[correo@empresa.com]";
inline constexpr const char* personalEmailPlaceholder = "[nombre@ejemplo.com]";
inline constexpr const char* webPlaceholder = "[www.empresa.com]";

} // namespace nolvar::templates
