/*
 * Checks a record argument's form without opening a file, then, once a file is at hand, turns the
 * argument into the record itself.
 */
#include "cli/RecordChoice.h"

#include "cli/CliSupport.h"
#include "listsearch/RecordNames.h"
#include "store/ReferenceKey.h"

#include <algorithm>

std::string CheckRecordName(std::string& text) {
    if (IsRecordNumberText(text))
        return {};
    if (LooksLikeReferenceKey(text)) {
        // Folds A-Z alone, whatever the locale: Smith1990-6B53FA becomes smith1990-6b53fa in the
        // caller's own string.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return {};
    }
    return "a record is its number (from 1) or its key, such as smith1990-6b53fa; not \"" + text + "\"";
}

ReferenceRecord ReadNamedRecord(ReferenceFile& file, const std::string& name) {
    std::string why;
    const std::optional<std::int32_t> index = FindNamedRecord(file, name, why);
    if (!index)
        Fail(file.Path(), why);
    return file.ReadRecord(*index);
}
