#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/StyleChoice.h"
#include "listsearch/RecordWalk.h"
#include "session/Session.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/StyleMessages.h"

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

// The session's reference file, open for reading, and its record `number` as the one shown.
void ShowNumberedRecord(Session& session, const std::string& bibPath, std::int64_t number) {
    ReferenceStore& store = session.Store();
    OpenReferenceFile(store.file, bibPath);
    store.FileOpen = true;
    store.CurrentRecord = ReadNumberedRecord(store.file, number);
    store.NewItemPending = false;
}

} // namespace

void RunCite(const std::string& bibPath, std::int64_t number, const CiteOptions& options, bool rtf) {
    Session session;
    ShowNumberedRecord(session, bibPath, number);
    OpenChosenStyle(session, options);

    const FormatResult result = session.Format({.Quiet = true});
    RefuseUnformatted(result.status);
    WriteOutput(CitationLine(result.PlainText, result.RtfText, rtf));
}

void RunCiteAll(const std::string& bibPath, const CiteOptions& options, bool rtf) {
    Session session;
    ReferenceFile& file = session.Store().file;
    OpenReferenceFile(file, bibPath);
    OpenChosenStyle(session, options);

    // The style is read once for the whole file.
    ReferenceFormatter formatter = session.Formatter();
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
    Session session;
    ShowNumberedRecord(session, bibPath, number);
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
