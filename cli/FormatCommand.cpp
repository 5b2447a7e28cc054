// folian-cli format: many references formatted in one style by one process, for programs that cite
// (the word processor's extension) when no window serves them. The request and the answer are JSON;
// README's "Formatting many references at once" describes both.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/RecordChoice.h"
#include "cli/StyleChoice.h"
#include "listsearch/ListLine.h"
#include "store/ReferenceKey.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StyleMessages.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class Form { Plain, Rtf, InText, InTextYear };

const std::map<std::string, Form> FormNames{
    {"plain", Form::Plain},
    {"rtf", Form::Rtf},
    {"intext", Form::InText},
    {"intext-year", Form::InTextYear},
};

struct Request {
    std::string styleFile{StyleFileName};
    std::optional<std::string> style;
    std::optional<std::string> bib;
    bool numbered = false;
    std::set<Form> forms{Form::Plain};
    std::vector<Json> references;
};

std::string ReadAll(const std::string& path) {
    if (path == StandardStream) {
        std::string bytes;
        char buffer[64 * 1024];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
            bytes.append(buffer, got);
        if (std::ferror(stdin))
            Fail("standard input", std::strerror(errno));
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        Fail(path, std::strerror(errno));
    return bytes.str();
}

// A member that must be a string, or absent.
std::optional<std::string> StringMember(const Json& object, const char* name, const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end())
        return std::nullopt;
    if (!found->is_string())
        Fail(where, std::string("\"") + name + "\" must be a string");
    return found->get<std::string>();
}

Request ParseRequest(const Json& json, const std::string& where) {
    if (!json.is_object())
        Fail(where, "the request must be a JSON object");
    Request request;
    for (const auto& [name, value] : json.items()) {
        if (name == "styles") {
            request.styleFile = *StringMember(json, "styles", where);
        } else if (name == "style") {
            request.style = StringMember(json, "style", where);
        } else if (name == "bib") {
            request.bib = StringMember(json, "bib", where);
        } else if (name == "numbered") {
            if (!value.is_boolean())
                Fail(where, "\"numbered\" must be true or false");
            request.numbered = value.get<bool>();
        } else if (name == "forms") {
            if (!value.is_array())
                Fail(where, "\"forms\" must be an array of plain, rtf, intext, intext-year");
            request.forms.clear();
            for (const Json& form : value) {
                const auto known =
                    form.is_string() ? FormNames.find(form.get<std::string>()) : FormNames.end();
                if (known == FormNames.end())
                    Fail(where,
                         "\"forms\": " + form.dump() + " is not one of plain, rtf, intext, intext-year");
                request.forms.insert(known->second);
            }
        } else if (name == "references") {
            if (!value.is_array())
                Fail(where, "\"references\" must be an array");
            request.references = value.get<std::vector<Json>>();
        } else {
            Fail(where, "unknown member \"" + name +
                            "\" (the request's members are styles, style, bib, "
                            "numbered, forms, references)");
        }
    }
    return request;
}

// The fields a reference object gives, as list --json gives them: its "number" and "key" are not
// fields, every other member must name one. `any` tells whether one was given.
ReferenceRecord RecordFromFields(const Json& object, const std::string& where, bool& any) {
    ReferenceRecord record;
    any = false;
    for (const auto& [name, value] : object.items()) {
        if (name == "number" || name == "key")
            continue;
        const ReferenceField* field = FindField(name);
        if (!field)
            Fail(where, "\"" + name + "\" is not a field");
        if (!value.is_string())
            Fail(where, "\"" + name + "\" must be a string");
        StoreField(record, *field, RecordText(value.get<std::string>()));
        any = true;
    }
    return record;
}

// A reference to format and where it came from.
struct Reference {
    ReferenceRecord record;
    std::optional<bool> found;         // looked up by key in the request's bib
    std::optional<std::int32_t> index; // its record in the bib
    // The key, when it named no record and the reference gave no fields: nothing to format.
    std::optional<std::string> unresolved;
};

class ReferenceSource {
public:
    explicit ReferenceSource(const std::optional<std::string>& bibPath) {
        if (!bibPath)
            return;
        OpenReferenceFile(file, *bibPath);
        keys = IndexKeys(file);
        open = true;
    }

    // The record the object names by its key in the bib; its own fields when there is no bib, the
    // object has no key, or no record has the key.
    Reference Resolve(const Json& object, const std::string& where) {
        if (!object.is_object())
            Fail(where, "a reference must be a JSON object");
        std::optional<std::string> key = StringMember(object, "key", where);
        bool anyField = false;
        Reference reference{RecordFromFields(object, where, anyField), std::nullopt, std::nullopt,
                            std::nullopt};
        if (!key || !open) {
            if (!anyField && key)
                Fail(where, "the key \"" + *key + "\" names no record: no \"bib\" is given, nor fields");
            return reference;
        }
        std::string lowered = *key;
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        const auto hit = keys.find(lowered);
        reference.found = hit != keys.end();
        if (hit != keys.end()) {
            reference.index = hit->second;
            reference.record = file.ReadRecord(hit->second);
        } else if (!anyField) {
            reference.unresolved = lowered;
        }
        return reference;
    }

private:
    bool open = false;
    ReferenceFile file;
    std::unordered_map<std::string, std::int32_t> keys;
};

} // namespace

