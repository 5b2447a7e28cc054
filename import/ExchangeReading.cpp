#include "import/ExchangeReading.h"

#include <algorithm>

namespace {

// Calls visit on every text of the entry.
template <class Entry, class Visit> void EachText(Entry& entry, Visit visit) {
    for (auto* names : {&entry.authors, &entry.editors})
        for (auto& name : *names) {
            visit(name.surname);
            visit(name.given);
        }
    for (auto* text : {&entry.title, &entry.container, &entry.publisher, &entry.city, &entry.year,
                       &entry.volume, &entry.issue, &entry.pages.first, &entry.pages.last, &entry.abstract})
        visit(*text);
    for (auto& keyword : entry.keywords)
        visit(keyword);
}

// Every field empty or blank (a book's Editor is " "): nothing a user could find or cite.
bool HoldsNothing(const ReferenceRecord& record) {
    return std::ranges::all_of(ReferenceFields, [&record](const ReferenceField& field) {
        return FieldText(record, field).find_first_not_of(' ') == std::string_view::npos;
    });
}

} // namespace

std::optional<ReferenceRecord> ExchangeReading::Make(const ExchangeRecord& entry) {
    // A text comes to the record as a string that ends at its first zero byte: the rest would be
    // lost without a word.
    bool zeroBytes = false;
    EachText(entry, [&zeroBytes](const std::string& text) {
        zeroBytes = zeroBytes || text.find('\0') != std::string::npos;
    });
    ReferenceRecord record;
    if (zeroBytes) {
        ExchangeRecord cleaned = entry;
        EachText(cleaned, [this](std::string& text) {
            droppedZeroBytes += static_cast<std::int32_t>(std::erase(text, '\0'));
        });
        record = RecordFromExchange(cleaned, &cutFields);
    } else {
        record = RecordFromExchange(entry, &cutFields);
    }
    if (HoldsNothing(record)) {
        ++skippedEntries;
        return std::nullopt;
    }
    return record;
}

void ExchangeReading::Deliver(const ReferenceRecord& record) {
    ++read;
    if (!deliver)
        records.push_back(record);
    else if (!deliver(record))
        stopped = true;
}
