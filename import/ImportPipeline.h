#pragma once

#include "import/ImportHost.h"
#include "import/ImportSource.h"
#include "store/ReferenceRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view FileNotFoundText = "File Not Found";
inline constexpr std::string_view FileNotFoundCaption = "...Sorry";
inline constexpr std::string_view FileFullCaption = "Sorry...";

enum class ImportOutcome {
    Completed,
    // The input file could not be opened; "File Not Found" was shown.
    InputNotFound,
    // Formatted import: the user cancelled the target dialog before any line was read.
    TargetCancelled,
    // The target file reached MaxRecords; every record written before stays.
    FileFull,
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Completed;
    std::int32_t written = 0;
    // References that were complete but not written because the user cancelled the target dialog.
    std::int32_t lost = 0;
    // Lines the rules could not use (formatted citations lacking a separator).
    std::int32_t skippedLines = 0;
};

// "3 references imported", "3 references imported, 2 lines skipped".
std::string ImportStatusText(const ImportResult& result);

class ImportPipeline;
class LineReader;

// One import format: how long its raw lines are and what each line does to the reference being built.
class ImportRules {
public:
    virtual ~ImportRules() = default;
    // 150 or 2500; asked before every line.
    virtual std::size_t RawLineLimit() const = 0;
    // Before the first line; false ends the run.
    virtual bool Begin(ImportPipeline&) { return true; }
    virtual void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) = 0;
    // End of input: the default writes the waiting reference.
    virtual void End(ImportPipeline& pipeline);
};

// The shared run of every import: reads the lines, hands them to the rules, and writes the references
// the rules complete. Each run starts from an empty reference, so nothing of the record shown when the
// import began (an abstract, or the Editor that makes a book) reaches an imported reference.
class ImportPipeline {
public:
    explicit ImportPipeline(ImportHost& host) : host(host) {}

    // Reads the input through: failures to read it throw FileError, as file failures do, and the
    // references finished before stay in the file.
    ImportResult Run(ImportSource& input, ImportRules& rules);

    ReferenceRecord& Reference() { return reference; }
    ImportHost& Host() { return host; }

    bool Waiting() const { return referenceWaiting; }
    void SetWaiting() { referenceWaiting = true; }
    // Writes the reference if one is waiting.
    void WriteWaiting();
    // Writes the reference, asking for a target when no file is open; false when it was not written.
    bool Write();
    // Writes the reference only when a file is open.
    bool WriteIfOpen();
    // Asks for a target when no file is open; false when the user cancelled.
    bool EnsureTarget();
    void ShowWaitCursor();
    void SkipLine() { ++result.skippedLines; }
    void End(ImportOutcome outcome) { result.outcome = outcome; }
    bool Ended() const { return result.outcome != ImportOutcome::Completed; }

private:
    void ReadLines(LineReader& reader, ImportRules& rules);
    bool Append();

    ImportHost& host;
    ReferenceRecord reference{};
    bool referenceWaiting = false;
    bool waitCursorShown = false;
    ImportResult result;
};
