#include "import/BibtexReader.h"

#include "import/TexText.h"
#include "store/ExchangeText.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The months as BibTeX predefines them.
std::map<std::string, std::string> PredefinedMacros() {
    // The values are month numbers, so "month = mar" reads as "3"; an @string of the same name
    // replaces them.
    std::map<std::string, std::string> macros;
    const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                            "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        macros[months[i]] = std::to_string(i + 1);
    return macros;
}

using Fields = std::map<std::string, std::string, std::less<>>;

// What kind of work an entry type stands for.
enum class Work {
    Article, // in a journal: its Source is the journal
    Part,    // of a book (a chapter, a conference paper): its Source is the book
    Whole,   // a book, a thesis, a report, a manual, a web page...: its Source is its own title
};

Work WorkOf(std::string_view type, const Fields& fields) {
    if (type.starts_with("in") || type.starts_with("bookin") || type == "conference" || type == "suppbook" ||
        type == "suppcollection")
        return Work::Part;
    if (type == "article" || type == "periodical" || type == "suppperiodical" || fields.contains("journal") ||
        fields.contains("journaltitle"))
        return Work::Article;
    return Work::Whole;
}

// Fields a cross-referenced entry does not lend: they name or sort the entry itself.
bool Inherited(std::string_view field) {
    for (std::string_view own : {"crossref", "xdata", "xref", "ids", "entryset", "label", "shorthand",
                                 "sortkey", "presort", "options", "key"})
        if (field == own)
            return false;
    return true;
}

// The keys that crossref and xdata fields name, lower-cased, found by a quick look at the text: only
// these entries are kept for others to inherit from.
std::unordered_set<std::string> NamedEntries(std::string_view text) {
    std::unordered_set<std::string> keys;
    // Each field is a name and "=": the signs are few, and quick to find.
    for (std::size_t equals = text.find('='); equals != std::string_view::npos;
         equals = text.find('=', equals + 1)) {
        std::size_t end = equals;
        while (end > 0 && IsBlank(text[end - 1]))
            --end;
        std::size_t begin = end;
        while (begin > 0 && end - begin < 8 &&
               ((text[begin - 1] | 0x20) >= 'a' && (text[begin - 1] | 0x20) <= 'z'))
            --begin;
        const std::string_view name = text.substr(begin, end - begin);
        const auto is = [name](std::string_view field) {
            return name.size() == field.size() && std::equal(name.begin(), name.end(), field.begin(),
                                                             [](char a, char b) { return (a | 0x20) == b; });
        };
        if (!is("crossref") && !is("xdata"))
            continue;
        std::size_t after = equals + 1;
        while (after < text.size() && IsBlank(text[after]))
            ++after;
        if (after >= text.size() || (text[after] != '{' && text[after] != '"'))
            continue;
        const std::size_t close = text.find_first_of(text[after] == '{' ? "}" : "\"", after + 1);
        if (close == std::string_view::npos)
            break;
        for (const std::string_view name : Split(text.substr(after + 1, close - after - 1), ','))
            if (const std::string_view key = Trimmed(name); !key.empty())
                keys.insert(Lower(key));
    }
    return keys;
}

std::vector<ExchangeName> BibtexNames(std::string_view list, std::int32_t* unknownCommands);
std::vector<std::string> BibtexKeywords(std::string_view list, std::int32_t* unknownCommands);

// Thrown by whichever parsing step finds the text out of form and caught in Read, so it never
// leaves the parser.
struct Malformed {};

class BibtexParser {
public:
    BibtexParser(std::string_view text, ExchangeReading reading)
        : text(text), named(NamedEntries(text)), reading(std::move(reading)) {}

    ExchangeReading Read() {
        // The records that wait behind an entry that inherits count towards the limit too.
        while (!reading.Full() && reading.read + queue.size() < reading.limit) {
            const std::size_t entry = text.find('@', at);
            if (entry == std::string_view::npos)
                break;
            at = entry + 1;
            opened = false;
            try {
                Entry();
            } catch (const Malformed&) {
                // An "@" in the text between entries (an address) opens no entry.
                if (opened)
                    ++reading.skippedEntries;
                at = entry + 1;
            }
        }
        // What has not come by the end of the text is not there: the entries inherit what there is.
        Flush(true);
        return std::move(reading);
    }

private:
    // Blanks, and the comments biblatex's files write between fields: "%" to the end of the line.
    void SkipBlanks() {
        while (at < text.size()) {
            if (IsBlank(text[at])) {
                ++at;
            } else if (text[at] == '%') {
                const std::size_t end = text.find('\n', at);
                at = end == std::string_view::npos ? text.size() : end + 1;
            } else {
                break;
            }
        }
    }

