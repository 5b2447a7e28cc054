/*
 * Imports a RIS, BibTeX or CSL-JSON input in one go inside Begin rather than line by line. The
 * input is read into memory, brought to UTF-8 where needed and handed to the format's reader, and
 * the resulting records are then written through the pipeline one by one. Nothing is written until
 * the whole text has been read without an error.
 */
#include "import/ExchangeImportRules.h"

#include "import/BibtexReader.h"
#include "import/CslJsonReader.h"
#include "import/RisReader.h"
#include "store/ReferenceFile.h"
#include "store/Utf8Sequence.h"
#include "store/Windows1252.h"

#include <string>

namespace {

// All of the input, or nothing when it is larger than MaxInputSize.
std::optional<std::string> ReadAll(ImportSource& input) {
    std::string text;
    constexpr std::size_t Block = std::size_t{1} << 20;
    for (std::uint64_t offset = 0;;) {
        if (text.size() > ExchangeImportRules::MaxInputSize)
            return std::nullopt;
        const std::size_t had = text.size();
        text.resize(had + Block);
        const std::size_t got = input.Read(offset, text.data() + had, Block);
        text.resize(had + got);
        offset += got;
        // A short block is taken as the end of the input, so Read must fill the block whenever
        // more bytes remain.
        if (got < Block)
            return text;
    }
}

} // namespace

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes.data() + i, bytes.size() - i);
        // A length of 0 marks a malformed or cut-off sequence; going on with it would also loop
        // forever.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool ExchangeImportRules::Begin(ImportPipeline& pipeline) {
    if (!input)
        return false;
    ImportHost& host = pipeline.Host();
    std::optional<std::string> text = ReadAll(*input);
    if (!text) {
        host.ShowMessage("The file is too large to import: more than 1 GB.", FileFullCaption);
        pipeline.End(ImportOutcome::Unreadable);
        return false;
    }
    // JSON is left as it is, so that the reader reports text that is not UTF-8 as an error.
    if (format != ImportFormat::CslJson && !IsUtf8(*text))
        text = Windows1252ToUtf8(*text);
    // One record more than the file has room for, so that the run meets the limit and says so.
    const std::int32_t held = host.FileOpen() ? host.RecordCount() : 0;
    // With room for 3 more records the limit is 4; a full file still gives 1.
    const std::size_t limit = static_cast<std::size_t>(std::max(0, MaxRecords - held)) + 1;
    ExchangeReading reading = format == ImportFormat::Ris      ? ReadRis(*text, limit)
                              : format == ImportFormat::Bibtex ? ReadBibtex(*text, limit)
                                                               : ReadCslJson(*text, limit);
    // The text can be very large and is no longer needed, so its memory is released before the
    // writing starts.
    text.reset();
    if (!reading.error.empty()) {
        host.ShowMessage(reading.error, FileFullCaption);
        pipeline.End(ImportOutcome::Unreadable);
        return false;
    }
    // An input without records does not ask for a target file, but its dropped and skipped counts
    // are still passed on below.
    if (!reading.records.empty()) {
        if (!pipeline.EnsureTarget()) {
            pipeline.End(ImportOutcome::TargetCancelled);
            return false;
        }
        pipeline.ShowWaitCursor();
    }
    for (const ReferenceRecord& record : reading.records) {
        // Write can end the run, for instance at the record limit, so this is tested before each
        // record.
        if (pipeline.Ended())
            break;
        pipeline.Reference() = record;
        pipeline.Write();
    }
    pipeline.DropFields(reading.droppedFields);
    pipeline.SkipEntries(reading.skippedEntries);
    return false;
}
