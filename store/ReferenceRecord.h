#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

// One reference as it lies on disk: thirteen zero-terminated Windows-1252 texts in fixed arrays, no
// header, no padding. The layout is the file format, so it is pinned below field by field.
struct ReferenceRecord {
    char Authors[351]{};
    char Title[512]{};
    char Source[256]{};
    char Year[5]{};
    char Journal[41]{};
    char Volume[5]{};
    char Issue[5]{};
    char Pages[11]{};
    char Editor[81]{};
    char Publisher[61]{};
    char City[41]{};
    char Abstract[2873]{};
    char Keywords[200]{};

    bool operator==(const ReferenceRecord&) const = default;
};

inline constexpr std::size_t ReferenceRecordSize = 4442;

static_assert(std::is_standard_layout_v<ReferenceRecord>);
static_assert(std::is_trivially_copyable_v<ReferenceRecord>);
static_assert(sizeof(ReferenceRecord) == ReferenceRecordSize);
static_assert(alignof(ReferenceRecord) == 1);
static_assert(offsetof(ReferenceRecord, Authors) == 0);
static_assert(offsetof(ReferenceRecord, Title) == 351);
static_assert(offsetof(ReferenceRecord, Source) == 863);
static_assert(offsetof(ReferenceRecord, Year) == 1119);
static_assert(offsetof(ReferenceRecord, Journal) == 1124);
static_assert(offsetof(ReferenceRecord, Volume) == 1165);
static_assert(offsetof(ReferenceRecord, Issue) == 1170);
static_assert(offsetof(ReferenceRecord, Pages) == 1175);
static_assert(offsetof(ReferenceRecord, Editor) == 1186);
static_assert(offsetof(ReferenceRecord, Publisher) == 1267);
static_assert(offsetof(ReferenceRecord, City) == 1328);
static_assert(offsetof(ReferenceRecord, Abstract) == 1369);
static_assert(offsetof(ReferenceRecord, Keywords) == 4242);

// A field is read up to its first zero byte, or to its end when a damaged record has none.
std::string_view FieldText(const char* field, std::size_t size);

template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
    return FieldText(field, N);
}

// Stores text cut to the field's capacity (size - 1), zero-terminated, with the rest of the field
// zeroed so that equal texts give equal records.
void StoreField(char* field, std::size_t size, std::string_view text);

template <std::size_t N> void StoreField(char (&field)[N], std::string_view text) {
    StoreField(field, N, text);
}

// The "Journal or Book" text goes to Source (255 characters) and Journal (its first 40) together.
void StoreSource(ReferenceRecord& record, std::string_view text);

// A book is any record with a non-empty Editor; a book without an editor stores " ".
bool IsBook(const ReferenceRecord& record);

// The fields in record order, for code that walks them by name (importers, the command line's JSON).
struct ReferenceField {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
};

inline constexpr std::array<ReferenceField, 13> ReferenceFields{{
    {"Authors", offsetof(ReferenceRecord, Authors), sizeof(ReferenceRecord::Authors)},
    {"Title", offsetof(ReferenceRecord, Title), sizeof(ReferenceRecord::Title)},
    {"Source", offsetof(ReferenceRecord, Source), sizeof(ReferenceRecord::Source)},
    {"Year", offsetof(ReferenceRecord, Year), sizeof(ReferenceRecord::Year)},
    {"Journal", offsetof(ReferenceRecord, Journal), sizeof(ReferenceRecord::Journal)},
    {"Volume", offsetof(ReferenceRecord, Volume), sizeof(ReferenceRecord::Volume)},
    {"Issue", offsetof(ReferenceRecord, Issue), sizeof(ReferenceRecord::Issue)},
    {"Pages", offsetof(ReferenceRecord, Pages), sizeof(ReferenceRecord::Pages)},
    {"Editor", offsetof(ReferenceRecord, Editor), sizeof(ReferenceRecord::Editor)},
    {"Publisher", offsetof(ReferenceRecord, Publisher), sizeof(ReferenceRecord::Publisher)},
    {"City", offsetof(ReferenceRecord, City), sizeof(ReferenceRecord::City)},
    {"Abstract", offsetof(ReferenceRecord, Abstract), sizeof(ReferenceRecord::Abstract)},
    {"Keywords", offsetof(ReferenceRecord, Keywords), sizeof(ReferenceRecord::Keywords)},
}};

// The field of that exact name, or nullptr.
const ReferenceField* FindField(std::string_view name);

std::string_view FieldText(const ReferenceRecord& record, const ReferenceField& field);
// Whether every field holds the same text; the bytes after a field's terminator do not count.
bool SameTexts(const ReferenceRecord& a, const ReferenceRecord& b);
void StoreField(ReferenceRecord& record, const ReferenceField& field, std::string_view text);
