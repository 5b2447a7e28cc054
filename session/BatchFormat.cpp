/*
 * Reads a JSON request for many citations in one style and writes the JSON answer. Parsing checks
 * the whole request first, throws BatchFormatError at the first thing wrong, and turns field texts
 * from UTF-8 into the records' Windows-1252. Answering then takes two passes: one settles which
 * record stands for each reference, by key in the bib, by a near match on key parts, or from the
 * fields sent; the other formats them in request order. A key that finds nothing is reported in
 * its item and does not stop the rest.
 */
#include "session/BatchFormat.h"

#include "listsearch/ListLine.h"
#include "listsearch/RecordNames.h"
#include "listsearch/RecordWalk.h"
#include "store/RecordJson.h"
#include "store/ReferenceKey.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StyleMessages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The same names are spelled out in the refusals about "forms" and again as member names of the
// answer, so a new form has to be added there too.
const std::map<std::string, CitationForm> FormNames{
    {"plain", CitationForm::Plain},
    {"rtf", CitationForm::Rtf},
    {"intext", CitationForm::InText},
    {"intext-year", CitationForm::InTextYear},
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw BatchFormatError(reason);
}

// A member that must be a string, or absent.
std::optional<std::string> StringMember(const Json& object, const char* name, const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end())
        return std::nullopt;
    if (!found->is_string())
        Refuse(where + "\"" + name + "\" must be a string");
    return found->get<std::string>();
}

// The fields a reference object gives, as list --json gives them: its "number" and "key" are not
// fields, every other member must name one.
RequestedReference ReadReference(const Json& object, const std::string& where, bool haveBib) {
    if (!object.is_object())
        Refuse(where + "a reference must be a JSON object");
    RequestedReference reference;
    for (const auto& [name, value] : object.items()) {
        if (name == "number" || name == "key")
            continue;
        const ReferenceField* field = FindField(name);
        if (!field)
            Refuse(where + "\"" + name + "\" is not a field");
        if (!value.is_string())
            Refuse(where + "\"" + name + "\" must be a string");
        StoreField(reference.fields, *field, Utf8ToWindows1252(value.get<std::string>()));
        // Set for an empty string too, so a reference whose key is not found is then formatted
        // from its fields, blank as they are, and not reported as unresolved.
        reference.anyField = true;
    }
    if (std::optional<std::string> key = StringMember(object, "key", where)) {
        // Keys are looked up by exact match later. Changing A to Z alone leaves the bytes of other
        // UTF-8 letters intact and does not depend on the locale.
        for (char& c : *key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // With fields but no bib the key is let through and plays no part, as the answer looks
        // keys up only in a bib.
        if (!reference.anyField && !haveBib)
            Refuse(where + "the key \"" + *key + "\" names no record: no \"bib\" is given, nor fields");
        reference.key = std::move(*key);
    }
    return reference;
}

// A reference to format and where it came from.
struct Resolved {
    // Starts as the fields of the request and is replaced whole when a record of the bib is found.
    ReferenceRecord record;
    // Left empty when no key was asked for or there is no bib; the answer then has no "found"
    // member.
    std::optional<bool> found;         // looked up by key in the request's bib
    std::optional<std::int32_t> index; // its record in the bib
    // The key, when it named no record and the reference gave no fields: nothing to format.
    std::optional<std::string> unresolved;
    // The key asked for, when no record had it and the record corrected since was found.
    std::optional<std::string> formerKey;
};

} // namespace

