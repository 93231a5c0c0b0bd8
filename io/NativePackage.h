// The native package (".nolvar"): a ZIP archive with a stored "mimetype" entry first, the
// document as "document.json", and the media bytes under "media/".
#pragma once

#include "core/Result.h"
#include "io/ByteOutput.h"
#include "io/FileFormat.h"
#include "model/Document.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::io {

inline constexpr std::string_view nativeMimeType = "application/x-nolvar";

// A name that may become part of a media path or an entry name: not empty, not "." or "..",
// at most 255 bytes of well-formed UTF-8, no byte below 0x20 and none of '/', '\' and ':'.
// Unsafe names are skipped, never repaired.
bool isSafeMediaName(std::string_view name) noexcept;

// The package bytes. Media items without bytes or with an unsafe key get no entry but stay
// listed in "document.json".
core::Result<std::vector<std::uint8_t>> buildPackage(const model::Document& document);
// The same package written to `out` as it is made, each picture from the document's own bytes,
// so that a save holds its pictures once. A failure leaves in `out` what was written so far,
// for the caller to drop; the work budget's refusal and a failed allocation go on to the
// caller as exceptions.
core::Result<std::string> writePackage(const model::Document& document, ByteOutput& out);

// Reads a package: checks "mimetype" when present, parses "document.json", attaches the listed
// media and picks up unlisted images under "media/". A listed item without bytes gives one
// warning however many miss.
core::Result<LoadedDocument> openPackage(std::span<const std::uint8_t> bytes);

// Stores `bytes` as the media item `name` ("media/" + name, with the sniffed type and pixel
// size), replacing an existing entry of that name.
void attachMedia(model::Document& document, const std::string& name, model::MediaBytes bytes);

model::MediaBytes makeMediaBytes(std::vector<std::uint8_t> bytes);

} // namespace nolvar::io
