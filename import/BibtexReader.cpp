#include "import/BibtexReader.h"

#include "import/TexAccents.h"
#include "import/TrimmedText.h"
#include "store/Utf8Sequence.h"

#include <map>
#include <optional>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Commands that stand for a character by themselves.
const std::map<std::string, std::string_view, std::less<>>& LetterCommands() {
    static const std::map<std::string, std::string_view, std::less<>> commands{
        {"ss", "ß"},
        {"o", "ø"},
        {"O", "Ø"},
        {"aa", "å"},
        {"AA", "Å"},
        {"ae", "æ"},
        {"AE", "Æ"},
        {"oe", "œ"},
        {"OE", "Œ"},
        {"l", "ł"},
        {"L", "Ł"},
        {"i", "i"},
        {"j", "j"},
        {"dh", "ð"},
        {"DH", "Ð"},
        {"th", "þ"},
        {"TH", "Þ"},
        {"dj", "đ"},
        {"DJ", "Đ"},
        {"ng", "ŋ"},
        {"NG", "Ŋ"},
        {"textendash", "–"},
        {"textemdash", "—"},
        {"textbackslash", "\\"},
        {"textasciitilde", "~"},
        {"textasciicircum", "^"},
        {"textbraceleft", "{"},
        {"textbraceright", "}"},
        {"textquoteleft", "‘"},
        {"textquoteright", "’"},
        {"textquotedblleft", "“"},
        {"textquotedblright", "”"},
        {"textregistered", "®"},
        {"texttrademark", "™"},
        {"textcopyright", "©"},
        {"copyright", "©"},
        {"textdegree", "°"},
        {"S", "§"},
        {"P", "¶"},
        {"pounds", "£"},
        {"euro", "€"},
        {"texteuro", "€"},
        {"dots", "…"},
        {"ldots", "…"},
        {"textellipsis", "…"},
        {"textunderscore", "_"},
        {"textbar", "|"},
        {"textless", "<"},
        {"textgreater", ">"},
        {"textperiodcentered", "·"},
        {"guillemotleft", "«"},
        {"guillemotright", "»"},
        {"alpha", "α"},
        {"beta", "β"},
        {"gamma", "γ"},
        {"delta", "δ"},
        {"mu", "μ"},
        {"pm", "±"},
        {"times", "×"},
        {"textmu", "µ"},
        {"&", "&"},
    };
    return commands;
}

bool IsAccent(std::string_view command) {
    return command.size() == 1 &&
           std::string_view("'`^\"~=.uvHrckdbt").find(command[0]) != std::string_view::npos;
}

