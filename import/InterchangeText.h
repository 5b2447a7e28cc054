#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/ReferenceRecord.h"

// The interchange text other programs hand us one reference in: "$a.Smith J/t.A title/y.1990/".
// A field is a header letter, ".", and a value ended by "/"; anything between fields is skipped.

// The receive buffer's size without its terminating zero.
inline constexpr std::size_t InterchangeTextLimit = 600;
// A value keeps its first 255 characters.
inline constexpr std::size_t InterchangeValueLimit = 255;

// The text is a received one when one of its first three characters is "$".
bool HasInterchangeMarker(std::string_view text);

enum class InterchangeParse { Complete, UnrecognizedHeader };

// Copies the fields the text names into record, stopping at the first header letter that names no
// field; fields stored before it stay. The text ends at its first zero byte.
InterchangeParse ParseInterchangeText(std::string_view text, ReferenceRecord& record);
