#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/RecordChoice.h"
#include "cli/StyleChoice.h"
#include "listsearch/RecordSlices.h"
#include "listsearch/RecordWalk.h"
#include "session/Session.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/StyleMessages.h"

#include <utility>

namespace {

[[noreturn]] void Refuse(const StyleMessage& message) {
    throw CliError(std::string(message.text));
}

// The Format command's refusals, as the window shows them.
void RefuseUnformatted(FormatStatus status) {
    if (status == FormatStatus::NoStyle)
        Refuse(ChooseStyleMessage);
    if (status == FormatStatus::ItemMustBeSaved)
        Refuse(ItemMustBeSavedMessage);
}

// One citation with its line end. The RTF document is ASCII: the formatter escapes every character
// above 127.
std::string CitationLine(const std::string& plainText, const std::string& rtfText, bool rtf) {
    return (rtf ? RtfDocument(rtfText) : Windows1252ToUtf8(plainText)) + '\n';
}

// Appends the citation of one record as the Format command makes it.
void AppendCitationLine(std::string& out, const ReferenceRecord& record, ReferenceFormatter& formatter,
                        FormatterResults& results, bool rtf) {
    RefuseUnformatted(formatter.Format(record, false, FormatterFlags{}, results).status);
    out += CitationLine(results.PlainText, results.RtfText, rtf);
}

// The session's style file as the options name it, open, and the style chosen from it.
void OpenChosenStyle(Session& session, const CiteOptions& options) {
    OpenStyleFile(session.Styles(), options.styleFile);
    session.CurrentStyle = ChooseStyle(session.Styles(), options.style, session.StyleBuffer);
}

// The session's reference file, open for reading, and the record `name` (a number or a key) as the
// one shown.
void ShowNamedRecord(Session& session, const std::string& bibPath, const std::string& name) {
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    const ReferenceRecord record = ReadNamedRecord(file, name);
    session.OpenFile(std::move(file));
    session.ChangeItem(record);
    session.DropItem();
}

} // namespace

void RunCite(const std::string& bibPath, const std::string& record, const CiteOptions& options, bool rtf) {
    Session session;
    ShowNamedRecord(session, bibPath, record);
    OpenChosenStyle(session, options);

    const FormatResult result = session.Format({.Quiet = true});
    RefuseUnformatted(result.status);
    WriteOutput(CitationLine(result.PlainText, result.RtfText, rtf));
}

void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf) {
    // The session gives the style; the records are read here, in slices.
    Session session;
    ReferenceFile file;
    OpenReferenceFile(file, bibPath);
    OpenChosenStyle(session, options);
    const std::int32_t count = file.Count();
    if (count == 0)
        return;

    // The first citation reads the style, once for the whole file, and says whether the file can be
    // cited at all; the others are made from that style, in slices on several threads for a large
    // file. Slice 0 writes as it goes; the other slices' lines wait in memory until it is done.
    std::string out;
    {
        ReferenceFormatter formatter = session.Formatter();
        FormatterResults results;
        AppendCitationLine(out, ReadNumberedRecord(file, 1), formatter, results, rtf);
    }
    // The slices share the file and the style, and only read them.
    const ReferenceFile& records = file;
    const StyleRecord& style = session.StyleBuffer;
    const auto citeRecords = [&records, &style, rtf](std::int32_t first, std::int32_t end, std::string& lines,
                                                     bool stream) {
        RecordWalk walk(records, first, end);
        for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
            const Citation citation = FormatCitation(*record, style);
            lines += CitationLine(citation.PlainText, citation.RtfText, rtf);
            if (stream && lines.size() >= 1 << 16) {
                WriteOutput(lines);
                lines.clear();
            }
        }
    };
    const std::vector<std::string> slices = InSlices<std::string>(
        count - 1, SlicesFor(count - 1), [&](unsigned slice, std::int32_t first, std::int32_t end) {
            if (slice > 0) {
                std::string lines;
                citeRecords(first + 1, end + 1, lines, false);
                return lines;
            }
            citeRecords(first + 1, end + 1, out, true);
            WriteOutput(out);
            return std::string();
        });
    for (const std::string& lines : slices)
        WriteOutput(lines);
}

void RunInText(const std::string& bibPath, const std::string& record, const CiteOptions& options,
               InTextMode mode) {
    Session session;
    ShowNamedRecord(session, bibPath, record);
    OpenChosenStyle(session, options);

    const InTextResult result = session.MakeInTextCitation(mode);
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
