/*
 * Resolves a record's name to its index from 0. Text that reads as a number is parsed and checked
 * against the file's count; other text must have the form of a key, which is lowered and compared
 * with the key computed from each record in turn. A single lookup stops at the first match, while
 * the map of keys costs one full walk and then serves many lookups.
 */
#include "listsearch/RecordNames.h"

#include "listsearch/RecordWalk.h"
#include "store/ReferenceKey.h"

#include <algorithm>
#include <charconv>

namespace {

std::string RecordCount(std::int32_t count) {
    return "(the file holds " + std::to_string(count) + (count == 1 ? " record)" : " records)");
}

} // namespace

bool IsRecordNumberText(std::string_view text) {
    // Only one sign is dropped, so "-" alone and "+-5" are not numbers and go on to the key test.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int32_t> FindNamedRecord(const ReferenceFile& file, std::string_view name,
                                            std::string& why) {
    if (IsRecordNumberText(name)) {
        // from_chars accepts a leading minus but no plus. "-3" therefore parses and fails the
        // range test, while "+3" becomes 3 and gives index 2.
        std::string_view digits = name.front() == '+' ? name.substr(1) : name;
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        const std::int32_t count = file.Count();
        if (error != std::errc() || end != digits.data() + digits.size() || number < 1 || number > count) {
            // Too large for any count: said as written rather than as a clamped number.
            why = "no record " + std::string(name) + " " + RecordCount(count);
            return std::nullopt;
        }
        return static_cast<std::int32_t>(number - 1);
    }
    if (!LooksLikeReferenceKey(name)) {
        why = "a record is its number (from 1) or its key, such as smith1990-6b53fa; not \"" +
              std::string(name) + "\"";
        return std::nullopt;
    }
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::optional<std::int32_t> index = FindKeyedRecord(file, key);
    if (!index)
        why = "no record has the key \"" + key + "\"";
    return index;
}

std::optional<std::int32_t> FindKeyedRecord(const ReferenceFile& file, std::string_view key) {
    RecordWalk walk(file);
    // The index is taken before Next advances the walk, so it belongs to the record being
    // compared.
    for (std::int32_t index = walk.Index(); const ReferenceRecord* record = walk.Next(); index = walk.Index())
        if (ReferenceKey(*record) == key)
            return index;
    return std::nullopt;
}

std::unordered_map<std::string, std::int32_t> IndexKeys(const ReferenceFile& file) {
    std::unordered_map<std::string, std::int32_t> keys;
    RecordWalk walk(file);
    for (std::int32_t index = walk.Index(); const ReferenceRecord* record = walk.Next(); index = walk.Index())
        keys.emplace(ReferenceKey(*record), index);
    return keys;
}
