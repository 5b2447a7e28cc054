#include "styles/Formatter.h"

#include "store/YearSearch.h"
#include "styles/AuthorNames.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t MaxDescriptor = 80;
constexpr std::size_t MaxJournalSource = 60;

constexpr char HexDigits[] = "0123456789abcdef";

// One character as an RTF unit: itself, or its escape. Held in place, since a citation is made of
// hundreds of them.
class RtfUnit {
public:
    explicit RtfUnit(char c) : bytes{c} {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            bytes[0] = '\\';
            bytes[1] = c;
            size = 2;
        } else if (byte > 127) {
            bytes[0] = '\\';
            bytes[1] = '\'';
            bytes[2] = HexDigits[byte >> 4];
            bytes[3] = HexDigits[byte & 0xF];
            size = 4;
        }
    }
    std::string_view Text() const { return {bytes, size}; }

private:
    char bytes[4];
    std::size_t size = 1;
};

bool StandsForItself(char c) {
    return static_cast<unsigned char>(c) <= 127 && c != '\\' && c != '{' && c != '}';
}

// How many characters at the start of text are their own RTF units.
std::size_t UnescapedLength(std::string_view text) {
    const auto end = std::find_if_not(text.begin(), text.end(), StandsForItself);
    return static_cast<std::size_t>(end - text.begin());
}

bool EndsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

// Builds the two texts side by side, each capped at MaxCitationLength. The RTF text only ever
// takes whole units (a code, an escape, a character), and once a unit has not fitted it takes no
// more, so a cut never leaves half a control word or skips a piece in the middle.
//
// The period and parenthesis rules look at the RTF text's last visible character, not at a code
// that follows it, so that "\T|." after a title ending in "." shows one period as the plain text does.
class CitationBuilder {
public:
    CitationBuilder() { plain.reserve(MaxCitationLength); }

    void Field(std::string_view text) {
        Plain(text);
        while (!text.empty() && !rtfFull) {
            const std::size_t run = std::min(UnescapedLength(text), MaxCitationLength - rtfSize);
            if (run > 0) {
                VisibleRun(text.substr(0, run));
                text.remove_prefix(run);
            } else {
                Visible(RtfUnit(text.front()).Text());
                text.remove_prefix(1);
            }
        }
    }
    void Character(char c) { Field(std::string_view(&c, 1)); }
    void Code(std::string_view rtfCode) { Rtf(rtfCode); }
    void LineBreak() {
        Plain("\r\n");
        Visible("\\par ");
    }
    void Period() {
        if (!EndsWith(plain, '.'))
            Plain(".");
        if (!LastVisibleIs('.'))
            Visible(".");
    }
    void DropOpenParenthesis() {
        if (EndsWith(plain, '('))
            plain.pop_back();
        if (LastVisibleIs('(')) {
            const std::size_t at = visible[--visibleCount];
            std::copy(rtf + at + 1, rtf + rtfSize, rtf + at);
            --rtfSize;
        }
    }
    Citation Take() { return {std::move(plain), std::string(rtf, rtfSize)}; }

private:
    // An escape, and the "\par " of a line break, begin with a backslash: the first character of a
    // visible unit is the character it shows whenever that is a period or a parenthesis.
    bool LastVisibleIs(char c) const { return visibleCount > 0 && rtf[visible[visibleCount - 1]] == c; }

    void Plain(std::string_view text) {
        if (plainFull)
            return;
        const std::size_t room = MaxCitationLength - plain.size();
        if (text.size() > room) {
            text = text.substr(0, room);
            plainFull = true;
        }
        plain += text;
    }
    void Visible(std::string_view unit) {
        const std::size_t position = rtfSize;
        if (Rtf(unit))
            visible[visibleCount++] = static_cast<std::uint16_t>(position);
    }
    // Characters that stand for themselves and fit.
    void VisibleRun(std::string_view run) {
        std::copy(run.begin(), run.end(), rtf + rtfSize);
        for (std::size_t i = 0; i < run.size(); ++i)
            visible[visibleCount + i] = static_cast<std::uint16_t>(rtfSize + i);
        rtfSize += run.size();
        visibleCount += run.size();
    }
    bool Rtf(std::string_view unit) {
        if (rtfFull)
            return false;
        if (unit.size() > MaxCitationLength - rtfSize) {
            rtfFull = true;
            return false;
        }
        std::copy(unit.begin(), unit.end(), rtf + rtfSize);
        rtfSize += unit.size();
        return true;
    }

    std::string plain;
    bool plainFull = false;
    // The RTF text and the positions in it of its visible units live in place: a citation is built
    // of hundreds of units. Every visible unit holds at least one character of the text, so neither
    // array overflows.
    char rtf[MaxCitationLength];
    std::size_t rtfSize = 0;
    bool rtfFull = false;
    std::uint16_t visible[MaxCitationLength];
    std::size_t visibleCount = 0;
};

bool IsEmptyOrBlank(std::string_view text) {
    return text.empty() || text == " ";
}

// Whether "@X" opens a section that is written.
bool SectionIsOn(char x, const ReferenceRecord& record) {
    switch (x) {
    case 'E':
        return !IsEmptyOrBlank(FieldText(record.Editor));
    case 'C':
        return !FieldText(record.City).empty();
    case 'U':
        return !FieldText(record.Publisher).empty();
    default:
        return true;
    }
}

} // namespace

std::string RtfEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
        escaped += RtfUnit(c).Text();
    return escaped;
}

