#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/ReferenceStore.h"

// The interchange text other programs hand us one reference in: "$a.Smith J/t.A title/y.1990/".
// A field is a header letter, ".", and a value ended by "/"; anything between fields is skipped.

// The receive buffer's size without its terminating zero.
inline constexpr std::size_t InterchangeTextLimit = 600;
// A value keeps its first 255 characters.
inline constexpr std::size_t InterchangeValueLimit = 255;

// The text is a received one when one of its first three characters is "$".
bool HasInterchangeMarker(std::string_view text);

enum class InterchangeParse { Complete, UnrecognizedHeader };

// Copies the fields the text names into record, stopping at the first header letter that names no
// field; fields stored before it stay. The text ends at its first zero byte.
InterchangeParse ParseInterchangeText(std::string_view text, ReferenceRecord& record);

// Writes CurrentRecord as a new record: appended to the open file or, with no file open, to
// "tempfile.bib" in the current directory, which then stays open. An existing "tempfile.bib" is
// appended to, never emptied: it may hold references saved in an earlier run. A stored reference
// becomes the current record: CurrentIndex is the index it was written at (not Count() - 1, which
// another writer may have moved on) and NewItemPending is cleared, so that what the window shows
// and Save Item replaces is that record. A file that already holds MaxRecords records, or that is
// read-only, is left as it is, and the reference stays the pending new item; so does a file that
// another writer filled meanwhile. Throws FileError. InUse is the session's refusal of a
// "tempfile.bib" that is a file the program holds open.
enum class ReceivedReference { Stored, FileFull, ReadOnly, InUse };
struct StoredReference {
    ReceivedReference outcome = ReceivedReference::Stored;
    std::int32_t index = -1; // the record's index when stored
};
StoredReference StoreReceivedReference(ReferenceStore& store);