void RunFormat(const std::string& inputPath) {
    const std::string where = inputPath == StandardStream ? "standard input" : inputPath;
    const std::string text = ReadAll(inputPath);
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        Fail(where, std::string("not JSON: ") + error.what());
    }
    const Request request = ParseRequest(json, where);

    // Every reference is resolved before anything is formatted, so that a bad one fails the whole
    // request before any output.
    ReferenceSource source(request.bib);
    std::vector<Reference> references;
    references.reserve(request.references.size());
    for (std::size_t i = 0; i < request.references.size(); ++i)
        references.push_back(
            source.Resolve(request.references[i], where + ": reference " + std::to_string(i + 1)));

    StyleFile styles;
    OpenStyleFile(styles, request.styleFile);
    StyleRecord style;
    const std::int32_t styleNumber = ChooseStyle(styles, request.style, style);
    style = styles.Read(styleNumber);

    // Whether the style has an in-text form depends on its pattern alone.
    const bool inText = request.forms.contains(Form::InText) || request.forms.contains(Form::InTextYear);
    std::optional<std::string> inTextMessage;
    switch (BuildInTextCitation(ReferenceRecord{}, style, InTextMode::Parenthesised, true).status) {
    case InTextStatus::NotSupported:
        inTextMessage = std::string(InTextNotSupportedMessage.text);
        break;
    case InTextStatus::PatternError:
        inTextMessage = std::string(InTextStyleErrorMessage.text);
        break;
    default:
        break;
    }
    OrderedJson answer = OrderedJson::object();
    answer["style"] = Windows1252ToUtf8(FieldText(style.StyleName));
    OrderedJson out = OrderedJson::array();
    std::vector<ListItem> lines;
    lines.reserve(references.size());
    for (std::size_t i = 0; i < references.size(); ++i) {
        const Reference& reference = references[i];
        OrderedJson item = OrderedJson::object();
        if (reference.unresolved) {
            item["key"] = *reference.unresolved;
            item["found"] = false;
            out.push_back(std::move(item));
            continue;
        }
        item["key"] = ReferenceKey(reference.record);
        if (reference.found)
            item["found"] = *reference.found;
        if (reference.index) {
            item["number"] = *reference.index + 1;
            OrderedJson fields = RecordObject(reference.record, std::nullopt);
            fields.erase("key");
            item["fields"] = fields;
        }
        const std::string line = ListLine(reference.record);
        item["listLine"] = Windows1252ToUtf8(line);
        lines.push_back({line, static_cast<std::uint32_t>(i)});

        const std::string number = request.numbered ? std::to_string(i + 1) + ". " : std::string();
        if (request.forms.contains(Form::Plain) || request.forms.contains(Form::Rtf)) {
            const Citation citation = FormatCitation(reference.record, style);
            if (request.forms.contains(Form::Plain))
                item["plain"] = number + Windows1252ToUtf8(citation.PlainText);
            if (request.forms.contains(Form::Rtf))
                item["rtf"] = number + citation.RtfText;
        }
        for (const auto& [form, mode, name] :
             {std::tuple{Form::InText, InTextMode::Parenthesised, "intext"},
              std::tuple{Form::InTextYear, InTextMode::YearInParentheses, "intext-year"}}) {
            if (!request.forms.contains(form))
                continue;
            // The reference file's check is the window's: here the reference is at hand.
            const InTextResult result = BuildInTextCitation(reference.record, style, mode, true);
            item[name] = result.status == InTextStatus::Made ? OrderedJson(Windows1252ToUtf8(result.citation))
                                                             : OrderedJson(nullptr);
        }
        out.push_back(std::move(item));
    }
    if (inText)
        answer["inTextMessage"] = inTextMessage ? OrderedJson(*inTextMessage) : OrderedJson(nullptr);
    SortListItems(lines);
    OrderedJson sorted = OrderedJson::array();
    for (const ListItem& line : lines)
        sorted.push_back(line.value);
    // What could not be formatted has no line: it comes last, in the request's order.
    for (std::size_t i = 0; i < references.size(); ++i)
        if (references[i].unresolved)
            sorted.push_back(i);
    answer["sorted"] = sorted;
    answer["references"] = std::move(out);
    WriteOutput(answer.dump(2) + "\n");
}