BatchFormatRequest ParseBatchFormatRequest(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        Refuse(std::string("not JSON: ") + error.what());
    }
    if (!json.is_object())
        Refuse("the request must be a JSON object");
    BatchFormatRequest request;
    // Kept for after the loop, because reading a reference needs to know whether "bib" is given,
    // whichever member comes first. The pointer stays good since json is not changed in between.
    const Json* references = nullptr;
    for (const auto& [name, value] : json.items()) {
        if (name == "styles") {
            request.styleFile = StringMember(json, "styles", "");
        } else if (name == "style") {
            request.style = StringMember(json, "style", "");
        } else if (name == "bib") {
            request.bib = StringMember(json, "bib", "");
        } else if (name == "numbered") {
            if (!value.is_boolean())
                Refuse("\"numbered\" must be true or false");
            request.numbered = value.get<bool>();
        } else if (name == "forms") {
            if (!value.is_array())
                Refuse("\"forms\" must be an array of plain, rtf, intext, intext-year");
            // Drops the default Plain, so an empty array asks for no citation texts; the items
            // still carry their key and list line.
            request.forms.clear();
            for (const Json& form : value) {
                const auto known =
                    form.is_string() ? FormNames.find(form.get<std::string>()) : FormNames.end();
                if (known == FormNames.end())
                    Refuse("\"forms\": " + form.dump() + " is not one of plain, rtf, intext, intext-year");
                request.forms.insert(known->second);
            }
        } else if (name == "references") {
            if (!value.is_array())
                Refuse("\"references\" must be an array");
            references = &value;
        } else {
            Refuse("unknown member \"" + name +
                   "\" (the request's members are styles, style, bib, numbered, forms, references)");
        }
    }
    if (references) {
        request.references.reserve(references->size());
        for (std::size_t i = 0; i < references->size(); ++i)
            request.references.push_back(ReadReference(
                (*references)[i], "reference " + std::to_string(i + 1) + ": ", request.bib.has_value()));
    }
    return request;
}

namespace {

// The records of a reference file by two of their key's three parts, to find a record corrected
// since a key was made of it: made on the first reference whose key no record has.
class CorrectedRecords {
public:
    // Keeps a reference to the file, which has to outlive this object. Nothing is read until the
    // first search.
    explicit CorrectedRecords(const ReferenceFile& file) : file(file) {}

    // The one record that `fields` is, corrected in one part of its key; nothing when none is or
    // several are.
    std::optional<std::int32_t> RecordCorrectedFrom(const ReferenceRecord& fields) {
        if (!indexed)
            Index();
        const ReferenceKeyParts then = KeyParts(fields);
        std::optional<std::int32_t> found;
        // A record sharing two parts turns up under one pair, a record sharing all three under all
        // three pairs; the index == found test below keeps such a repeat from counting as a second
        // candidate.
        for (const std::string& pair : Pairs(then)) {
            const auto hits = byPair.find(pair);
            if (hits == byPair.end())
                continue;
            for (const std::int32_t index : hits->second) {
                if (index == found || !IsCorrectedReference(then, parts[static_cast<std::size_t>(index)]))
                    continue;
                if (found)
                    return std::nullopt; // two could be it: neither is taken
                found = index;
            }
        }
        return found;
    }

private:
    static std::array<std::string, 3> Pairs(const ReferenceKeyParts& key) {
        // The leading letter keeps the kinds of pair apart in the one map, and the line break
        // keeps the parts apart. Surname smith, year 1990 and title cell give "ssmith\n1990",
        // "tsmith\ncell" and "y1990\ncell".
        return {"s" + key.surname + "\n" + key.year, "t" + key.surname + "\n" + key.title,
                "y" + key.year + "\n" + key.title};
    }
    void Index() {
        RecordWalk walk(file);
        // Index is read ahead of Next, while it still gives the number of the record that Next is
        // about to return.
        for (std::int32_t index = walk.Index(); const ReferenceRecord* record = walk.Next();
             index = walk.Index()) {
            // RecordCorrectedFrom uses a record's index to look into parts, so the entries have to
            // be added in file order, from 0 and without gaps.
            parts.push_back(KeyParts(*record));
            for (const std::string& pair : Pairs(parts.back()))
                byPair[pair].push_back(index);
        }
        indexed = true;
    }

    const ReferenceFile& file;
    bool indexed = false;
    std::vector<ReferenceKeyParts> parts;
    std::unordered_map<std::string, std::vector<std::int32_t>> byPair;
};

} // namespace

