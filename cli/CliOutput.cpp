/*
 * Gathers a command's text and passes it on in blocks, either to standard output or to a
 * replacement file. Write adds to pending, and Flush empties pending into whichever destination
 * the constructor chose. Finish has to be the last call, since it sends the remainder and only
 * then commits the file.
 */
#include "cli/CliOutput.h"

#include "cli/CliSupport.h"
#include "store/OutputCheck.h"
#include "store/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Large enough that writes cost little, small enough that an export of every record stays small.
constexpr std::size_t FlushSize = 256 * 1024;

} // namespace

void CheckNotInput(const std::string& outputPath, std::initializer_list<std::string> inputPaths) {
    const std::vector<std::string> inputs(inputPaths);
    if (FileInUseAs(outputPath, inputs))
        throw CliError(OutputInUseMessage(outputPath));
}

OutputSink::OutputSink(const std::string& path) {
    if (!path.empty())
        file = std::make_unique<ReplacementFile>(path);
}

// Nothing is flushed here: text still pending when a command fails before Finish is dropped.
OutputSink::~OutputSink() = default;

void OutputSink::Write(std::string_view text) {
    pending += text;
    if (pending.size() >= FlushSize)
        Flush();
}

void OutputSink::Flush() {
    if (file) {
        file->Write(pending);
    } else if (std::fwrite(pending.data(), 1, pending.size(), stdout) != pending.size()) {
        Fail("standard output", std::strerror(errno));
    }
    pending.clear();
}

void OutputSink::Finish() {
    Flush();
    // stdio has a buffer of its own, so a write error may show only at this fflush.
    if (file) {
        file->Commit();
    } else if (std::fflush(stdout) != 0) {
        Fail("standard output", std::strerror(errno));
    }
}

void WriteOutput(std::string_view text, const std::string& path) {
    OutputSink out(path);
    out.Write(text);
    out.Finish();
}
