/*
 * Makes the JSON answers to other programs' requests out of the session's store and style file.
 * Where a request carries terms, they are parsed and checked first, then the file to read is
 * picked (the one the terms name, or else the open one), and only then is anything looked up. What
 * cannot be answered leaves as a RequestRefused thrown through Wrong or Unavailable, so the code
 * after such a check can rely on what was checked. A file named in the terms is opened for reading
 * in a local object that lasts as long as the call, and the session's own open files stay as they
 * are.
 */
#include "session/RequestAnswers.h"

#include "listsearch/FindSearch.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordNames.h"
#include "session/BatchFormat.h"
#include "store/RecordJson.h"
#include "store/ReferenceKey.h"
#include "store/Windows1252.h"
#include "styles/StyleList.h"
#include "styles/StyleRecord.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The program's own files may be named relative to its working directory, which the client's is not.
std::string Absolute(const std::string& path) {
    // The overload with an error code does not throw for a path that cannot be made absolute; the
    // path is then given as it came.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Being noreturn, it lets a function that returns a value end on it, as ParseTerms does in its
// catch block.
[[noreturn]] void Wrong(const std::string& why) {
    throw RequestRefused(RequestRefused::Kind::Wrong, why);
}
[[noreturn]] void Unavailable(const std::string& why) {
    throw RequestRefused(RequestRefused::Kind::Unavailable, why);
}

// A file name that is not UTF-8 has its stray bytes replaced rather than the answer refused.
std::string Text(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Indexes count from 0 and the client's numbers from 1, so index 0 is answered as number 1. An
// empty file name or a missing index becomes null rather than being left out, so the members are
// the same in either case.
OrderedJson RecordAnswer(const std::string& file, std::optional<std::int32_t> index,
                         const ReferenceRecord& record) {
    OrderedJson answer = OrderedJson::object();
    answer["file"] = file.empty() ? OrderedJson(nullptr) : OrderedJson(Absolute(file));
    answer["number"] = index ? OrderedJson(*index + 1) : OrderedJson(nullptr);
    answer["key"] = ReferenceKey(record);
    OrderedJson fields = RecordObject(record, std::nullopt);
    // The key already stands one level up, beside the number; erasing a member that is not there
    // does nothing.
    fields.erase("key");
    answer["fields"] = std::move(fields);
    return answer;
}

Json ParseTerms(std::string_view terms) {
    try {
        Json json = Json::parse(terms);
        // The refusal thrown inside this try block is not a parse_error, so it passes the catch
        // below with its own message.
        if (!json.is_object())
            Wrong("the terms must be a JSON object");
        return json;
    } catch (const Json::parse_error& error) {
        Wrong(std::string("the terms are not JSON: ") + error.what());
    }
}

bool Flag(const Json& terms, const char* name) {
    const auto found = terms.find(name);
    // An absent flag counts as false, but one that is present must be a real boolean: 1 or "true"
    // in quotes is refused.
    if (found == terms.end())
        return false;
    if (!found->is_boolean())
        Wrong(std::string("\"") + name + "\" must be true or false");
    return found->get<bool>();
}

// A file the terms name, opened for reading: refused when it cannot be opened.
template <typename File> void OpenNamed(File& file, const std::string& path, const char* what) {
    // Cleared first, so that an error left by an earlier call is not reported as the reason; if it
    // is still 0 after the failure, the general wording is used.
    errno = 0;
    if (!file.OpenExisting(path, FileAccess::ReadOnly))
        Wrong(path + ": " + (errno ? std::strerror(errno) : "cannot be opened") + " (the " + what +
              " named)");
}

// A reference file the terms name, opened for reading: refused when it is text, not records.
void OpenNamedReferences(ReferenceFile& file, const std::string& path) {
    OpenNamed(file, path, "reference file");
    if (file.HoldsText())
        Wrong(path + ": it holds text, not reference records (the reference file named)");
}

// The reference file the terms name, opened for reading, or the open one.
const ReferenceFile& FileToRead(const ReferenceFile* open, const std::optional<std::string>& bib,
                                ReferenceFile& named) {
    // A file named in the terms goes before the open one and serves even when none is open.
    if (bib) {
        OpenNamedReferences(named, *bib);
        return named;
    }
    if (!open)
        Unavailable("no reference file is open in Folianex");
    return *open;
}

std::string StringTerm(const std::string& name, const Json& value) {
    // Checked here because the library's own conversion would throw its type error, not a
    // RequestRefused.
    if (!value.is_string())
        Wrong("\"" + name + "\" must be a string");
    return value.get<std::string>();
}

} // namespace

std::string ShownRecordAnswer(const ReferenceStore& store, bool changed) {
    // A new item has no number even while a file is open, though the file is still named in the
    // answer.
    const bool inFile = store.FileOpen && !store.NewItemPending;
    OrderedJson answer = RecordAnswer(store.FileOpen ? store.file.Path() : std::string(),
                                      inFile ? std::optional<std::int32_t>(store.CurrentIndex) : std::nullopt,
                                      store.CurrentRecord);
    // After "number", so that the answer reads as the record it describes.
    OrderedJson ordered = OrderedJson::object();
    // A member newly assigned to an ordered_json goes to its end, so the answer is copied member
    // by member to get "changed" in between: file, number, changed, key, fields.
    for (const auto& [name, value] : answer.items()) {
        ordered[name] = value;
        if (name == "number")
            ordered["changed"] = changed;
    }
    return Text(ordered);
}

std::string NamedRecordAnswer(const ReferenceFile* open, std::string_view terms) {
    std::string name(terms);
    std::optional<std::string> bib;
    // Terms that do not start with a brace are taken whole as the record's number or key, with no
    // JSON parsing.
    if (terms.starts_with('{')) {
        name.clear();
        const Json json = ParseTerms(terms);
        for (const auto& [member, value] : json.items()) {
            if (member == "record")
                name = StringTerm(member, value);
            else if (member == "bib")
                bib = StringTerm(member, value);
            else
                Wrong("unknown member \"" + member + "\" (the terms are record, bib)");
        }
    }
    // Declared in this scope because `file` may refer to it: it has to live until the answer is
    // built.
    ReferenceFile named;
    const ReferenceFile& file = FileToRead(open, bib, named);
    std::string why;
    const std::optional<std::int32_t> index = FindNamedRecord(file, name, why);
    if (!index)
        Wrong(why);
    return Text(RecordAnswer(file.Path(), index, file.RecordAt(*index)));
}

std::string FindAnswer(const ReferenceFile* open, std::string_view termsText) {
    const Json terms = ParseTerms(termsText);
    std::string query;
    std::optional<std::string> bib;
    // Without a limit every hit is listed; a limit of 0 lists none and gives the count alone.
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    FindSettings settings;
    for (const auto& [name, value] : terms.items()) {
        if (name == "query") {
            if (!value.is_string())
                Wrong("\"query\" must be a string");
            query = value.get<std::string>();
        } else if (name == "limit") {
            // The parser stores a whole number without a minus sign as unsigned, so -1 and 2.5 are
            // both refused here.
            if (!value.is_number_unsigned())
                Wrong("\"limit\" must be a number from 0");
            limit = value.get<std::size_t>();
        } else if (name == "case") {
            settings.CaseSensitive = Flag(terms, "case");
        } else if (name == "abstract") {
            settings.SearchAbstract = Flag(terms, "abstract");
        } else if (name == "bib") {
            bib = StringTerm(name, value);
        } else {
            Wrong("unknown member \"" + name + "\" (the terms are query, limit, case, abstract, bib)");
        }
    }
    // A missing query and an empty one are refused alike, before any file is opened.
    if (query.empty())
        Wrong("\"query\" names what to find");
    ReferenceFile named;
    const ReferenceFile& file = FileToRead(open, bib, named);
    OrderedJson hits = OrderedJson::array();
    std::size_t count = 0;
    // The search works in Windows-1252, so the query is converted on its way in and the list line
    // back to UTF-8 on its way out. Hits past the limit are still counted: with a limit of 2 and
    // five hits, the third finds count at 2, is not listed but raises it to 3, and the answer
    // gives count 5 with two hits.
    const FindOutcome outcome =
        FindReferences(file, FindQueryText(Utf8ToWindows1252(query), settings.CaseSensitive), settings,
                       [&](std::int32_t index, const ReferenceRecord& record) {
                           if (count++ >= limit)
                               return;
                           OrderedJson hit = OrderedJson::object();
                           hit["number"] = index + 1;
                           hit["key"] = ReferenceKey(record);
                           hit["listLine"] = Windows1252ToUtf8(ListLine(record));
                           hits.push_back(std::move(hit));
                       });
    // A search that failed is refused with its reason, and the hits gathered until then are
    // dropped.
    if (const std::string_view failure = FindFailureText(outcome); !failure.empty())
        Wrong(std::string(failure));
    OrderedJson answer = OrderedJson::object();
    answer["count"] = count;
    answer["hits"] = std::move(hits);
    return Text(answer);
}

std::string StyleListAnswer(const StyleFile& file, std::int32_t currentStyle) {
    if (!file.IsOpen())
        Unavailable("no style file is open in Folianex");
    // A buffer of its own, so that listing the styles leaves the session's style buffer alone.
    StyleRecord buffer;
    const StyleList list = LoadStyleList(file, buffer);
    OrderedJson answer = OrderedJson::object();
    answer["file"] = Absolute(file.Path());
    // Assigned before the loop to hold its place between "file" and "styles"; it stays null unless
    // an entry matches the current style.
    answer["chosen"] = nullptr;
    OrderedJson names = OrderedJson::array();
    for (const StyleListEntry& entry : list.entries) {
        // The entry for a new style is an item of the box, not a style that can be named in a
        // request.
        if (entry.itemValue == static_cast<std::uint32_t>(NewStyleItem))
            continue;
        names.push_back(Windows1252ToUtf8(entry.name));
        if (IsStyleRecordNumber(currentStyle) && entry.itemValue == static_cast<std::uint32_t>(currentStyle))
            answer["chosen"] = names.back();
    }
    answer["styles"] = std::move(names);
    return Text(answer);
}

std::string FormatAnswer(std::string_view terms, const StyleFile& openStyles, std::int32_t currentStyle) {
    BatchFormatRequest request;
    try {
        request = ParseBatchFormatRequest(terms);
    } catch (const BatchFormatError& error) {
        Wrong(error.what());
    }
    ReferenceFile bib;
    if (request.bib) {
        OpenNamedReferences(bib, *request.bib);
    }
    StyleFile named;
    const StyleFile* styles = &openStyles;
    if (request.styleFile) {
        OpenNamed(named, *request.styleFile, "style file");
        styles = &named;
        // The window's choice is a record number in the open style file; in another file the same
        // number would mean another style.
        currentStyle = NoStyleChosen;
    } else if (!openStyles.IsOpen()) {
        Unavailable("no style file is open in Folianex");
    }
    std::int32_t number = currentStyle;
    if (request.style) {
        const std::optional<std::int32_t> found = FindStyleByName(*styles, Utf8ToWindows1252(*request.style));
        if (!found)
            Wrong(Absolute(styles->Path()) + ": no style named \"" + *request.style + "\"");
        // A style found by name needs no fallback; the branch below is for requests that name
        // none.
        number = *found;
    } else if (!IsStyleRecordNumber(number) || number >= styles->Count()) {
        // Reached when no style is chosen or the number lies past the end: with 5 styles the
        // numbers run from 0 to 4, so 5 no longer serves. The style the list preselects is taken
        // instead.
        StyleRecord buffer;
        number = LoadStyleList(*styles, buffer).currentStyle;
        if (!IsStyleRecordNumber(number))
            Unavailable("no style is chosen in Folianex, and no style's name begins with DEFAULT: name one");
    }
    // A null file tells the formatter that the request named no reference file; `bib` itself would
    // be an unopened one.
    return AnswerBatchFormatRequest(request, request.bib ? &bib : nullptr, styles->Read(number));
}
