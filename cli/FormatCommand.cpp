// folian-cli format: many references formatted in one style by one process, for programs that cite
// (the word processor's extension) when no window serves them. The request and the answer are JSON
// (session/BatchFormat.h); README's "Formatting many references at once" describes both.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "session/BatchFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path) {
    if (path == StandardStream) {
        std::string bytes;
        char buffer[64 * 1024];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            bytes.append(buffer, got);
        if (std::ferror(stdin))
            Fail("standard input", std::strerror(errno));
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        Fail(path, std::strerror(errno));
    return bytes.str();
}

} // namespace

void RunFormat(const std::string& inputPath) {
    const std::string where = inputPath == StandardStream ? "standard input" : inputPath;
    BatchFormatRequest request;
    try {
        request = ParseBatchFormatRequest(ReadAll(inputPath));
    } catch (const BatchFormatError& error) {
        Fail(where, error.what());
    }
    // Every reference is read before anything is formatted, so that a bad one fails the whole
    // request before any output.
    ReferenceFile bib;
    if (request.bib)
        OpenReferenceFile(bib, *request.bib);
    StyleFile styles;
    OpenStyleFile(styles, request.styleFile.value_or(std::string(StyleFileName)));
    StyleRecord style;
    style = styles.Read(ChooseStyle(styles, request.style, style));
    WriteOutput(AnswerBatchFormatRequest(request, request.bib ? &bib : nullptr, style, 2) + "\n");
}