    // Returns the next character that is not blank without consuming it. The end of the text
    // counts as malformed, so callers can look ahead without testing for it.
    char Peek() {
        SkipBlanks();
        if (at >= text.size())
            throw Malformed{};
        return text[at];
    }

    std::string_view Identifier() {
        SkipBlanks();
        const std::size_t begin = at;
        while (at < text.size() && !IsBlank(text[at]) &&
               std::string_view("{}(),=#\"@%").find(text[at]) == std::string_view::npos)
            ++at;
        if (at == begin)
            throw Malformed{};
        return text.substr(begin, at - begin);
    }

    // The text inside the braces that open at `at`, moving past the closing one.
    std::string_view Braced() {
        const std::size_t end = GroupEnd(text, at);
        if (end == std::string_view::npos)
            throw Malformed{};
        const std::string_view inner = text.substr(at + 1, end - at - 1);
        at = end + 1;
        return inner;
    }

    // The text inside the quotes that open at `at`: a quote inside braces does not end it.
    std::string_view Quoted() {
        int depth = 0;
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
                ++i; // an umlaut, not the end
            } else if (text[i] == '{') {
                ++depth;
            } else if (text[i] == '}') {
                // With no brace open inside the quotes, a "}" cannot be part of the value, so the
                // entry is given up before the search for a quote runs on into later ones.
                if (--depth < 0)
                    throw Malformed{};
            } else if (text[i] == '"' && depth == 0) {
                const std::string_view inner = text.substr(at + 1, i - at - 1);
                at = i + 1;
                return inner;
            }
        }
        throw Malformed{};
    }

    // A value: pieces joined by "#", each braced, quoted, a number or a macro.
    std::string Value() {
        std::string value;
        while (true) {
            const char c = Peek();
            std::string_view piece;
            if (c == '{') {
                piece = Braced();
            } else if (c == '"') {
                piece = Quoted();
            } else {
                const std::string_view name = Identifier();
                if (const auto found = macros.find(Lower(name)); found != macros.end())
                    piece = found->second;
                else if (name.find_first_not_of("0123456789") != std::string_view::npos)
                    piece = {}; // an undefined macro is empty, as BibTeX makes it
                else
                    piece = name;
            }
            value.append(piece.substr(0, BibtexValueLimit - std::min(value.size(), BibtexValueLimit)));
            if (Peek() != '#')
                return value;
            ++at;
        }
    }

    void Entry() {
        std::string type = Lower(Identifier());
        const char open = Peek();
        if (open != '{' && open != '(')
            throw Malformed{};
        const char close = open == '{' ? '}' : ')';
        opened = true;
        if (type == "comment") {
            if (open == '{')
                Braced();
            else
                at = text.find(')', at) == std::string_view::npos ? text.size() : text.find(')', at) + 1;
            return;
        }
        ++at;
        if (type == "preamble") {
            Value();
            Close(close);
            return;
        }
        if (type == "string") {
            const std::string name = Lower(Identifier());
            if (Peek() != '=')
                throw Malformed{};
            ++at;
            std::string value = Value();
            Close(close);
            macros[name] = std::move(value);
            return;
        }
        // The key runs to the first comma, after any blanks or line breaks; an entry may have none and
        // no fields.
        SkipBlanks();
        const std::size_t keyBegin = at;
        while (at < text.size() && text[at] != ',' && text[at] != close && !IsBlank(text[at]))
            ++at;
        const std::string_view key = text.substr(keyBegin, at - keyBegin);
        Fields fields;
        while (true) {
            const char c = Peek();
            if (c == close) {
                ++at;
                break;
            }
            if (c == ',') {
                ++at;
                continue;
            }
            std::string name = Lower(Identifier());
            if (Peek() != '=')
                throw Malformed{};
            ++at;
            std::string value = Value();
            // No record field holds more than a few thousand characters: the rest of a huge value is
            // not worth decoding, nor keeping for the entries that inherit it.
            constexpr std::size_t DecodedLimit = std::size_t{64} << 10;
            if (value.size() > DecodedLimit)
                value.resize(DecodedLimit);
            if (!fields.emplace(std::move(name), std::move(value)).second)
                ++reading.droppedFields;
        }
        Finish(std::move(type), key, std::move(fields));
    }

    void Close(char close) {
        if (Peek() != close)
            throw Malformed{};
        ++at;
    }

    // An entry read whole. Its record goes on at once, unless it inherits from entries not yet read,
    // or records before it wait for theirs: the records keep the order of the file.
    void Finish(std::string type, std::string_view key, Fields fields) {
        std::string name;
        const bool lends = !named.empty() && named.contains(name = Lower(key));
        if (lends)
            kept.emplace(name, KeptEntry{type, fields});
        // biblatex's @xdata holds fields for the entries that name it, and is no reference itself.
        if (type != "xdata") {
            if (!named.empty() && (fields.contains("crossref") || fields.contains("xdata"))) {
                queue.push_back({{}, std::move(type), std::move(fields), true});
            } else if (std::optional<ReferenceRecord> record = MakeRecord(type, fields, nullptr)) {
                if (queue.empty())
                    reading.Deliver(*record);
                else
                    queue.push_back({*record, {}, {}, false});
            }
        }
        if (lends || !queue.empty())
            Flush(false);
    }

    struct KeptEntry {
        std::string type;
        Fields fields;
    };
    // A record in the queue, or an entry that inherits, whose record is made once what it names has
    // been read.
    struct Queued {
        ReferenceRecord record;
        std::string type;
        Fields fields;
        bool inherits;
    };

    // The keys an entry names to inherit from.
    static std::vector<std::string> NamedBy(const Fields& fields) {
        std::vector<std::string> keys;
        if (const auto crossref = fields.find("crossref"); crossref != fields.end())
            keys.push_back(Lower(Trimmed(crossref->second)));
        if (const auto xdata = fields.find("xdata"); xdata != fields.end()) {
            for (const std::string_view name : Split(xdata->second, ','))
                if (const std::string_view key = Trimmed(name); !key.empty())
                    keys.push_back(Lower(key));
        }
        return keys;
    }

    // Whether every entry the fields name, and every one those name in turn, has been read.
    bool AllRead(const Fields& fields, int depth) const {
        if (depth > 16)
            return true;
        for (const std::string& key : NamedBy(fields)) {
            const auto found = kept.find(key);
            if (found == kept.end() || !AllRead(found->second.fields, depth + 1))
                return false;
        }
        return true;
    }

    // Hands on the records at the head of the queue, making those of the entries that inherit once
    // what they name has been read (or, at the end, whatever has).
    void Flush(bool atEnd) {
        while (!queue.empty() && !reading.Full()) {
            Queued& head = queue.front();
            if (head.inherits) {
                if (!atEnd && !AllRead(head.fields, 0))
                    return;
                // A chain of crossrefs, or xdata that name one another, is followed this far.
                int budget = 16;
                const Fields fields = WithInherited(head.type, head.fields, budget);
                std::set<std::string, std::less<>> own;
                for (const auto& [field, value] : head.fields)
                    own.insert(field);
                if (std::optional<ReferenceRecord> record = MakeRecord(head.type, fields, &own))
                    reading.Deliver(*record);
            } else {
                reading.Deliver(head.record);
            }
            queue.pop_front();
        }
    }

    // The entry's fields with those it inherits: every field it lacks from the entries its xdata names
    // and from its crossref, as BibTeX lends them; and, as biblatex does, a book's title also as the
    // book title of a part of it, a journal's title as the journal of an article in it.
    Fields WithInherited(const std::string& type, const Fields& own, int& budget) {
        Fields fields = own;
        if (budget <= 0)
            return fields;
        if (const auto xdata = own.find("xdata"); xdata != own.end()) {
            std::string_view keys = xdata->second;
            while (!keys.empty() && budget > 0) {
                const std::size_t comma = keys.find(',');
                const std::string name = Lower(Trimmed(keys.substr(0, comma)));
                keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 1);
                const auto found = kept.find(name);
                if (found == kept.end())
                    continue;
                --budget;
                for (auto& [field, value] : WithInherited(found->second.type, found->second.fields, budget))
                    if (Inherited(field))
                        fields.emplace(field, std::move(value));
            }
        }
        const auto crossref = own.find("crossref");
        if (crossref == own.end() || budget <= 0)
            return fields;
        const auto found = kept.find(Lower(Trimmed(crossref->second)));
        if (found == kept.end())
            return fields;
        --budget;
        Fields parent = WithInherited(found->second.type, found->second.fields, budget);
        const Work work = WorkOf(type, fields);
        const Work parentWork = WorkOf(found->second.type, parent);
        const bool partOfBook = work == Work::Part && parentWork == Work::Whole;
        const bool inJournal = work == Work::Article && found->second.type == "periodical";
        if (partOfBook || inJournal) {
            // The parent's subtitle is its own, not its part's; its title stands for a part that has
            // none.
            const std::string_view prefix = partOfBook ? "book" : "journal";
            for (std::string_view field : {"title", "subtitle", "titleaddon"}) {
                const auto title = parent.find(field);
                if (title == parent.end())
                    continue;
                fields.emplace(std::string(prefix) + std::string(field), title->second);
                if (field != "title")
                    parent.erase(title);
            }
        }
        for (auto& [field, value] : parent)
            if (Inherited(field))
                fields.emplace(field, std::move(value));
        return fields;
    }

    // The record of an entry; nothing, and the entry counted as skipped, when the entry gives a record
    // nothing (bib2gls's @entry and @symbol, biblatex's @set). Fields that find no place are counted as
    // dropped, of those in `own` only when it is given (an inherited field is its own entry's).
    std::optional<ReferenceRecord> MakeRecord(const std::string& type, const Fields& fields,
                                              const std::set<std::string, std::less<>>* own);

    std::string_view text;
    std::size_t at = 0;
    bool opened = false; // the entry being read got past its opening brace
    std::map<std::string, std::string> macros = PredefinedMacros();
    std::unordered_set<std::string> named;           // the keys of the entries others inherit from
    std::unordered_map<std::string, KeptEntry> kept; // by lower-case key, the first of each key
    std::deque<Queued> queue;                        // from the first entry that waits for what it inherits
    ExchangeReading reading;
};

