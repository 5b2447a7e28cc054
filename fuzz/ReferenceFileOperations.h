#pragma once

// The input language of the reference-file fuzz target, shared with the program that writes its
// seeds. An input is a sequence of operations. Each is one byte, taken modulo Operations, followed by
// its arguments:
//   index  one byte: below 0x80 a record number from the start, from 0x80 on one counted back from
//          one past the end (0x80 is Count + 1, 0x81 Count, 0x82 the last record, ...), so both ends
//          and both sides of them are reached whatever the count;
//   record a length byte and that many bytes (fewer where the input ends): lines of text, one field
//          each in record order, stored as the program stores them or, when the operation's byte has
//          its high bit set, copied without the zero byte as a damaged file holds them.

#include <cstdint>

enum Operation : std::uint8_t {
    Append,        // record
    Replace,       // index, record: ReplaceRecord
    ReadOne,       // index: ReadRecord
    Truncate,      // index: Seek, Truncate
    WriteSeveral,  // index, n, n records (n modulo 5): Seek, WriteRecords
    ReadSeveral,   // index, n (modulo 5): ReadRecords
    TailBytes,     // length, bytes: written at the end through the descriptor (another writer)
    Reopen,        // Close, OpenExisting
    GrowNearFull,  // k: through the descriptor, the file made k % 4 records short of MaxRecords and
                   // k / 4 bytes, unless it is longer
    SeekAndRead,   // index: Seek, Read
    SeekAndWrite,  // index, record: Seek, Write
    WriteOn,       // record: Write at the position
    ReadOn,        // Read at the position
    OtherTruncate, // index: through the descriptor, the file cut to that many records
    Operations
};

inline constexpr std::uint8_t FromEnd = 0x80;
