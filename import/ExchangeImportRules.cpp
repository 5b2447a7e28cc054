#include "import/ExchangeImportRules.h"

#include "import/BibtexReader.h"
#include "import/CslJsonReader.h"
#include "import/RisReader.h"
#include "store/ReferenceFile.h"
#include "store/Utf8Sequence.h"
#include "store/Windows1252.h"

#include <algorithm>
#include <string>

namespace {

// All of the input, or nothing when it is larger than limit; never more than limit + 1 bytes are read.
// The first read asks for the size the input reports and a byte more, which finds the end: a small
// input is read at once, without a megabyte to clear for it.
std::optional<std::string> ReadAll(ImportSource& input, std::uint64_t limit) {
    constexpr std::size_t Block = std::size_t{1} << 20;
    std::string text;
    std::uint64_t first = Block;
    // Room for the byte more, which finds the end: the string does not grow by doubling.
    if (const std::optional<std::uint64_t> size = input.Size()) {
        first = std::min(*size, limit) + 1;
        text.reserve(static_cast<std::size_t>(first));
    }
    for (;;) {
        const std::size_t had = text.size();
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(had == 0 ? first : Block, limit + 1 - had));
        text.resize(had + wanted);
        const std::size_t got = input.Read(had, text.data() + had, wanted);
        text.resize(had + got);
        if (text.size() > limit)
            return std::nullopt;
        if (got < wanted)
            return text;
    }
}

std::string Counted(std::int32_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Why a text of the format gave no record.
std::string NothingFoundIn(ImportFormat format, const ExchangeReading& reading) {
    const std::string_view name = format == ImportFormat::Ris      ? "RIS reference"
                                  : format == ImportFormat::Bibtex ? "BibTeX entry"
                                                                   : "CSL-JSON item";
    if (reading.skippedEntries > 0)
        return "The file holds no " + std::string(name) +
               " that could be read: " + Counted(reading.skippedEntries, "entry is", "entries are") +
               " malformed, cut off or empty.";
    switch (format) {
    case ImportFormat::Ris:
        return "The file holds no RIS reference: no line of it begins with \"TY  - \".";
    case ImportFormat::Bibtex:
        return "The file holds no BibTeX entry: nothing in it begins with \"@\" and a type, such as "
               "\"@article{\".";
    default:
        return "The file holds no CSL-JSON item: its array is empty.";
    }
}

// UTF-16 begins with its byte-order mark; read as bytes it would be a text of zero bytes.
bool IsUtf16(ImportSource& input) {
    char start[2];
    if (input.Read(0, start, sizeof start) != sizeof start)
        return false;
    const std::string_view mark(start, sizeof start);
    return mark == "\xFF\xFE" || mark == "\xFE\xFF";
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

std::string TooLargeText(std::uint64_t limit) {
    std::string size;
    if (limit % (std::uint64_t{1} << 30) == 0)
        size = std::to_string(limit >> 30) + " GB";
    else if (limit % (std::uint64_t{1} << 20) == 0)
        size = std::to_string(limit >> 20) + " MB";
    else
        size = std::to_string(limit) + (limit == 1 ? " byte" : " bytes");
    return "It is too large to import: more than " + size + ".";
}

bool ExchangeImportRules::Begin(ImportPipeline& pipeline) {
    if (!input)
        return false;
    ImportHost& host = pipeline.Host();
    const auto refuse = [&host, &pipeline](const std::string& text) {
        host.ShowMessage(text, FileFullCaption);
        pipeline.End(ImportOutcome::Unreadable);
        return false;
    };
    // A size known beforehand is checked before anything is read.
    const std::optional<std::uint64_t> size = input->Size();
    if (size && *size > maxInputSize)
        return refuse(TooLargeText(maxInputSize));
    // A file that reports no size (those of /proc) is taken into memory, as far as the limit.
    std::optional<std::string> held;
    std::optional<ImportBytes> heldSource;
    ImportSource* source = input;
    if (!size) {
        held = ReadAll(*input, maxInputSize);
        if (!held)
            return refuse(TooLargeText(maxInputSize));
        heldSource.emplace(*held);
        source = &*heldSource;
    }
    // The run says so when nothing is read.
    if (source->Size() == 0) {
        nothingFound = EmptyInputText;
        return false;
    }
    if (IsUtf16(*source))
        return refuse(
            "The file is UTF-16 text, which this import does not read: save it as UTF-8 and import it "
            "again.");

    // One record more than the file has room for, so that the run meets the limit and says so.
    ExchangeReading reading;
    const std::int32_t records = host.FileOpen() ? host.RecordCount() : 0;
    reading.limit = static_cast<std::size_t>(std::max(0, MaxRecords - records)) + 1;
    // The target is asked for at the first record, and each record is written as it is read.
    bool targetReady = false;
    reading.deliver = [&pipeline, &targetReady](const ReferenceRecord& record) {
        if (!targetReady) {
            if (!pipeline.EnsureTarget()) {
                pipeline.End(ImportOutcome::TargetCancelled);
                return false;
            }
            pipeline.ShowWaitCursor();
            targetReady = true;
        }
        pipeline.Reference() = record;
        pipeline.Write();
        return !pipeline.Ended();
    };
    if (format == ImportFormat::CslJson) {
        reading = ReadCslJson(*source, std::move(reading));
    } else {
        std::optional<std::string> text = ReadAll(*source, maxInputSize);
        if (!text)
            return refuse(TooLargeText(maxInputSize));
        if (!IsUtf8(*text))
            text = Windows1252ToUtf8(*text);
        reading = format == ImportFormat::Ris ? ReadRis(*text, std::move(reading))
                                              : ReadBibtex(*text, std::move(reading));
    }
    pipeline.DropFields(reading.droppedFields);
    pipeline.CutFields(reading.cutFields);
    pipeline.UnknownCommands(reading.unknownCommands);
    pipeline.SkipEntries(reading.skippedEntries);
    pipeline.SkipLines(reading.skippedLines);
    pipeline.DropZeroBytes(reading.droppedZeroBytes);
    if (!reading.error.empty())
        return refuse(reading.error);
    if (reading.read == 0)
        nothingFound = NothingFoundIn(format, reading);
    return false;
}
