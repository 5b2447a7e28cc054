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

// Appends the citation of one record as the Format command makes it, with its line end.
void AppendCitationLine(std::string& out, const ReferenceRecord& record, ReferenceFormatter& formatter,
                        FormatterResults& results, bool rtf) {
    const FormatOutcome outcome = formatter.Format(record, false, FormatterFlags{}, results);
    if (outcome.status == FormatStatus::NoStyle)
        Refuse(ChooseStyleMessage);
    if (outcome.status == FormatStatus::ItemMustBeSaved)
        Refuse(ItemMustBeSavedMessage);
    // The RTF document is ASCII: the formatter escapes every character above 127.
    out += rtf ? RtfDocument(results.RtfText) : Windows1252ToUtf8(results.PlainText);
    out += '\n';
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

    ReferenceFormatter formatter(chosen.styles, chosen.current, chosen.buffer);
    FormatterResults results;
    std::string out;
    AppendCitationLine(out, record, formatter, results, rtf);
    WriteOutput(out);
}

void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    ChosenStyle chosen;
    OpenChosenStyle(chosen, options);

    // The style is read once for the whole file.
    ReferenceFormatter formatter(chosen.styles, chosen.current, chosen.buffer);
    FormatterResults results;
    RecordWalk walk(file);
    std::string out;
    while (const ReferenceRecord* record = walk.Next()) {
        AppendCitationLine(out, *record, formatter, results, rtf);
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

    const InTextResult result =
        MakeInTextCitation(record, true, chosen.current, mode, chosen.styles, chosen.buffer);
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
