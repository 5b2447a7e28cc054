#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

// A text device over a 128-byte buffer that message-box texts are composed in. Each Write statement
// formats its values from the start of the buffer and ends the text with a zero byte, so the next
// statement overwrites it. Callers keep their texts under 128 characters: when a statement writes
// more than 128, the zero replaces the buffer's last character and writing starts over at the start,
// on top of what it wrote.
class MemoryText {
public:
    static constexpr std::size_t BufferSize = 128;
    static constexpr std::size_t Capacity = BufferSize - 1;

    // The program's one device.
    static MemoryText& Instance();

    // Texts and characters are copied as they are; integers are written in decimal. Returns Text().
    template <typename... Values> const char* Write(const Values&... values) {
        (Put(values), ...);
        return EndStatement();
    }

    // The buffer, to be used as a zero-terminated text until the next statement.
    const char* Text() const noexcept { return buffer; }

private:
    void Put(std::string_view text);
    void Put(const char* text) { Put(text ? std::string_view(text) : std::string_view()); }
    void Put(const std::string& text) { Put(std::string_view(text)); }
    void Put(char c);
    void Put(bool) = delete;
    void PutInteger(long long value);
    void PutUnsigned(unsigned long long value);
    template <std::signed_integral T> void Put(T value) { PutInteger(value); }
    template <std::unsigned_integral T> void Put(T value) { PutUnsigned(value); }
    template <std::floating_point T> void Put(T) = delete;

    const char* EndStatement() noexcept;

    char buffer[BufferSize]{};
    std::size_t writePosition = 0;
};
