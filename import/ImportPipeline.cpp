#include "import/ImportPipeline.h"

#include "import/LineReader.h"
#include "store/ReferenceFile.h"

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

ImportResult ImportPipeline::Run(ImportSource& input, ImportRules& rules) {
    result = {};
    referenceWaiting = false;
    // The first reading of the input, which decides on its conversion, comes before anything else.
    LineReader reader(input);
    // While the run reads, the host tells the input before it writes to a file (the input itself may
    // be the open file or be named as the new target).
    struct Reading {
        ImportHost& host;
        Reading(ImportHost& host, ImportSource& input) : host(host) { host.ReadingFrom(&input); }
        ~Reading() { host.ReadingFrom(nullptr); }
    } reading(host, input);
    try {
        ReadLines(reader, rules);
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

void ImportPipeline::ReadLines(LineReader& reader, ImportRules& rules) {
    if (!rules.Begin(*this))
        return;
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
