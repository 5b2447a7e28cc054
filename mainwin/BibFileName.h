#pragma once

#include <string>

// A reference file named without an extension gets ".bib"; a dot in a directory name does not count.
inline std::string WithBibExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (path.find('.', nameStart) == std::string::npos) {
        return path + ".bib";
    }
    return path;
}
