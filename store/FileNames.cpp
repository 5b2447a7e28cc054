/*
 * Appends the default extension to a path whose last component has no dot: "refs" becomes
 * "refs.bib", while "refs." and ".refs" stay unchanged.
 */
#include "store/FileNames.h"

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string result(path);
    if (name.find('.') == std::string_view::npos)
        result += extension;
    return result;
}

std::string WithBibExtension(std::string_view path) {
    return WithDefaultExtension(path, ".bib");
}
