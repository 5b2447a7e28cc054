#include "cli/RecordChoice.h"

#include "cli/CliSupport.h"
#include "listsearch/RecordWalk.h"
#include "store/ReferenceKey.h"

#include <algorithm>
#include <charconv>

namespace {

// A number with an optional sign; a sign or a number too large is still a number, and is then
// reported as no such record.
bool IsRecordNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number, or nothing when it is beyond any count of records.
std::optional<std::int64_t> RecordNumber(std::string_view text) {
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace

std::string CheckRecordName(std::string& text) {
    if (IsRecordNumber(text))
        return {};
    if (LooksLikeReferenceKey(text)) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return {};
    }
    return "a record is its number (from 1) or its key, such as smith1990-6b53fa; not \"" + text + "\"";
}

ReferenceRecord ReadNamedRecord(ReferenceFile& file, const std::string& name) {
    if (IsRecordNumber(name)) {
        if (const std::optional<std::int64_t> number = RecordNumber(name))
            return ReadNumberedRecord(file, *number);
        // Too large for any count: said as written rather than as a clamped number.
        const std::int32_t count = file.Count();
        Fail(file.Path(), "no record " + name + " (the file holds " + std::to_string(count) +
                              (count == 1 ? " record)" : " records)"));
    }
    const std::optional<std::int32_t> index = FindKeyedRecord(file, name);
    if (!index)
        Fail(file.Path(), "no record has the key \"" + name + "\"");
    return file.ReadRecord(*index);
}

std::optional<std::int32_t> FindKeyedRecord(ReferenceFile& file, std::string_view key) {
    RecordWalk walk(file);
    for (std::int32_t index = walk.Index(); const ReferenceRecord* record = walk.Next(); index = walk.Index())
        if (ReferenceKey(*record) == key)
            return index;
    return std::nullopt;
}

std::unordered_map<std::string, std::int32_t> IndexKeys(ReferenceFile& file) {
    std::unordered_map<std::string, std::int32_t> keys;
    RecordWalk walk(file);
    for (std::int32_t index = walk.Index(); const ReferenceRecord* record = walk.Next(); index = walk.Index())
        keys.emplace(ReferenceKey(*record), index);
    return keys;
}
