// folian-seed DIRECTORY: gives a new user's working directory a style file to start with; an
// existing style file is left as it is.

#include "store/FileError.h"
#include "styles/StarterStyles.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: folian-seed DIRECTORY\n");
        return 2;
    }
    try {
        SeedStyleFile(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "folian-seed: %s\n", error.what());
        return 1;
    }
    return 0;
}
