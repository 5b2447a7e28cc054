#include "import/ImportPipeline.h"

#include "import/BackgroundJob.h"
#include "import/LineReader.h"
#include "store/ReferenceFile.h"
#include "store/Transliteration.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

namespace {

std::string Count(std::int32_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

constexpr std::size_t NoStart = static_cast<std::size_t>(-1);

// Pieces read at once, each on a thread of its own.
std::size_t PieceReaders() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// One piece of the text: the bytes from the first line at or after begin that starts a record (the
// first piece: from begin, going on with the record being read) to the first such line at or after
// end. Neighbours meet at the same line, so every line of the text is read by exactly one piece.
struct PieceBounds {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool first = false;
};

} // namespace

// The references read from one piece, kept for the pipeline to write in order.
class TextPiece final : public ReferenceSink {
public:
    ReferenceRecord& Reference() override {
        if (count == references.size())
            references.emplace_back();
        return references[count];
    }
    void Finished() override { ++count; }
    void RecordStarted() override {
        if (firstStart == NoStart)
            firstStart = count;
    }
    bool Ended() const override { return false; }

    void Read(ImportSource& source, const ImportRules& rules, PieceReader& reader, PieceBounds bounds,
              bool convert, std::size_t limit, std::size_t blockSize);

    std::vector<ReferenceRecord> references; // the first count are this piece's
    std::size_t count = 0;
    std::size_t firstStart = NoStart; // references finished before the first record began
    bool lastText = false;            // the text ends in this piece
};

void TextPiece::Read(ImportSource& source, const ImportRules& rules, PieceReader& reader, PieceBounds bounds,
                     bool convert, std::size_t limit, std::size_t blockSize) {
    count = 0;
    firstStart = NoStart;
    lastText = false;
    // A later piece reads from the byte before its start: the line that byte belongs to began
    // before the piece and is left to the one before, and the next line begins where it would in a
    // reading from the start.
    LineReader lines(source, bounds.first ? bounds.begin : bounds.begin - 1, convert, blockSize);
    bool partial = !bounds.first;
    bool reading = bounds.first;
    std::string_view raw;
    for (;;) {
        if (!lines.Next(limit, raw)) {
            lastText = true;
            break;
        }
        if (std::exchange(partial, false))
            continue;
        const bool startsRecord = rules.StartsRecord(raw);
        if (startsRecord && lines.LineStart() >= bounds.end)
            break;
        reading = reading || startsRecord;
        if (reading)
            reader.Line(*this, raw);
    }
    reader.End(*this);
}

std::string ImportStatusText(const ImportResult& result) {
    std::string text = Count(result.written, "reference imported", "references imported");
    if (result.skippedLines > 0)
        text += ", " + Count(result.skippedLines, "line skipped", "lines skipped");
    if (result.droppedFields > 0)
        text += ", " + Count(result.droppedFields, "field dropped", "fields dropped");
    if (result.cutFields > 0)
        text += ", " + Count(result.cutFields, "field cut", "fields cut");
    if (result.unknownCommands > 0)
        text +=
            ", " + Count(result.unknownCommands, "TeX command not understood", "TeX commands not understood");
    if (result.skippedEntries > 0)
        text += ", " + Count(result.skippedEntries, "entry skipped", "entries skipped");
    if (result.droppedZeroBytes > 0)
        text += ", " + Count(result.droppedZeroBytes, "zero byte dropped", "zero bytes dropped");
    if (result.replacedCharacters > 0)
        text +=
            ", " +
            Count(static_cast<std::int32_t>(std::min<std::uint64_t>(result.replacedCharacters, INT32_MAX)),
                  "character replaced", "characters replaced");
    if (result.outcome == ImportOutcome::Cancelled)
        text += "; the import was cancelled";
    return text;
}

void ImportRules::End(ImportPipeline& pipeline) {
    pipeline.WriteWaiting();
}

ImportResult ImportPipeline::Run(ImportSource& input, ImportRules& rules) {
    result = {};
    const std::uint64_t unconvertedBefore = UnconvertedCharacters();
    referenceWaiting = false;
    // The first reading of the input, which decides on its conversion, comes before anything else.
    std::optional<LineReader> reader;
    if (rules.ReadsLines())
        reader.emplace(input, reading.blockSize, LineReader::DefaultStretchSize, reading.threads);
    // While the run reads, the host tells the input before it writes to a file (the input itself may
    // be the open file or be named as the new target).
    struct Reading {
        ImportHost& host;
        Reading(ImportHost& host, ImportSource& input) : host(host) { host.ReadingFrom(&input); }
        ~Reading() { host.ReadingFrom(nullptr); }
    } reading(host, input);
    try {
        ReadLines(reader ? &*reader : nullptr, input, rules);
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
    result.replacedCharacters = UnconvertedCharacters() - unconvertedBefore;
    // A run that found nothing at all to write is no import: the user learns why (a cancelled target
    // dialog has lost references, which were found).
    if (!Ended() && result.written == 0 && result.lost == 0) {
        const std::optional<std::uint64_t> size = input.Size();
        host.ShowMessage(size && *size == 0 ? std::string(EmptyInputText) : rules.NothingFound(),
                         FileFullCaption);
        End(ImportOutcome::Unreadable);
    }
    if (result.outcome != ImportOutcome::TargetCancelled && host.FileOpen() && host.RecordCount() > 0)
        host.ShowFirstRecord();
    return result;
}

void ImportPipeline::ReadLines(LineReader* reader, ImportSource& input, ImportRules& rules) {
    if (!rules.Begin(*this) || !reader)
        return;
    // The pieces need the size of the input to know where to stop.
    const bool pieces = reading.pieceSize > 0 && input.Size().has_value();
    std::string_view raw;
    while (!Ended()) {
        if (pieces && rules.ReadsPieces()) {
            // With nothing left to read, the record being read is ended by the rules, not a piece.
            if (const std::optional<std::uint64_t> rest = reader->RestStart();
                rest && *rest < *input.Size()) {
                ReadPieces(input, *rest, reader->Converting(), rules);
                return;
            }
        }
        if (!reader->Next(rules.RawLineLimit(), raw))
            break;
        rules.Line(*this, raw, LineText(raw));
    }
    if (!Ended())
        rules.End(*this);
}

void ImportPipeline::WritePiece(const TextPiece& piece) {
    for (std::size_t i = 0; i < piece.count && !Ended(); ++i) {
        if (i == piece.firstStart)
            ShowWaitCursor();
        Write(piece.references[i]);
    }
    if (piece.firstStart == piece.count && !Ended())
        ShowWaitCursor();
}

void ImportPipeline::ReadPieces(ImportSource& input, std::uint64_t from, bool convert, ImportRules& rules) {
    struct Slot {
        TextPiece piece;
        std::unique_ptr<PieceReader> reader;
        bool busy = false;
        BackgroundJob job; // last, so that it ends before the piece goes
    };
    const std::uint64_t size = *input.Size();
    const std::size_t limit = rules.RawLineLimit();
    // The pieces are started in turn on the slots and their references written in the same turn.
    std::vector<Slot> slots(reading.threads ? PieceReaders() : 1);
    std::uint64_t next = from;
    bool first = true;
    bool textEnded = false; // a piece written held the end of the text
    for (std::size_t k = 0;; k = (k + 1) % slots.size()) {
        Slot& slot = slots[k];
        if (slot.busy) {
            slot.busy = false;
            slot.job.Wait();
            // The pieces started after the one that held the end of the text read past its Ctrl-Z.
            if (!textEnded) {
                WritePiece(slot.piece);
                textEnded = slot.piece.lastText;
            }
        }
        if (!textEnded && !Ended() && next < size) {
            const PieceBounds bounds{next, next + reading.pieceSize, first};
            slot.reader = first ? rules.FirstPiece() : rules.NextPiece();
            first = false;
            next = bounds.end;
            slot.busy = true;
            const auto read = [&input, &rules, &slot, bounds, convert, limit,
                               block = reading.pieceBlockSize] {
                slot.piece.Read(input, rules, *slot.reader, bounds, convert, limit, block);
            };
            if (reading.threads)
                slot.job.Start(read);
            else
                read();
        } else if (std::none_of(slots.begin(), slots.end(), [](const Slot& s) { return s.busy; })) {
            return;
        }
    }
}

void ImportPipeline::WriteWaiting() {
    if (referenceWaiting)
        Write();
}

bool ImportPipeline::EnsureTarget() {
    return host.FileOpen() || host.OpenTarget();
}

bool ImportPipeline::Write() {
    return Write(reference);
}

bool ImportPipeline::Write(const ReferenceRecord& finished) {
    referenceWaiting = false;
    if (!EnsureTarget()) {
        ++result.lost;
        return false;
    }
    return Append(finished);
}

bool ImportPipeline::WriteIfOpen() {
    referenceWaiting = false;
    if (!host.FileOpen()) {
        ++result.lost;
        return false;
    }
    return Append(reference);
}

bool ImportPipeline::Append(const ReferenceRecord& finished) {
    if (Ended())
        return false;
    if (host.Cancelled()) {
        End(ImportOutcome::Cancelled);
        return false;
    }
    if (host.RecordCount() >= MaxRecords) {
        host.Flush();
        host.ShowMessage("The file is full: it cannot hold more than " + std::to_string(MaxRecords) +
                             " records. The import stopped after " +
                             Count(result.written, "reference.", "references."),
                         FileFullCaption);
        End(ImportOutcome::FileFull);
        return false;
    }
    host.WriteReference(finished);
    ++result.written;
    return true;
}

void ImportPipeline::ShowWaitCursor() {
    if (!waitCursorShown) {
        waitCursorShown = true;
        host.ShowWaitCursor();
    }
}