// "and" at brace depth 0 between blanks splits the names, and biblatex's lists.
std::vector<std::string_view> SplitAtAnd(std::string_view list) {
    std::vector<std::string_view> names;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '{')
            ++depth;
        else if (list[i] == '}')
            --depth;
        else if (depth == 0 && IsBlank(list[i]) && i + 4 < list.size() &&
                 (list[i + 1] == 'a' || list[i + 1] == 'A') && (list[i + 2] == 'n' || list[i + 2] == 'N') &&
                 (list[i + 3] == 'd' || list[i + 3] == 'D') && IsBlank(list[i + 4])) {
            names.push_back(list.substr(start, i - start));
            start = i + 4;
            i += 3;
        }
    }
    names.push_back(list.substr(start));
    return names;
}

// A name whose whole text is one brace group ("{World Health Organization}") is taken whole.
bool WhollyBraced(std::string_view name) {
    // The last test tells "{A} {B}" apart: it begins and ends with braces, but its first group
    // ends at 2 and not at 6.
    return name.size() >= 2 && name.front() == '{' && GroupEnd(name, 0) == name.size() - 1;
}

// biblatex's extended form, "given=William, family=Atheling, prefix=von, suffix=Jr.": the parts by
// name, split at the commas outside braces.
std::optional<ExchangeName> ExtendedName(std::string_view name, std::int32_t* unknownCommands) {
    std::map<std::string, std::string, std::less<>> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] == '{')
            ++depth;
        else if (i < name.size() && name[i] == '}')
            --depth;
        if (i < name.size() && (name[i] != ',' || depth > 0))
            continue;
        const std::string_view part = Trimmed(name.substr(start, i - start));
        start = i + 1;
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        parts[Lower(Trimmed(part.substr(0, equals)))] =
            TexText(Trimmed(part.substr(equals + 1)), unknownCommands);
    }
    if (!parts.contains("family") && !parts.contains("given"))
        return std::nullopt;
    ExchangeName parsed{parts["family"], parts["given"]};
    if (const std::string& prefix = parts["prefix"]; !prefix.empty() && !parsed.surname.empty())
        parsed.surname.insert(0, prefix + " ");
    if (parsed.surname.empty())
        std::swap(parsed.surname, parsed.given);
    return parsed;
}

