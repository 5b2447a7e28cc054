// folian-seed DIRECTORY: gives a new user's working directory a style file to start with; an
// existing style file is left as it is.

#include "store/FileError.h"
#include "styles/StarterStyles.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"Gives DIRECTORY the starter style file, revirir.st1, unless it has one.", "folian-seed"};
    app.set_version_flag("--version", std::string("folian-seed ") + FOLIAN_VERSION,
                         "Print the version and exit");
    std::string directory;
    // An option is never taken for a directory's name: CLI11 refuses what it does not know, and a
    // directory whose name begins with "-" comes after "--".
    app.add_option("DIRECTORY", directory, "The directory to seed")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports the missing directory before an option it does not know: name the option.
        const std::vector<std::string> left = app.remaining();
        const std::string message = left.empty() ? std::string(error.what())
                                    : left.front().starts_with('-')
                                        ? "unknown option \"" + left.front() + "\""
                                        : "unexpected argument \"" + left.front() + "\"";
        std::fprintf(stderr, "folian-seed: %s (see folian-seed --help)\n", message.c_str());
        return 2;
    }
    try {
        SeedStyleFile(directory);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "folian-seed: %s\n", error.what());
        return 1;
    }
    return 0;
}
