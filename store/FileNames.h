#pragma once

#include <string>
#include <string_view>

// An output file named without an extension gets the default one (".bib", ".ref", ...). Only the
// file's own name counts: "/home/ann.smith/refs" has no extension.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

// Reference files: ".bib".
std::string WithBibExtension(std::string_view path);
