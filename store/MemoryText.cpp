/*
 * Fills the shared buffer one character at a time; each Put overload ends in Put(char), the one
 * place that handles a full buffer.
 */
#include "store/MemoryText.h"

#include <charconv>

MemoryText& MemoryText::Instance() {
    static MemoryText device;
    return device;
}

void MemoryText::Put(char c) {
    // Wraps when the 129th character arrives, so a statement of 130 leaves only its last two
    // readable, with the zero at index 2.
    if (writePosition == BufferSize) {
        buffer[BufferSize - 1] = 0;
        writePosition = 0;
    }
    buffer[writePosition++] = c;
}

void MemoryText::Put(std::string_view text) {
    for (const char c : text)
        Put(c);
}

void MemoryText::PutInteger(long long value) {
    // Room for the longest 64-bit value, 20 characters with its sign, so the conversion cannot run
    // out of space.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void MemoryText::PutUnsigned(unsigned long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

const char* MemoryText::EndStatement() noexcept {
    // A statement of exactly 128 characters leaves no room after them: the zero takes the last one.
    buffer[writePosition == BufferSize ? BufferSize - 1 : writePosition] = 0;
    writePosition = 0;
    return buffer;
}
