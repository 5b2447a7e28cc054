#include "import/ImportPipeline.h"

#include "import/LineReader.h"
#include "store/FileError.h"
#include "store/ReferenceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Count(std::int32_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

} // namespace

std::string ImportStatusText(const ImportResult& result) {
    std::string text = Count(result.written, "reference imported", "references imported");
    if (result.skippedLines > 0)
        text += ", " + Count(result.skippedLines, "line skipped", "lines skipped");
    return text;
}

void ImportRules::End(ImportPipeline& pipeline) {
    pipeline.WriteWaiting();
}

ImportResult ImportPipeline::Run(std::string_view bytes, ImportRules& rules) {
    result = {};
    referenceWaiting = false;
    try {
        ReadLines(bytes, rules);
    } catch (...) {
        // The references finished before the failure stay in the file; the first error is the one
        // reported.
        try {
            host.Flush();
        } catch (...) {
        }
        throw;
    }
    host.Flush();
    if (result.outcome != ImportOutcome::TargetCancelled && host.FileOpen() && host.RecordCount() > 0)
        host.ShowFirstRecord();
    return result;
}

void ImportPipeline::ReadLines(std::string_view bytes, ImportRules& rules) {
    if (!rules.Begin(*this))
        return;
    const std::string text = PrepareImportText(bytes);
    LineReader reader(text);
    std::string_view raw;
    while (!Ended() && reader.Next(rules.RawLineLimit(), raw))
        rules.Line(*this, raw, LineText(raw));
    if (!Ended())
        rules.End(*this);
}

void ImportPipeline::WriteWaiting() {
    if (referenceWaiting)
        Write();
}

bool ImportPipeline::EnsureTarget() {
    return host.FileOpen() || host.OpenTarget();
}

bool ImportPipeline::Write() {
    referenceWaiting = false;
    if (!EnsureTarget()) {
        ++result.lost;
        return false;
    }
    return Append();
}

bool ImportPipeline::WriteIfOpen() {
    referenceWaiting = false;
    return host.FileOpen() && Append();
}

bool ImportPipeline::Append() {
    if (Ended())
        return false;
    if (host.RecordCount() >= MaxRecords) {
        host.Flush();
        host.ShowMessage("The file is full: it cannot hold more than " + std::to_string(MaxRecords) +
                             " records. The import stopped after " +
                             Count(result.written, "reference.", "references."),
                         FileFullCaption);
        End(ImportOutcome::FileFull);
        return false;
    }
    host.WriteReference(reference);
    ++result.written;
    return true;
}

void ImportPipeline::ShowWaitCursor() {
    if (!waitCursorShown) {
        waitCursorShown = true;
        host.ShowWaitCursor();
    }
}

std::optional<std::string> ReadImportFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw FileError(FileOperation::Read, path, error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}
