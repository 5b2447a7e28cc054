#pragma once

// Helpers shared by the fuzz targets.

#include "store/ReferenceRecord.h"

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
#define FUZZ_CHECK(condition)                                                                            \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                \
        }                                                                                                \
    } while (0)

// One scratch file per process, rewritten with each input, so that the real file classes read it.
inline const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/folian-fuzz-" + std::to_string(getpid());
    }();
    return path;
}

inline void WriteScratchFile(std::string_view bytes) {
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    FUZZ_CHECK(file);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    FUZZ_CHECK(std::fclose(file) == 0);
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

// Fills a record from lines of text, one field per line in record order. With raw set, a line is
// copied into its field without the zero byte, as a damaged file would hold it.
inline ReferenceRecord RecordFromLines(std::string_view text, bool raw) {
    ReferenceRecord record;
    char* base = reinterpret_cast<char*>(&record);
    for (const ReferenceField& field : ReferenceFields) {
        const std::size_t end = text.find('\n');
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
