#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

// A 16-bit signed number as the style file holds it: least significant byte first, whatever the host.
struct StoredInt16 {
    unsigned char bytes[2]{};

    constexpr std::int16_t Get() const {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    }
    constexpr void Set(std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        bytes[0] = static_cast<unsigned char>(bits & 0xFF);
        bytes[1] = static_cast<unsigned char>(bits >> 8);
    }
};

// One journal style as it lies in the style file. Texts are zero-terminated Windows-1252 (read them
// with FieldText, write them with StoreField); the bytes after a text's zero mean nothing.
//
// Signs carry choices: MiddleAuthorForm < 0 means the connector is " & " rather than " and ";
// LastAuthorForm < 0 means a connector stands before the last author; JournalForm < 0 means
// "Periods". The magnitudes are the name forms and the journal form.
struct StyleRecord {
    char StyleName[41]{};
    StoredInt16 FirstAuthorForm;  // a NameForm, 1-6
    StoredInt16 MiddleAuthorForm; // a NameForm; negative: " & "
    StoredInt16 LastAuthorForm;   // a NameForm; negative: a connector before the last author
    StoredInt16 EtAlAfter;
    StoredInt16 EtAlIfMoreThan;
    char EtAlText[11]{};
    StoredInt16 JournalForm;   // 1 abbreviated, 2 full name; negative: "Periods"
    StoredInt16 YearForm;      // 1 "1990", 2 "(1990)"
    StoredInt16 PagesForm;     // 1 first page only, 2 full range
    char Descriptor[61]{};     // for journal articles
    char BookDescriptor[61]{}; // for books (a non-empty Editor)
    char InTextStyle[9]{};
};

inline constexpr std::size_t StyleRecordSize = 199;

static_assert(std::is_standard_layout_v<StyleRecord>);
static_assert(std::is_trivially_copyable_v<StyleRecord>);
static_assert(sizeof(StyleRecord) == StyleRecordSize);
static_assert(alignof(StyleRecord) == 1);
static_assert(offsetof(StyleRecord, StyleName) == 0);
static_assert(offsetof(StyleRecord, FirstAuthorForm) == 41);
static_assert(offsetof(StyleRecord, MiddleAuthorForm) == 43);
static_assert(offsetof(StyleRecord, LastAuthorForm) == 45);
static_assert(offsetof(StyleRecord, EtAlAfter) == 47);
static_assert(offsetof(StyleRecord, EtAlIfMoreThan) == 49);
static_assert(offsetof(StyleRecord, EtAlText) == 51);
static_assert(offsetof(StyleRecord, JournalForm) == 62);
static_assert(offsetof(StyleRecord, YearForm) == 64);
static_assert(offsetof(StyleRecord, PagesForm) == 66);
static_assert(offsetof(StyleRecord, Descriptor) == 68);
static_assert(offsetof(StyleRecord, BookDescriptor) == 129);
static_assert(offsetof(StyleRecord, InTextStyle) == 190);

// The stored values of a name form; the names say what "Smith JM" looks like in each.
enum class NameForm : std::int16_t {
    SurnameInitials = 1,            // "Smith JM"
    SurnameDottedInitials = 2,      // "Smith J.M."
    SurnameCommaInitials = 3,       // "Smith, JM"
    SurnameCommaDottedInitials = 4, // "Smith, J.M."
    InitialsSurname = 5,            // "JM Smith"
    DottedInitialsSurname = 6,      // "J.M. Smith"
};

enum class Connector { None, And, Ampersand }; // before the last author: nothing, " and ", " & "

// CurrentStyle: a record number, or one of these.
inline constexpr std::int32_t NoStyleChosen = -1;
inline constexpr std::int32_t NewStyleItem = 999; // the "NEW STYLE" entry; no record has this number

// True when CurrentStyle names a record that formatting can read.
constexpr bool IsStyleRecordNumber(std::int32_t currentStyle) {
    return currentStyle >= 0 && currentStyle != NewStyleItem;
}

// The Style Editor resource's initial texts, which a new style starts with. The descriptor's 48
// trailing blanks are part of the resource and are kept.
inline constexpr std::string_view ResourceDescriptor = "A.T J Y;V:P"
                                                       "                                                ";
static_assert(ResourceDescriptor.size() == 59);
inline constexpr std::string_view ResourceEtAlText = "et. al.";
inline constexpr std::string_view ResourceInTextStyle = "Ae,Y";
inline constexpr std::int16_t ResourceEtAlCount = 3;

// The magnitudes of the sign-carrying fields (computed in int, so -32768 does not overflow).
int MiddleNameForm(const StyleRecord& style);
int LastNameForm(const StyleRecord& style);
Connector LastAuthorConnector(const StyleRecord& style);
bool JournalPeriods(const StyleRecord& style);

// Sets the signs of MiddleAuthorForm and LastAuthorForm for a connector, keeping their magnitudes.
void SetConnector(StyleRecord& style, Connector connector);

// A new style as the Style Editor begins it: the resource's texts and forms, with the three name forms
// kept from the style read last (the style buffer), as a group without a checked button keeps them.
StyleRecord NewStyleRecord(const StyleRecord& styleBuffer);

// An et-al count as the Style Editor reads it: leading blanks skipped, an optional sign, decimal
// digits; a text that does not start with a number gives 0. Values beyond 16 bits are clamped.
std::int16_t ParseStyleNumber(std::string_view text);
