#pragma once

#include "store/ReferenceRecord.h"
#include "styles/StyleFile.h"
#include "styles/StyleRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// PlainText and RtfText hold at most this many characters each. A longer citation is cut: the plain
// text at 1000 characters, the RTF body before the first code or escaped character that would not
// fit whole, so that the document stays valid.
inline constexpr std::size_t MaxCitationLength = 1000;

// A citation in both forms. The RTF body has no header and no braces of its own: codes of the
// descriptor ("\i ", "\b ", "\ul ", "\plain ", "\par ") and the texts, with "\", "{", "}" and
// characters above 127 escaped ("\\", "\{", "\}", "\'e9").
struct Citation {
    std::string PlainText;
    std::string RtfText;
    bool operator==(const Citation&) const = default;
};

// Writes the record by the style: its BookDescriptor for a book, its Descriptor otherwise.
Citation FormatCitation(const ReferenceRecord& record, const StyleRecord& style);
// Runs one descriptor (at most 80 characters are read) over the record.
Citation FormatWithDescriptor(const ReferenceRecord& record, const StyleRecord& style,
                              std::string_view descriptor);

// The journal element: a book's Journal field, or the journal name cut from the Source line before
// its year, with periods when the style asks for them.
std::string JournalElement(const ReferenceRecord& record, const StyleRecord& style);

// The frame of the clipboard's "Rich Text Format" document: the start, a paragraph around each
// citation's RTF text, the end.
inline constexpr std::string_view RtfDocumentStart = "{\\rtf1\\ansi";
inline constexpr std::string_view RtfParagraphStart = "\\pard\\plain ";
inline constexpr std::string_view RtfParagraphEnd = "\\par ";
inline constexpr std::string_view RtfDocumentEnd = "}";

// One citation's RTF text as the document.
std::string RtfDocument(std::string_view rtfText);

// A document of several citations is the start, one RtfParagraph each, and the end.
std::string RtfParagraph(std::string_view rtfText);

// Escapes text for an RTF body; plain characters below 128 stay as they are.
std::string RtfEscaped(std::string_view text);

// The flags of one run of FormatReference; Session::Format makes them from its caller's FormatFlags.
struct FormatterFlags {
    bool ProjectOpen = false;       // a project file is open: the reference is appended to it
    bool ProjectExporting = false;  // Export Project runs: no saved-item check, no project append
    bool SuppressClipboard = false; // tagged export: the run ends before the clipboard
    bool QuietFormat = false;       // the DDE server formats: no status text
};

// The results that live between runs; a refused run leaves all three as they were.
struct FormatterResults {
    std::string PlainText;
    std::string RtfText;
    std::string LastPlainText; // the PlainText of the last run that reached the clipboard step
};

enum class FormatStatus {
    Formatted,
    ItemMustBeSaved, // ItemMustBeSavedMessage, stop icon
    NoStyle,         // ChooseStyleMessage
};

// What the window does after a run, in this order: append CurrentRecord to the project, put the
// texts on the clipboard (the plain text when it is not empty, then RtfDocument(RtfText) as
// "Rich Text Format"), show ExportingStatusText.
struct FormatOutcome {
    FormatStatus status = FormatStatus::Formatted;
    bool appendToProject = false;
    bool putOnClipboard = false;
    bool showStatusText = false;

    bool Formatted() const { return status == FormatStatus::Formatted; }
};

// Command 801 without its windows: checks the refusals, reads style `currentStyle` from the file into
// the style buffer, formats `record` into the results and copies PlainText to LastPlainText when the
// clipboard step is due. A failed read throws FileError.
FormatOutcome FormatReference(const ReferenceRecord& record, bool newItemPending, std::int32_t currentStyle,
                              const FormatterFlags& flags, const StyleFile& styleFile,
                              StyleRecord& styleBuffer, FormatterResults& results);

// Command 801 over a run of records in one style, for Format over a whole file or a project: each
// Format is FormatReference, except that the style is read into the style buffer only by the first
// run that gets past the refusals, and reused after. Neither the file nor the buffer may change
// during the run.
class ReferenceFormatter {
public:
    ReferenceFormatter(const StyleFile& styleFile, std::int32_t currentStyle, StyleRecord& styleBuffer)
        : styleFile(styleFile), currentStyle(currentStyle), styleBuffer(styleBuffer) {}

    FormatOutcome Format(const ReferenceRecord& record, bool newItemPending, const FormatterFlags& flags,
                         FormatterResults& results);

private:
    const StyleFile& styleFile;
    std::int32_t currentStyle;
    StyleRecord& styleBuffer;
    bool styleRead = false;
};