std::vector<ExchangeName> BibtexNames(std::string_view list, std::int32_t* unknownCommands) {
    std::vector<ExchangeName> names;
    for (std::string_view name : SplitAtAnd(list)) {
        name = Trimmed(name);
        if (name.empty())
            continue;
        if (WhollyBraced(name)) {
            names.push_back({TexText(name, unknownCommands), {}});
            continue;
        }
        if (std::optional<ExchangeName> parts = ExtendedName(name, unknownCommands)) {
            if (!parts->surname.empty())
                names.push_back(std::move(*parts));
            continue;
        }
        // Commas and blanks inside braces belong to the name part ("{van Dyke}, Dick"): the parts are
        // split on the TeX text with those braced commas kept out of the way.
        std::string split;
        int depth = 0;
        for (char c : name) {
            if (c == '{')
                ++depth;
            else if (c == '}')
                --depth;
            split += depth > 0 && c == ',' ? '\x01' : depth > 0 && IsBlank(c) ? '\x02' : c;
        }
        ExchangeName parsed = ParseExchangeName(split);
        for (std::string* part : {&parsed.surname, &parsed.given}) {
            for (char& c : *part)
                c = c == '\x01' ? ',' : c == '\x02' ? ' ' : c;
            *part = TexText(*part, unknownCommands);
        }
        if (!parsed.surname.empty())
            names.push_back(std::move(parsed));
    }
    return names;
}

