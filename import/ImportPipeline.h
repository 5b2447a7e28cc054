#pragma once

#include "import/ImportHost.h"
#include "import/ImportSource.h"
#include "store/ReferenceRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view FileNotFoundCaption = "...Sorry";
inline constexpr std::string_view FileFullCaption = "Sorry...";

enum class ImportOutcome {
    Completed,
    // The input file could not be opened; "File Not Found" was shown.
    InputNotFound,
    // Formatted import: the user cancelled the target dialog before any line was read.
    TargetCancelled,
    // The input holds nothing the format can read (an empty file, a file of another format, CSL-JSON
    // that is not JSON, one too large to take); a message said why, and nothing was written.
    Unreadable,
    // The target file reached MaxRecords; every record written before stays.
    FileFull,
    // The user stopped the run (ImportHost::Cancelled); every reference written before stays.
    Cancelled,
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Completed;
    std::int32_t written = 0;
    // References that were complete but not written because the user cancelled the target dialog.
    std::int32_t lost = 0;
    // Lines the rules could not use (formatted citations lacking a separator).
    std::int32_t skippedLines = 0;
    // Exchange formats: fields the records have no place for, texts cut to their field, TeX commands
    // not understood (their argument kept as text), entries that could not be read or are no
    // reference, and zero bytes taken out of the texts.
    std::int32_t droppedFields = 0;
    std::int32_t cutFields = 0;
    std::int32_t unknownCommands = 0;
    std::int32_t skippedEntries = 0;
    std::int32_t droppedZeroBytes = 0;
    // Characters of a UTF-8 input that Windows-1252 has neither as they are nor in a closer form:
    // each became "?".
    std::uint64_t replacedCharacters = 0;
};

// "3 references imported", "3 references imported, 2 lines skipped", "3 references imported, 4
// fields dropped, 2 fields cut, 1 TeX command not understood, 1 entry skipped", "3 references
// imported, 2 characters replaced"; "3 references imported; the import was cancelled".
std::string ImportStatusText(const ImportResult& result);

// The message of an import whose input has no byte at all.
inline constexpr std::string_view EmptyInputText = "Nothing to import: the file is empty.";

class ImportPipeline;
class LineReader;
class TextPiece;

// Where a reader of records puts what it reads: the pipeline, which writes each reference as it is
// finished, or a piece of the text read on a thread of its own, which keeps them for the pipeline.
class ReferenceSink {
public:
    virtual ~ReferenceSink() = default;
    // The reference being built.
    virtual ReferenceRecord& Reference() = 0;
    // The reference is complete.
    virtual void Finished() = 0;
    // A record begins (the wait cursor is due).
    virtual void RecordStarted() = 0;
    // Nothing more is to be read.
    virtual bool Ended() const = 0;
};

// Reads one piece of a text whose records can be read apart from one another.
class PieceReader {
public:
    virtual ~PieceReader() = default;
    virtual void Line(ReferenceSink& sink, std::string_view raw) = 0;
    // The end of the piece finishes the record it holds.
    virtual void End(ReferenceSink& sink) = 0;
};

// One import format: how long its raw lines are and what each line does to the reference being built.
class ImportRules {
public:
    virtual ~ImportRules() = default;
    // 150 or 2500; asked before every line.
    virtual std::size_t RawLineLimit() const = 0;
    // Before the first line; false ends the run.
    virtual bool Begin(ImportPipeline&) { return true; }
    // False for rules that read the input themselves in Begin: the run then reads no line.
    virtual bool ReadsLines() const { return true; }
    // Why an input that is not empty gave no reference: said when a run that ends normally found
    // nothing to write.
    virtual std::string NothingFound() const = 0;
    virtual void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) = 0;
    // End of input: the default writes the waiting reference.
    virtual void End(ImportPipeline& pipeline);

    // Rules that have come to a part of the text in which each record begins at a line of its own
    // kind (StartsRecord) and owes nothing to the lines before it return true. The pipeline then cuts
    // the rest of the text into pieces before such lines and reads them side by side with the
    // PieceReaders given here, and calls neither Line nor End again.
    virtual bool ReadsPieces() const { return false; }
    virtual bool StartsRecord(std::string_view raw) const {
        (void)raw;
        return false;
    }
    // The reader of the first piece, which goes on with the record the rules were reading.
    virtual std::unique_ptr<PieceReader> FirstPiece() { return nullptr; }
    // The reader of each later piece, which begins at a record.
    virtual std::unique_ptr<PieceReader> NextPiece() const { return nullptr; }
};

// How the pipeline reads: the line reader's block size, and the size of the pieces read side by side
// (0 reads every line in turn). Tests make them small. Without threads, every block and piece is read
// in turn on the caller's thread: the same lines, without handing each tiny block to another thread
// (the fuzz targets read thousands of inputs a second in blocks of a few bytes).
struct ImportReading {
    std::size_t blockSize = std::size_t{1} << 20;
    std::size_t pieceSize = std::size_t{1} << 20;
    std::size_t pieceBlockSize = std::size_t{256} << 10;
    bool threads = true;
};

// The shared run of every import: reads the lines, hands them to the rules, and writes the references
// the rules complete. Each run starts from an empty reference, so nothing of the record shown when the
// import began (an abstract, or the Editor that makes a book) reaches an imported reference.
class ImportPipeline final : public ReferenceSink {
public:
    explicit ImportPipeline(ImportHost& host, ImportReading reading = {}) : host(host), reading(reading) {}

    // Reads the input through: failures to read it throw FileError, as file failures do, and the
    // references finished before stay in the file.
    ImportResult Run(ImportSource& input, ImportRules& rules);

    ReferenceRecord& Reference() override { return reference; }
    void Finished() override { Write(); }
    void RecordStarted() override { ShowWaitCursor(); }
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
    void DropFields(std::int32_t count) { result.droppedFields += count; }
    void SkipEntries(std::int32_t count) { result.skippedEntries += count; }
    void SkipLines(std::int32_t count) { result.skippedLines += count; }
    void DropZeroBytes(std::int32_t count) { result.droppedZeroBytes += count; }
    void CutFields(std::int32_t count) { result.cutFields += count; }
    void UnknownCommands(std::int32_t count) { result.unknownCommands += count; }
    void End(ImportOutcome outcome) { result.outcome = outcome; }
    bool Ended() const override { return result.outcome != ImportOutcome::Completed; }

private:
    // reader: nothing for rules that read no lines.
    void ReadLines(LineReader* reader, ImportSource& input, ImportRules& rules);
    void ReadPieces(ImportSource& input, std::uint64_t from, bool convert, ImportRules& rules);
    // Writes the references of a piece in turn, as far as the run goes.
    void WritePiece(const TextPiece& piece);
    bool Write(const ReferenceRecord& finished);
    bool Append(const ReferenceRecord& finished);

    ImportHost& host;
    ImportReading reading;
    ReferenceRecord reference{};
    bool referenceWaiting = false;
    bool waitCursorShown = false;
    ImportResult result;
};
