/*
 * Pins down the in-memory layout of ReferenceRecord, which is also its layout on disk, and the
 * helpers that store and read its fixed-size text fields. The layout tests compare the field table
 * with the real members and check that a new record is all zeros. The field tests store texts
 * around each capacity and inspect the raw bytes, since reading a field back stops at its first
 * zero and hides what lies behind it.
 */
#include "store/ReferenceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace {

struct Layout {
    std::string_view name;
    // Comparing addresses proves that a table entry leads to the member it names, which equal
    // numbers alone would not.
    const char* member; // inside `sample`
    std::size_t offset;
    std::size_t size;
};

// Only the addresses of its members matter, not its contents.
ReferenceRecord sample;

// The table of fields is what importers and the command line walk; it must name the members it
// claims to.
TEST(ReferenceRecordLayout, FieldTableMatchesTheRecord) {
    // Each offset is the previous offset plus the previous size, and the last field ends at 4242 +
    // 200 = 4442, so there is no padding.
    const Layout expected[] = {
        {"Authors", sample.Authors, 0, 351},      {"Title", sample.Title, 351, 512},
        {"Source", sample.Source, 863, 256},      {"Year", sample.Year, 1119, 5},
        {"Journal", sample.Journal, 1124, 41},    {"Volume", sample.Volume, 1165, 5},
        {"Issue", sample.Issue, 1170, 5},         {"Pages", sample.Pages, 1175, 11},
        {"Editor", sample.Editor, 1186, 81},      {"Publisher", sample.Publisher, 1267, 61},
        {"City", sample.City, 1328, 41},          {"Abstract", sample.Abstract, 1369, 2873},
        {"Keywords", sample.Keywords, 4242, 200},
    };
    // Fatal, because the loop below indexes both tables up to this length.
    ASSERT_EQ(ReferenceFields.size(), std::size(expected));
    const char* base = reinterpret_cast<const char*>(&sample);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(ReferenceFields[i].name, expected[i].name);
        EXPECT_EQ(ReferenceFields[i].offset, expected[i].offset);
        EXPECT_EQ(ReferenceFields[i].size, expected[i].size);
        EXPECT_EQ(base + ReferenceFields[i].offset, expected[i].member);
        EXPECT_EQ(FindField(expected[i].name), &ReferenceFields[i]);
    }
    EXPECT_EQ(sizeof(ReferenceRecord), 4442u);
    // Lookup is case-sensitive, and an unknown name gives a null pointer.
    EXPECT_EQ(FindField("authors"), nullptr);
    EXPECT_EQ(FindField(""), nullptr);
}

TEST(ReferenceRecordLayout, NewRecordIsAllZeroBytes) {
    // Records reach the disk byte for byte, so a default one must not carry stale memory.
    alignas(ReferenceRecord) char storage[sizeof(ReferenceRecord)];
    // Dirty memory first, so that the zeros found later can only come from constructing the
    // record.
    std::memset(storage, 'x', sizeof storage);
    // Written without parentheses on purpose: value-initialisation could supply zeros that a plain
    // declaration would not.
    const ReferenceRecord* record = new (storage) ReferenceRecord;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), sizeof storage),
              std::string(sizeof storage, '\0'));
}

TEST(ReferenceRecordFields, StoreCutsToCapacityAndZeroesTheRest) {
    struct Case {
        std::string_view field;
        std::size_t length;
        std::size_t stored;
    };
    // A field holds one byte less than its size, the last being kept for the zero: City has 41
    // bytes and stores 40.
    const Case cases[] = {
        {"City", 41, 40},       {"City", 40, 40},       {"City", 39, 39},      {"City", 0, 0},
        {"Year", 5, 4},         {"Pages", 200, 10},     {"Authors", 351, 350}, {"Abstract", 3000, 2872},
        {"Keywords", 199, 199}, {"Keywords", 200, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " given " + std::to_string(c.length));
        const ReferenceField& field = *FindField(c.field);
        ReferenceRecord record;
        // The filler exposes both a tail that was not cleared and a write outside the field.
        std::memset(static_cast<void*>(&record), 'x', sizeof record);
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        StoreField(record, field, text);
        EXPECT_EQ(FieldText(record, field), text.substr(0, c.stored));
        const char* bytes = reinterpret_cast<const char*>(&record) + field.offset;
        // At least one byte is left to check, since even a full field ends in a zero.
        EXPECT_EQ(std::string(bytes + c.stored, field.size - c.stored),
                  std::string(field.size - c.stored, '\0'));
        // Neighbours are untouched.
        const char* base = reinterpret_cast<const char*>(&record);
        // Authors has no neighbour in front, and Keywords has none behind.
        if (field.offset > 0) {
            EXPECT_EQ(base[field.offset - 1], 'x');
        }
        if (field.offset + field.size < sizeof record) {
            EXPECT_EQ(base[field.offset + field.size], 'x');
        }
    }
}

TEST(ReferenceRecordFields, FieldWithoutZeroByteIsReadOnlyToItsEnd) {
    ReferenceRecord record;
    std::memcpy(record.Year, "19871", 5); // fills Year completely, no terminator
    // Journal follows Year directly, so a read running past the end would return "19871Lancet".
    StoreField(record.Journal, "Lancet");
    EXPECT_EQ(FieldText(record.Year), "19871");

    std::memset(record.Keywords, 'k', sizeof record.Keywords); // the last field: nothing behind it
    EXPECT_EQ(FieldText(record.Keywords), std::string(200, 'k'));

    std::memcpy(record.Volume, "12\0zz", 5); // bytes behind the zero carry no meaning
    EXPECT_EQ(FieldText(record.Volume), "12");
}

TEST(ReferenceRecordFields, SourceAndJournalAreStoredTogether) {
    std::string book(300, ' ');
    for (std::size_t i = 0; i < book.size(); ++i)
        book[i] = static_cast<char>('A' + i % 26);
    ReferenceRecord record;
    // One text fills both fields, each cut to its own capacity: 255 characters for Source and 40
    // for Journal.
    StoreSource(record, book);
    EXPECT_EQ(FieldText(record.Source), book.substr(0, 255));
    EXPECT_EQ(FieldText(record.Journal), book.substr(0, 40));

    // A shorter text replaces both entirely, leaving no tail of the longer one.
    StoreSource(record, "Lancet");
    EXPECT_EQ(FieldText(record.Source), "Lancet");
    EXPECT_EQ(FieldText(record.Journal), "Lancet");
    // FieldText stops at the zero after "Lancet", so the old tail has to be looked for in the raw
    // bytes.
    EXPECT_EQ(record.Source[100], 0);
}

TEST(ReferenceRecordFields, NonEmptyEditorMarksABook) {
    ReferenceRecord record;
    EXPECT_FALSE(IsBook(record));
    // A single blank is enough to mark a book, so the editor text must not be trimmed before this
    // check.
    StoreField(record.Editor, " ");
    EXPECT_TRUE(IsBook(record));
    StoreField(record.Editor, "Jones K, Brown L");
    EXPECT_TRUE(IsBook(record));
    StoreField(record.Editor, "");
    EXPECT_FALSE(IsBook(record));
}

} // namespace