std::vector<std::string> BibtexKeywords(std::string_view list, std::int32_t* unknownCommands) {
    std::vector<std::string> keywords;
    const std::string text = TexText(list, unknownCommands);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(",;");
        const std::string_view term = Trimmed(rest.substr(0, end));
        if (!term.empty())
            keywords.emplace_back(term);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return keywords;
}

// "Title", "Subtitle", "Addon" as biblatex prints them: "Title: Subtitle. Addon".
std::string Joined(std::string title, std::string_view subtitle, std::string_view addon) {
    for (const auto& [part, mark] : {std::pair{subtitle, ':'}, std::pair{addon, '.'}}) {
        if (part.empty())
            continue;
        if (!title.empty()) {
            // "Why?" takes no colon after it.
            if (std::string_view("?!:;").find(title.back()) == std::string_view::npos &&
                !(mark == '.' && title.back() == '.'))
                title += mark;
            title += ' ';
        }
        title += part;
    }
    return title;
}

// The fields a record is made of, by name: each entry's fields are looked up once.
enum Slot : std::uint8_t {
    Author,
    Editor,
    Title,
    Subtitle,
    TitleAddon,
    IssueTitle,
    IssueSubtitle,
    JournalTitle,
    Journal,
    JournalSubtitle,
    BookTitle,
    BookSubtitle,
    BookTitleAddon,
    MainTitle,
    MainSubtitle,
    MainTitleAddon,
    Publisher,
    School,
    Institution,
    Organization,
    HowPublished,
    Address,
    Location,
    Year,
    Date,
    Volume,
    Number,
    Issue,
    Pages,
    Abstract,
    Keywords,
    Crossref,
    Xdata,
    SlotCount
};

constexpr std::string_view SlotNames[SlotCount] = {
    "author",         "editor",       "title",        "subtitle",        "titleaddon", "issuetitle",
    "issuesubtitle",  "journaltitle", "journal",      "journalsubtitle", "booktitle",  "booksubtitle",
    "booktitleaddon", "maintitle",    "mainsubtitle", "maintitleaddon",  "publisher",  "school",
    "institution",    "organization", "howpublished", "address",         "location",   "year",
    "date",           "volume",       "number",       "issue",           "pages",      "abstract",
    "keywords",       "crossref",     "xdata",
};

std::optional<Slot> SlotOf(std::string_view name) {
    static const std::unordered_map<std::string_view, Slot> slots = [] {
        std::unordered_map<std::string_view, Slot> map;
        for (std::uint8_t slot = 0; slot < SlotCount; ++slot)
            map.emplace(SlotNames[slot], static_cast<Slot>(slot));
        return map;
    }();
    const auto found = slots.find(name);
    return found == slots.end() ? std::nullopt : std::optional<Slot>(found->second);
}

