#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Window captions keep the old 79-character limit.
constexpr std::size_t CaptionLimit = 79;

// `prefix` followed by the file name `path` (UTF-8 bytes, as the file system gives them), at most
// CaptionLimit characters. A path that does not fit loses its start, cut at a folder separator
// where one fits, so that the file's own name always shows: "Folianex   .../grant/cardiology.bib".
// Only a name longer than the whole limit is cut inside, and never inside a UTF-8 character.
std::string FileCaption(std::string_view prefix, std::string_view path);