std::string RtfDocument(std::string_view rtfText) {
    std::string document(RtfDocumentStart);
    document += ' ';
    document += RtfParagraphStart;
    document += rtfText;
    document += RtfDocumentEnd;
    return document;
}

std::string RtfParagraph(std::string_view rtfText) {
    std::string paragraph(RtfParagraphStart);
    paragraph += rtfText;
    paragraph += RtfParagraphEnd;
    return paragraph;
}

std::string JournalElement(const ReferenceRecord& record, const StyleRecord& style) {
    if (IsBook(record))
        return std::string(FieldText(record.Journal));
    std::string_view name = FieldText(record.Source).substr(0, MaxJournalSource);
    if (const std::size_t year = FindYear(name); year != std::string_view::npos)
        name = name.substr(0, year);
    if (!JournalPeriods(style))
        return std::string(name);
    std::string dotted;
    for (char c : name) {
        if (c == ' ')
            dotted += '.';
        dotted += c;
    }
    dotted += '.';
    return dotted;
}

Citation FormatWithDescriptor(const ReferenceRecord& record, const StyleRecord& style,
                              std::string_view descriptor) {
    descriptor = descriptor.substr(0, MaxDescriptor);
    CitationBuilder out;
    bool section = true;
    bool conditional = false;
    bool quoted = false;
    for (std::size_t i = 0; i < descriptor.size(); ++i) {
        const char c = descriptor[i];
        if (c == '@') {
            if (conditional) {
                conditional = false;
                section = true;
            } else if (i + 1 < descriptor.size()) {
                section = SectionIsOn(descriptor[++i], record);
                conditional = true;
            }
            continue;
        }
        if (!section)
            continue;
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            out.Character(c);
            continue;
        }
        switch (c) {
        case 'A':
            out.Field(AuthorList(FieldText(record.Authors), style));
            break;
        case 'T':
            out.Field(FieldText(record.Title));
            break;
        case 'J':
            out.Field(JournalElement(record, style));
            break;
        case 'Y':
            if (style.YearForm.Get() == 1) {
                out.Field(FieldText(record.Year));
            } else {
                out.Character('(');
                out.Field(FieldText(record.Year));
                out.Character(')');
            }
            break;
        case 'V':
            out.Field(FieldText(record.Volume));
            break;
        case 'I':
            if (const std::string_view issue = FieldText(record.Issue); !issue.empty()) {
                out.Field(issue);
            } else {
                out.DropOpenParenthesis();
                if (i + 1 < descriptor.size() && descriptor[i + 1] == ')')
                    ++i;
            }
            break;
        case 'P': {
            const std::string_view pages = FieldText(record.Pages);
            out.Field(style.PagesForm.Get() == 1 ? pages.substr(0, pages.find('-')) : pages);
            break;
        }
        case 'E':
            out.Field(FieldText(record.Editor));
            break;
        case 'C':
            out.Field(FieldText(record.City));
            break;
        case 'U':
            out.Field(FieldText(record.Publisher));
            break;
        case '>':
            out.LineBreak();
            break;
        case '\\':
            out.Code("\\i ");
            break;
        case '!':
            out.Code("\\b ");
            break;
        case '_':
            out.Code("\\ul ");
            break;
        case '|':
            out.Code("\\plain ");
            break;
        case '.':
            out.Period();
            break;
        default:
            out.Character(c);
            break;
        }
    }
    return out.Take();
}

Citation FormatCitation(const ReferenceRecord& record, const StyleRecord& style) {
    return FormatWithDescriptor(
        record, style, IsBook(record) ? FieldText(style.BookDescriptor) : FieldText(style.Descriptor));
}

namespace {

std::optional<FormatStatus> Refusal(bool newItemPending, std::int32_t currentStyle,
                                    const FormatterFlags& flags) {
    if (newItemPending && !flags.ProjectExporting)
        return FormatStatus::ItemMustBeSaved;
    if (!IsStyleRecordNumber(currentStyle))
        return FormatStatus::NoStyle;
    return std::nullopt;
}

FormatOutcome FormatInto(FormatterResults& results, const ReferenceRecord& record, const StyleRecord& style,
                         const FormatterFlags& flags) {
    FormatOutcome outcome;
    Citation citation = FormatCitation(record, style);
    results.PlainText = std::move(citation.PlainText);
    results.RtfText = std::move(citation.RtfText);
    outcome.appendToProject = flags.ProjectOpen && !flags.ProjectExporting;
    if (flags.SuppressClipboard)
        return outcome;
    results.LastPlainText = results.PlainText;
    outcome.putOnClipboard = true;
    outcome.showStatusText = !flags.QuietFormat;
    return outcome;
}

} // namespace

FormatOutcome ReferenceFormatter::Format(const ReferenceRecord& record, bool newItemPending,
                                         const FormatterFlags& flags, FormatterResults& results) {
    if (const std::optional<FormatStatus> refused = Refusal(newItemPending, currentStyle, flags))
        return FormatOutcome{.status = *refused};
    if (!styleRead) {
        styleBuffer = styleFile.Read(currentStyle);
        styleRead = true;
    }
    return FormatInto(results, record, styleBuffer, flags);
}

FormatOutcome FormatReference(const ReferenceRecord& record, bool newItemPending, std::int32_t currentStyle,
                              const FormatterFlags& flags, const StyleFile& styleFile,
                              StyleRecord& styleBuffer, FormatterResults& results) {
    return ReferenceFormatter(styleFile, currentStyle, styleBuffer)
        .Format(record, newItemPending, flags, results);
}
