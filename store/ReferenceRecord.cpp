/*
 * Moves text in and out of the fixed arrays of a ReferenceRecord. The pointer-and-size forms of
 * FieldText and StoreField do the work; the forms taking a ReferenceField find the array by its
 * offset in the record, which the header's layout asserts pin. Views returned by FieldText point
 * into the record and last only as long as it does.
 */
#include "store/ReferenceRecord.h"

#include <algorithm>
#include <cstring>

std::string_view FieldText(const char* field, std::size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return {field, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size};
}

void StoreField(char* field, std::size_t size, std::string_view text) {
    // Without this return, size - 1 would wrap round to a huge length.
    if (size == 0)
        return;
    // Year has 5 bytes, so "1990a" is stored as "1990" and a zero.
    const std::size_t length = std::min(text.size(), size - 1);
    // An empty view may have no data at all, and memcpy must not be given a null pointer.
    if (length > 0)
        std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, size - length);
}

void StoreSource(ReferenceRecord& record, std::string_view text) {
    StoreField(record.Source, text);
    StoreField(record.Journal, text);
}

bool IsBook(const ReferenceRecord& record) {
    return record.Editor[0] != 0;
}

const ReferenceField* FindField(std::string_view name) {
    const auto found = std::find_if(ReferenceFields.begin(), ReferenceFields.end(),
                                    [name](const ReferenceField& field) { return field.name == name; });
    return found == ReferenceFields.end() ? nullptr : &*found;
}

std::string_view FieldText(const ReferenceRecord& record, const ReferenceField& field) {
    return FieldText(reinterpret_cast<const char*>(&record) + field.offset, field.size);
}

bool SameTexts(const ReferenceRecord& a, const ReferenceRecord& b) {
    for (const ReferenceField& field : ReferenceFields) {
        // Compares up to the terminators, unlike the record's operator==, which also sees leftover
        // bytes after them.
        if (FieldText(a, field) != FieldText(b, field)) {
            return false;
        }
    }
    return true;
}

void StoreField(ReferenceRecord& record, const ReferenceField& field, std::string_view text) {
    StoreField(reinterpret_cast<char*>(&record) + field.offset, field.size, text);
}
