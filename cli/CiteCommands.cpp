#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/StyleMessages.h"

namespace {

[[noreturn]] void Refuse(const StyleMessage& message) {
    throw CliError(std::string(message.text));
}

// The citation of one record as the Format command makes it, with its line end.
std::string CitationLine(const ReferenceRecord& record, std::int32_t currentStyle, const StyleFile& styles,
                         StyleRecord& styleBuffer, FormatterResults& results, bool rtf) {
    const FormatOutcome outcome =
        FormatReference(record, false, currentStyle, FormatterFlags{}, styles, styleBuffer, results);
    if (outcome.status == FormatStatus::NoStyle)
        Refuse(ChooseStyleMessage);
    if (outcome.status == FormatStatus::ItemMustBeSaved)
        Refuse(ItemMustBeSavedMessage);
    // The RTF document is ASCII: the formatter escapes every character above 127.
    return (rtf ? RtfDocument(results.RtfText) : Windows1252ToUtf8(results.PlainText)) + "\n";
}

// The style file of the options, open, and the style chosen from it.
struct ChosenStyle {
    StyleFile styles;
    StyleRecord buffer;
    std::int32_t current = NoStyleChosen;
};

void OpenChosenStyle(ChosenStyle& chosen, const CiteOptions& options) {
    OpenStyleFile(chosen.styles, options.styleFile);
    chosen.current = ChooseStyle(chosen.styles, options.style, chosen.buffer);
}

} // namespace

void RunCite(const std::string& bibPath, std::int64_t number, const CiteOptions& options, bool rtf) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNumberedRecord(file, number);
    ChosenStyle chosen;
    OpenChosenStyle(chosen, options);

    FormatterResults results;
    WriteOutput(CitationLine(record, chosen.current, chosen.styles, chosen.buffer, results, rtf));
}

void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    ChosenStyle chosen;
    OpenChosenStyle(chosen, options);

    FormatterResults results;
    RecordWalk walk(file);
    ReferenceRecord record;
    std::string out;
    while (walk.Next(record)) {
        out += CitationLine(record, chosen.current, chosen.styles, chosen.buffer, results, rtf);
        if (out.size() >= 1 << 16) {
            WriteOutput(out);
            out.clear();
        }
    }
    WriteOutput(out);
}

void RunInText(const std::string& bibPath, std::int64_t number, const CiteOptions& options, InTextMode mode) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNumberedRecord(file, number);
    ChosenStyle chosen;
    OpenChosenStyle(chosen, options);

    const InTextResult result = MakeInTextCitation(record, true, chosen.current, mode, chosen.styles, chosen.buffer);
    switch (result.status) {
    case InTextStatus::Made:
        WriteOutput(Windows1252ToUtf8(result.citation) + "\n");
        return;
    case InTextStatus::NoStyle:
        Refuse(ChooseStyleMessage);
    case InTextStatus::NotSupported:
        Refuse(InTextNotSupportedMessage);
    case InTextStatus::FileNotOpen:
        Refuse(FileMustBeOpenMessage);
    case InTextStatus::PatternError:
        Refuse(InTextStyleErrorMessage);
    }
}