std::string AnswerBatchFormatRequest(const BatchFormatRequest& request, const ReferenceFile* bib,
                                     const StyleRecord& style, int indent) {
    std::unordered_map<std::string, std::int32_t> keys;
    std::optional<CorrectedRecords> corrected;
    if (bib) {
        keys = IndexKeys(*bib);
        corrected.emplace(*bib);
    }
    std::vector<Resolved> references;
    references.reserve(request.references.size());
    for (const RequestedReference& asked : request.references) {
        Resolved reference{asked.fields, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        if (asked.key && bib) {
            auto hit = keys.find(*asked.key);
            std::optional<std::int32_t> index;
            if (hit != keys.end()) {
                // An exact key wins. The near match needs fields to take the key parts from, so a
                // bare key that misses goes to unresolved below.
                index = hit->second;
            } else if (asked.anyField && (index = corrected->RecordCorrectedFrom(asked.fields))) {
                reference.formerKey = *asked.key;
            }
            reference.found = index.has_value();
            if (index) {
                reference.index = index;
                reference.record = bib->RecordAt(*index);
            } else if (!asked.anyField) {
                reference.unresolved = *asked.key;
            }
        }
        references.push_back(std::move(reference));
    }

    const auto& forms = request.forms;
    // Whether the style has an in-text form depends on its pattern alone.
    const bool inText = forms.contains(CitationForm::InText) || forms.contains(CitationForm::InTextYear);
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
        const Resolved& reference = references[i];
        OrderedJson item = OrderedJson::object();
        if (reference.unresolved) {
            item["key"] = *reference.unresolved;
            item["found"] = false;
            // Pushed even so, to keep positions in the answer equal to those in the request;
            // having no line, it stays out of the sort.
            out.push_back(std::move(item));
            continue;
        }
        // Worked out from the record in use, so after a near match this is its present key and
        // formerKey the one asked for.
        item["key"] = ReferenceKey(reference.record);
        if (reference.found)
            item["found"] = *reference.found;
        if (reference.formerKey)
            item["formerKey"] = *reference.formerKey;
        if (reference.index) {
            item["number"] = *reference.index + 1;
            OrderedJson fields = RecordObject(reference.record, std::nullopt);
            fields.erase("key");
            item["fields"] = fields;
        }
        const std::string line = ListLine(reference.record);
        item["listLine"] = Windows1252ToUtf8(line);
        lines.push_back({line, static_cast<std::uint32_t>(i)});

        // Counts positions in the request, unresolved ones included: if the second of three is
        // unresolved, the third is still "3. ".
        const std::string number = request.numbered ? std::to_string(i + 1) + ". " : std::string();
        if (forms.contains(CitationForm::Plain) || forms.contains(CitationForm::Rtf)) {
            const Citation citation = FormatCitation(reference.record, style);
            if (forms.contains(CitationForm::Plain))
                item["plain"] = number + Windows1252ToUtf8(citation.PlainText);
            if (forms.contains(CitationForm::Rtf))
                item["rtf"] = number + citation.RtfText;
        }
        for (const auto& [form, mode, name] :
             {std::tuple{CitationForm::InText, InTextMode::Parenthesised, "intext"},
              std::tuple{CitationForm::InTextYear, InTextMode::YearInParentheses, "intext-year"}}) {
            if (!forms.contains(form))
                continue;
            // The reference file's check is the window's: here the reference is at hand.
            const InTextResult result = BuildInTextCitation(reference.record, style, mode, true);
            // Null, not a missing member, tells the caller that the form was asked for but could
            // not be made.
            item[name] = result.status == InTextStatus::Made ? OrderedJson(Windows1252ToUtf8(result.citation))
                                                             : OrderedJson(nullptr);
        }
        out.push_back(std::move(item));
    }
    // Absent when no in-text form was asked for, and null when the trial above found neither an
    // unsupported form nor a pattern error.
    if (inText)
        answer["inTextMessage"] = inTextMessage ? OrderedJson(*inTextMessage) : OrderedJson(nullptr);
    SortListItems(lines);
    OrderedJson sorted = OrderedJson::array();
    // These are positions in the request from 0, unlike "number". With three references, the
    // second unresolved and the third's line sorting before the first's, the result is 2, 0, 1.
    for (const ListItem& line : lines)
        sorted.push_back(line.value);
    // What could not be formatted has no line: it comes last, in the request's order.
    for (std::size_t i = 0; i < references.size(); ++i)
        if (references[i].unresolved)
            sorted.push_back(i);
    answer["sorted"] = sorted;
    answer["references"] = std::move(out);
    // Texts from the records are UTF-8 already; a byte that is not keeps the answer whole.
    return answer.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
