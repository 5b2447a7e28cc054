#include "import/BibtexExport.h"

#include "import/BibtexKeys.h"
#include "import/ExchangeRecord.h"
#include "store/PersonNames.h"
#include "store/Utf8Sequence.h"

namespace {

bool BracesPairUp(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The base letters of Windows-1252's letters 0xC0-0xFF, for keys; "x" stands for the two signs
// among them, which are dropped.
constexpr std::string_view FoldedLetters = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnoooooxouuuuyty";

// TeX's ligatures: the first character of each pair is written apart from the second, so that
// "--" stays two hyphens, not an en dash, and "<<" two signs, not a guillemet.
bool StartsLigature(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size())
        return false;
    const char c = text[at], next = text[at + 1];
    return (c == '-' && next == '-') || (c == '\'' && next == '\'') || (c == '<' && next == '<') ||
           (c == '>' && next == '>');
}

void Escape(std::string& out, std::string_view text, bool pairs) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (StartsLigature(text, at)) {
            out += c;
            out += "{}";
            continue;
        }
        switch (c) {
        case '{':
            out += pairs ? "\\{" : "\\textbraceleft{}";
            break;
        case '}':
            out += pairs ? "\\}" : "\\textbraceright{}";
            break;
        case '\\':
            out += "\\textbackslash{}";
            break;
        case '~':
            out += "\\textasciitilde{}";
            break;
        case '^':
            out += "\\textasciicircum{}";
            break;
        case '`':
            // An opening quote to TeX, and the start of ?` and !`.
            out += "\\textasciigrave{}";
            break;
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAsciiPunctuation(char c) {
    return c > ' ' && c < 0x7F && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') &&
           !(c >= '0' && c <= '9');
}

// The capitals a record can hold: ASCII's and Windows-1252's, whose lower-case forms a Unicode-aware
// BibTeX style makes too.
bool IsCapital(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x152 || c == 0x160 ||
           c == 0x178 || c == 0x17D;
}

// Whether the word holds a capital, its first character aside when `firstAside`.
bool HoldsCapital(std::string_view word, bool firstAside) {
    std::size_t at = 0;
    while (at < word.size()) {
        const std::size_t length = Utf8SequenceLength(word.data() + at, word.size() - at);
        const bool capital = length > 0 && IsCapital(Utf8CodePoint(word.data() + at, length));
        if (capital && !(firstAside && at == 0))
            return true;
        at += length == 0 ? 1 : length;
    }
    return false;
}

// biblatex splits a publisher or a place, as BibTeX a name list, at each "and": braced, the word is
// one of the text's own ("Routledge {and} Kegan Paul").
std::string AndsKept(std::string text) {
    for (std::size_t at = 0; (at = text.find(' ', at)) != std::string::npos; ++at) {
        if (at + 4 < text.size() && text[at + 4] == ' ' && (text[at + 1] | 0x20) == 'a' &&
            (text[at + 2] | 0x20) == 'n' && (text[at + 3] | 0x20) == 'd') {
            text.insert(at + 4, "}");
            text.insert(at + 1, "{");
            at += 5;
        }
    }
    return text;
}

std::string ListEscaped(std::string_view text) {
    return AndsKept(BibtexEscaped(text));
}

// A field and its value, escaped as a plain text, or as a title with its capitals kept.
void Field(std::string& out, std::string_view name, std::string_view value,
           std::string (*escaped)(std::string_view) = BibtexEscaped) {
    if (value.empty())
        return;
    out += ",\n  ";
    out += name;
    out += " = {";
    out += escaped(value);
    out += '}';
}

std::string Names(const std::vector<ExchangeName>& names) {
    std::string out;
    for (const ExchangeName& name : names) {
        if (!out.empty())
            out += " and ";
        // A name without initials is a corporate author: braced, so that BibTeX takes it whole.
        if (name.given.empty())
            out += "{" + BibtexEscaped(name.surname) + "}";
        else
            out += ListEscaped(name.surname) + ", " + ListEscaped(name.given);
    }
    return out;
}

void NameField(std::string& out, std::string_view name, const std::vector<ExchangeName>& list) {
    const std::string names = Names(list);
    if (names.empty())
        return;
    out += ",\n  ";
    out += name;
    out += " = {";
    out += names;
    out += '}';
}

} // namespace

std::string BibtexEscaped(std::string_view text) {
    std::string out;
    Escape(out, text, BracesPairUp(text));
    return out;
}

std::string BibtexTitle(std::string_view text) {
    const bool pairs = BracesPairUp(text);
    std::string out;
    int depth = 0; // of the text's own braces, when they pair up
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsBlank(text[at])) {
            out += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        const std::string_view word = text.substr(at, end - at);
        // A word inside or beside the text's own braces is already a group that styles leave alone.
        bool braced = depth > 0;
        if (pairs) {
            for (char c : word) {
                if (c == '{' || c == '}')
                    braced = true;
                depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            }
        }
        std::size_t begin = 0, stop = word.size();
        while (begin < stop && IsAsciiPunctuation(word[begin]))
            ++begin;
        while (stop > begin && IsAsciiPunctuation(word[stop - 1]))
            --stop;
        const std::string_view core = word.substr(begin, stop - begin);
        // Styles keep the title's first letter; any other capital they may lower.
        if (braced || !HoldsCapital(core, at + begin == 0)) {
            Escape(out, word, pairs);
        } else {
            Escape(out, word.substr(0, begin), pairs);
            out += '{';
            Escape(out, core, pairs);
            out += '}';
            Escape(out, word.substr(stop), pairs);
        }
        at = end;
    }
    return out;
}

