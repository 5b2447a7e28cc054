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

} // namespace

void RunCite(const std::string& bibPath, std::int64_t number, const CiteOptions& options, bool rtf) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNumberedRecord(file, number);
    StyleFile styles;
    OpenStyleFile(styles, options.styleFile);
    StyleRecord styleBuffer;
    const std::int32_t currentStyle = ChooseStyle(styles, options.style, styleBuffer);

    FormatterResults results;
    WriteOutput(CitationLine(record, currentStyle, styles, styleBuffer, results, rtf));
}

void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    StyleFile styles;
    OpenStyleFile(styles, options.styleFile);
    StyleRecord styleBuffer;
    const std::int32_t currentStyle = ChooseStyle(styles, options.style, styleBuffer);

    FormatterResults results;
    RecordWalk walk(file);
    ReferenceRecord record;
    std::string out;
    while (walk.Next(record)) {
        out += CitationLine(record, currentStyle, styles, styleBuffer, results, rtf);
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
    StyleFile styles;
    OpenStyleFile(styles, options.styleFile);
    StyleRecord styleBuffer;
    const std::int32_t currentStyle = ChooseStyle(styles, options.style, styleBuffer);

    const InTextResult result = MakeInTextCitation(record, true, currentStyle, mode, styles, styleBuffer);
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