// The end of the brace group that opens at text[at], or npos.
std::size_t GroupEnd(std::string_view text, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        // BibTeX counts braces behind a backslash too.
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

class TexDecoder {
public:
    explicit TexDecoder(std::string_view tex) : tex(tex) {}

    std::string Decode() {
        while (at < tex.size()) {
            const char c = tex[at];
            if (c == '{' || c == '}' || c == '$') {
                ++at;
            } else if (c == '\\') {
                Command();
            } else if (c == '~') {
                Blank();
                ++at;
            } else if (IsBlank(c)) {
                Blank();
                ++at;
            } else if (c == '-') {
                std::size_t run = 0;
                while (at < tex.size() && tex[at] == '-')
                    ++run, ++at;
                out += run == 2 ? "–" : run == 3 ? "—" : std::string(run, '-');
            } else {
                out += c;
                ++at;
            }
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

private:
    void Blank() {
        if (!out.empty() && out.back() != ' ')
            out += ' ';
    }

    void SkipBlanks() {
        while (at < tex.size() && IsBlank(tex[at]))
            ++at;
    }

    void Command() {
        ++at; // the backslash
        if (at >= tex.size())
            return;
        std::string_view command;
        if (IsLetter(tex[at])) {
            const std::size_t begin = at;
            while (at < tex.size() && IsLetter(tex[at]))
                ++at;
            command = tex.substr(begin, at - begin);
            SkipBlanks(); // TeX takes the blanks after a command word as its end
        } else {
            command = tex.substr(at++, 1);
        }
        if (IsAccent(command)) {
            Accent(command[0]);
            return;
        }
        if (const auto found = LetterCommands().find(command); found != LetterCommands().end()) {
            out += found->second;
            return;
        }
        if (command.size() == 1 && !IsLetter(command[0])) {
            const char sign = command[0];
            if (std::string_view("#$%&_{}").find(sign) != std::string_view::npos)
                out += sign;
            else if (sign == ' ' || sign == ',' || sign == ';' || sign == '\\' || sign == '\n')
                Blank();
            // "\-" (a hyphenation point), "\@" and the like are dropped.
        }
        // Any other command is dropped; its argument is read on as text.
    }

    // The letter under an accent: "e", "{e}", "{\i}", "\i".
    void Accent(char accent) {
        SkipBlanks();
        std::string base;
        if (at < tex.size() && tex[at] == '{') {
            const std::size_t end = GroupEnd(tex, at);
            const std::size_t stop = end == std::string_view::npos ? tex.size() : end;
            base = TexDecoder(tex.substr(at + 1, stop - at - 1)).Decode();
            at = end == std::string_view::npos ? tex.size() : end + 1;
        } else if (at < tex.size() && tex[at] == '\\') {
            const std::size_t begin = at;
            ++at;
            while (at < tex.size() && IsLetter(tex[at]))
                ++at;
            base = TexDecoder(tex.substr(begin, at - begin)).Decode();
        } else if (at < tex.size()) {
            base = tex.substr(at++, 1);
        }
        if (base.empty())
            return;
        if (const std::optional<char32_t> letter = TexAccented(accent, base[0])) {
            AppendUtf8(out, *letter);
            out += base.substr(1);
        } else {
            out += base;
        }
    }

    std::string_view tex;
    std::size_t at = 0;
    std::string out;
};

// The months as BibTeX predefines them.
std::map<std::string, std::string> PredefinedMacros() {
    std::map<std::string, std::string> macros;
    const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                            "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        macros[months[i]] = std::to_string(i + 1);
    return macros;
}

struct Malformed {};

class BibtexParser {
public:
    BibtexParser(std::string_view text, ExchangeReading reading) : text(text), reading(std::move(reading)) {}

    ExchangeReading Read() {
        while (!reading.Full()) {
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
        return std::move(reading);
    }

private:
    void SkipBlanks() {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    }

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
            std::string expanded;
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
        const std::string type = Lower(Identifier());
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
        // The key runs to the first comma; an entry may have none and no fields.
        while (at < text.size() && text[at] != ',' && text[at] != close && !IsBlank(text[at]))
            ++at;
        std::map<std::string, std::string> fields;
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
            const std::string name = Lower(Identifier());
            if (Peek() != '=')
                throw Malformed{};
            ++at;
            std::string value = Value();
            if (!fields.emplace(name, std::move(value)).second)
                ++reading.droppedFields;
        }
        AddRecord(type, fields);
    }

    void Close(char close) {
        if (Peek() != close)
            throw Malformed{};
        ++at;
    }

    void AddRecord(const std::string& type, std::map<std::string, std::string>& fields);

    std::string_view text;
    std::size_t at = 0;
    bool opened = false; // the entry being read got past its opening brace
    std::map<std::string, std::string> macros = PredefinedMacros();
    ExchangeReading reading;
};

// "and" at brace depth 0 between blanks splits the names.
std::vector<std::string_view> SplitNames(std::string_view list) {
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
    return name.size() >= 2 && name.front() == '{' && GroupEnd(name, 0) == name.size() - 1;
}

std::vector<ExchangeName> BibtexNames(std::string_view list) {
    std::vector<ExchangeName> names;
    for (std::string_view name : SplitNames(list)) {
        name = Trimmed(name);
        if (name.empty())
            continue;
        if (WhollyBraced(name)) {
            names.push_back({BibtexText(name), {}});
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
            *part = BibtexText(*part);
        }
        if (!parsed.surname.empty())
            names.push_back(std::move(parsed));
    }
    return names;
}

std::vector<std::string> BibtexKeywords(std::string_view list) {
    std::vector<std::string> keywords;
    const std::string text = BibtexText(list);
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

void BibtexParser::AddRecord(const std::string& type, std::map<std::string, std::string>& fields) {
    // No record field holds more than a few thousand characters: the rest of a huge value is not
    // worth decoding.
    constexpr std::size_t DecodedLimit = std::size_t{64} << 10;
    for (auto& [name, value] : fields)
        if (value.size() > DecodedLimit)
            value.resize(DecodedLimit);
    ExchangeRecord record;
    static const std::map<std::string, ExchangeType, std::less<>> types{
        {"book", ExchangeType::Book},
        {"mvbook", ExchangeType::Book},
        {"collection", ExchangeType::Book},
        {"mvcollection", ExchangeType::Book},
        {"proceedings", ExchangeType::Book},
        {"mvproceedings", ExchangeType::Book},
        {"booklet", ExchangeType::Book},
        {"manual", ExchangeType::Book},
        {"reference", ExchangeType::Book},
        {"mvreference", ExchangeType::Book},
        {"incollection", ExchangeType::Chapter},
        {"inbook", ExchangeType::Chapter},
        {"inproceedings", ExchangeType::Chapter},
        {"conference", ExchangeType::Chapter},
        {"inreference", ExchangeType::Chapter},
        {"bookinbook", ExchangeType::Chapter},
        {"suppbook", ExchangeType::Chapter},
        {"suppcollection", ExchangeType::Chapter},
    };
    if (const auto found = types.find(type); found != types.end())
        record.type = found->second;
    // Each of these takes the first of its fields that the entry holds; the others are dropped.
    const auto take = [&fields](std::initializer_list<const char*> names, std::string& into) {
        for (const char* name : names) {
            const auto found = fields.find(name);
            if (found == fields.end())
                continue;
            if (into.empty())
                into = BibtexText(found->second);
            fields.erase(found);
            if (!into.empty())
                return;
        }
    };
    std::string pages, year;
    if (const auto found = fields.find("author"); found != fields.end()) {
        record.authors = BibtexNames(found->second);
        fields.erase(found);
    }
    if (const auto found = fields.find("editor"); found != fields.end()) {
        record.editors = BibtexNames(found->second);
        fields.erase(found);
    }
    take({"title"}, record.title);
    take({"journal", "journaltitle", "booktitle"}, record.container);
    take({"publisher"}, record.publisher);
    take({"address", "location"}, record.city);
    take({"year", "date"}, year);
    take({"volume"}, record.volume);
    take({"number", "issue"}, record.issue);
    take({"pages"}, pages);
    take({"abstract"}, record.abstract);
    if (const auto found = fields.find("keywords"); found != fields.end()) {
        record.keywords = BibtexKeywords(found->second);
        fields.erase(found);
    }
    record.year = year;
    record.pages = ParseExchangePages(pages);
    if (record.type == ExchangeType::Article && !record.editors.empty()) {
        // An article has no place for editors: an Editor would make it a book.
        record.editors.clear();
        ++reading.droppedFields;
    }
    reading.droppedFields += static_cast<std::int32_t>(fields.size());
    reading.Add(record);
}

} // namespace

ExchangeReading ReadBibtex(std::string_view text, ExchangeReading reading) {
    return BibtexParser(text, std::move(reading)).Read();
}

std::string BibtexText(std::string_view tex) {
    return TexDecoder(tex).Decode();
}
