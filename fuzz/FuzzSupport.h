#pragma once

// Helpers shared by the fuzz targets.

#include "store/ReferenceRecord.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts so that libFuzzer keeps the input: a property the code promises did not hold.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// One scratch file per process, in memory (a memfd), rewritten with each input, so that the real file
// classes open and read it by its name without a round trip to the disk.
inline int ScratchDescriptor() {
    static const int descriptor = [] {
        const int created = memfd_create("folian-fuzz", MFD_CLOEXEC);
        FUZZ_CHECK(created >= 0);
        return created;
    }();
    return descriptor;
}

inline const std::string& ScratchFile() {
    static const std::string path = "/proc/self/fd/" + std::to_string(ScratchDescriptor());
    return path;
}

inline void WriteScratchFile(std::string_view bytes) {
    FUZZ_CHECK(ftruncate(ScratchDescriptor(), 0) == 0);
    FUZZ_CHECK(pwrite(ScratchDescriptor(), bytes.data(), bytes.size(), 0) ==
               static_cast<ssize_t>(bytes.size()));
}

// Reads every field the way the program does, so a field without its zero byte shows up as a read
// past the field.
inline std::size_t TouchFields(const ReferenceRecord& record) {
    std::size_t total = 0;
    for (const ReferenceField& field : ReferenceFields) {
        const std::string_view text = FieldText(record, field);
        FUZZ_CHECK(text.size() <= field.size);
        for (char c : text) {
            total += static_cast<unsigned char>(c);
        }
    }
    return total;
}

// Fills a record from lines of text, one field per line in record order (or per piece between
// separators). With raw set, a line is copied into its field without the zero byte, as a damaged file
// would hold it.
inline ReferenceRecord RecordFromLines(std::string_view text, bool raw, char separator = '\n') {
    ReferenceRecord record;
    char* base = reinterpret_cast<char*>(&record);
    for (const ReferenceField& field : ReferenceFields) {
        const std::size_t end = text.find(separator);
        const std::string_view line = text.substr(0, end);
        if (raw) {
            const std::size_t n = line.size() < field.size ? line.size() : field.size;
            for (std::size_t i = 0; i < n; ++i) {
                base[field.offset + i] = line[i];
            }
        } else {
            StoreField(base + field.offset, field.size, line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return record;
}
