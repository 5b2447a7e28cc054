/*
 * Checks that a default extension is added only when the last part of the path has no dot. Dots in
 * folder names do not count, while a trailing dot, as in "refs.", keeps the name as given.
 */
#include "store/FileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, DefaultExtensionOnlyWhenTheFileNameHasNoDot) {
    struct Case {
        const char* path;
        const char* bib;
    };
    const Case cases[] = {
        {"/home/ann/refs", "/home/ann/refs.bib"},
        {"/home/ann/refs.old", "/home/ann/refs.old"},
        {"/home/ann.smith/refs", "/home/ann.smith/refs.bib"},
        {"refs", "refs.bib"},
        {"refs.", "refs."},
        {"./refs", "./refs.bib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithBibExtension(c.path), c.bib);
    }
    EXPECT_EQ(WithDefaultExtension("/home/ann.smith/out", ".ref"), "/home/ann.smith/out.ref");
}

} // namespace