std::string BibtexKeyStem(const ReferenceRecord& record) {
    std::string_view authors = FieldText(record.Authors);
    if (!authors.empty() && authors.front() == '*')
        authors.remove_prefix(1);
    std::string_view item = authors.substr(0, authors.find(','));
    const std::size_t begin = item.find_first_not_of(' ');
    item = begin == std::string_view::npos ? std::string_view{}
                                           : item.substr(begin, item.find_last_not_of(' ') - begin + 1);
    const std::string first = Surname(item);
    std::string key;
    for (char c : first) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else if (byte >= 0xC0 && FoldedLetters[byte - 0xC0] != 'x')
            key += FoldedLetters[byte - 0xC0];
    }
    if (key.empty())
        key = "ref";
    for (char c : FieldText(record.Year))
        if (c >= '0' && c <= '9')
            key += c;
    return key;
}

std::string BibtexEntry(const ReferenceRecord& record, std::string_view key) {
    const ExchangeRecord exchange = ExchangeRecordOf(record);
    const ExchangeType type = exchange.type;
    std::string out = type == ExchangeType::Article ? "@article{"
                      : type == ExchangeType::Book  ? "@book{"
                                                    : "@incollection{";
    out += key;
    NameField(out, "author", exchange.authors);
    Field(out, "title", exchange.title, BibtexTitle);
    if (type == ExchangeType::Article)
        Field(out, "journal", exchange.container);
    else
        Field(out, "booktitle", exchange.container, BibtexTitle);
    NameField(out, "editor", exchange.editors);
    Field(out, "publisher", exchange.publisher, ListEscaped);
    Field(out, "address", exchange.city, ListEscaped);
    Field(out, "year", exchange.year);
    Field(out, "volume", exchange.volume);
    Field(out, "number", exchange.issue);
    const PageRange& pages = exchange.pages;
    // The range's own dash is TeX's en dash; the pages' texts are escaped apart.
    if (!pages.first.empty() || !pages.last.empty()) {
        out += ",\n  pages = {" + BibtexEscaped(pages.first);
        if (!pages.last.empty())
            out += "--" + BibtexEscaped(pages.last);
        out += '}';
    }
    Field(out, "abstract", exchange.abstract);
    std::string keywords;
    for (const std::string& keyword : exchange.keywords)
        keywords += (keywords.empty() ? "" : ", ") + keyword;
    Field(out, "keywords", keywords);
    // A record without a field still ends its key with a comma, which every reader needs.
    if (out.back() != '}')
        out += ',';
    out += "\n}\n";
    return out;
}

std::string BibtexExport(std::span<const ReferenceRecord> records) {
    std::string out;
    BibtexKeys keys;
    for (const ReferenceRecord& record : records) {
        if (!out.empty())
            out += '\n';
        out += BibtexEntry(record, keys.Next(record));
    }
    return out;
}
