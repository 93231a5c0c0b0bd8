// The text helpers the writers share, under the io names they are called by: ASCII case and
// trimming (core/Ascii.h), numbers written as text (core/NumberText.h), the lenient JSON
// readers (core/LenientJson.h), UTF-16 lengths (core/Unicode.h), Base64 (io/Base64.h) and XML
// escaping (io/XmlEscape.h). New code includes the header of the one concept it needs.
#pragma once

#include "core/Ascii.h"
#include "core/LenientJson.h"
#include "core/NumberText.h"
#include "core/Unicode.h"
#include "io/Base64.h"
#include "io/XmlEscape.h"

namespace nolvar::io {

using core::asciiLower;
using core::asciiUpper;
using core::equalsIgnoreCase;
using core::startsWithIgnoreCase;
using core::trimAscii;

using core::formatInt;
using core::isHexColor6;
using core::isNumberText;
using core::parseInt32;
using core::parseInt64Text;

using core::utf16LengthOfUtf8;

using core::lenient::jsonHasKey;
using core::lenient::jsonHasValue;
using core::lenient::jsonIsEmpty;
using core::lenient::jsonToBool;
using core::lenient::jsonToInt;
using core::lenient::jsonToText;
using core::lenient::mergeJsonObject;

} // namespace nolvar::io