std::optional<ReferenceRecord> BibtexParser::MakeRecord(const std::string& type, const Fields& fields,
                                                        const std::set<std::string, std::less<>>* own) {
    std::int32_t unknown = 0;
    std::int32_t dropped = 0;
    const auto drop = [&own, &dropped](std::string_view name) {
        if (!own || own->contains(name))
            ++dropped;
    };
    // The fields a record is made of; the others are dropped. What crossref and xdata name has been
    // inherited.
    std::array<const std::string*, SlotCount> values{};
    std::array<bool, SlotCount> read{};
    read[Crossref] = read[Xdata] = true;
    for (const auto& [name, value] : fields) {
        if (const std::optional<Slot> slot = SlotOf(name))
            values[*slot] = &value;
        else
            drop(name);
    }
    const auto find = [&values, &read](Slot slot) {
        read[slot] = true;
        return values[slot];
    };
    // The text of the first of the fields that the entry holds; the later ones it holds are dropped
    // (counted when the entry's own).
    const auto take = [&](std::initializer_list<Slot> slots) {
        std::string text;
        for (const Slot slot : slots) {
            const std::string* value = find(slot);
            if (!value)
                continue;
            if (text.empty())
                text = TexText(*value, &unknown);
            else
                drop(SlotNames[slot]);
        }
        return text;
    };
    const Work work = WorkOf(type, fields);
    ExchangeRecord record;
    record.type = work == Work::Article ? ExchangeType::Article
                  : work == Work::Part  ? ExchangeType::Chapter
                                        : ExchangeType::Book;
    if (const std::string* authors = find(Author))
        record.authors = BibtexNames(*authors, &unknown);
    if (const std::string* editors = find(Editor))
        record.editors = BibtexNames(*editors, &unknown);
    std::string title = take({Title});
    const std::string subtitle = take({Subtitle});
    const std::string addon = take({TitleAddon});
    if (type == "periodical") {
        // A journal's issue: its title is the journal's, the issue's own title its title.
        record.container = Joined(title, subtitle, addon);
        record.title = Joined(take({IssueTitle}), take({IssueSubtitle}), {});
        if (record.title.empty())
            record.title = record.container;
    } else {
        record.title = Joined(std::move(title), subtitle, addon);
    }
    if (work == Work::Article) {
        std::string journal = take({JournalTitle, Journal});
        if (!journal.empty())
            record.container = Joined(std::move(journal), take({JournalSubtitle}), {});
    } else {
        const std::string book = take({BookTitle});
        record.container = Joined(book, take({BookSubtitle}), take({BookTitleAddon}));
        // A part of a volume of a larger whole (an article of a lexicon) is in that whole.
        if (work == Work::Part && record.container.empty())
            record.container = Joined(take({MainTitle}), take({MainSubtitle}), take({MainTitleAddon}));
        // A book known only by its book title.
        if (work == Work::Whole && record.title.empty())
            record.title = record.container;
    }
    // A work known only by the title of the whole it is a volume of.
    if (record.title.empty())
        record.title = Joined(take({MainTitle}), take({MainSubtitle}), take({MainTitleAddon}));
    // A thesis names its school, a report its institution, a manual or a conference its organization,
    // and a booklet or some other work how it was published: where a publisher would stand.
    record.publisher = take({Publisher, School, Institution, Organization, HowPublished});
    record.city = take({Address});
    if (const std::string* location = find(Location)) {
        // biblatex's location is a list: "M{\"u}nchen and Berlin" gives "München; Berlin".
        if (record.city.empty()) {
            for (std::string_view place : SplitAtAnd(*location)) {
                const std::string text = TexText(place, &unknown);
                if (!text.empty())
                    record.city += (record.city.empty() ? "" : "; ") + text;
            }
        } else {
            drop("location");
        }
    }
    record.year = take({Year, Date});
    record.volume = take({Volume});
    record.issue = take({Number, Issue});
    record.pages = ParseExchangePages(take({Pages}));
    record.abstract = take({Abstract});
    if (const std::string* keywords = find(Keywords))
        record.keywords = BibtexKeywords(*keywords, &unknown);
    if (record.type == ExchangeType::Article) {
        // An article has no place for editors, a publisher or a city: an Editor would make it a book.
        if (!record.editors.empty())
            drop("editor");
        if (!record.publisher.empty())
            drop("publisher");
        if (!record.city.empty())
            drop("address");
        record.editors.clear();
        record.publisher.clear();
        record.city.clear();
    }
    const bool empty = record.authors.empty() && record.editors.empty() && record.title.empty() &&
                       record.container.empty() && record.publisher.empty() && record.city.empty() &&
                       record.year.empty() && record.volume.empty() && record.issue.empty() &&
                       record.pages.first.empty() && record.pages.last.empty() && record.abstract.empty() &&
                       record.keywords.empty();
    if (empty) {
        ++reading.skippedEntries;
        return std::nullopt;
    }
    for (std::uint8_t slot = 0; slot < SlotCount; ++slot)
        if (values[slot] && !read[slot])
            drop(SlotNames[slot]);
    reading.droppedFields += dropped;
    reading.unknownCommands += unknown;
    return reading.Make(record);
}

} // namespace

ExchangeReading ReadBibtex(std::string_view text, ExchangeReading reading) {
    return BibtexParser(text, std::move(reading)).Read();
}
