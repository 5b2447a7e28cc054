#include "import/LineReader.h"

#include "store/Utf8Sequence.h"
#include "store/Windows1252.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// FOLIAN_PORTABLE_SCAN builds the scan that processors without SSE2 use, so that x86-64 tests it too.
#if defined(__SSE2__) && !defined(FOLIAN_PORTABLE_SCAN)
#define FOLIAN_SSE2_SCAN 1
#include <emmintrin.h>
#endif

namespace {

constexpr char CtrlZ = 26;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The longest UTF-8 sequence: a block that ends fewer bytes than this after a sequence began may
// have cut it.
constexpr std::size_t LongestSequence = 4;

constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

std::uint64_t Load(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The length of the run of ASCII bytes at the start of [p, p + n), 32 and then 8 bytes at a time.
std::size_t AsciiRun(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i + 32 <= n && !((Load(p + i) | Load(p + i + 8) | Load(p + i + 16) | Load(p + i + 24)) & HighBits))
        i += 32;
    while (i + 8 <= n && !(Load(p + i) & HighBits))
        i += 8;
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

// The length of the run at the start of [p, p + n) of ASCII bytes other than Ctrl-Z.
std::size_t AsciiRunToCtrlZ(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(FOLIAN_SSE2_SCAN)
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    while (i + 32 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
        const __m128i stops = _mm_or_si128(_mm_or_si128(a, b),
                                           _mm_or_si128(_mm_cmpeq_epi8(a, ctrlZ), _mm_cmpeq_epi8(b, ctrlZ)));
        if (_mm_movemask_epi8(stops))
            break;
        i += 32;
    }
#else
    while (i + 8 <= n) {
        const std::uint64_t word = Load(p + i);
        const std::uint64_t z = word ^ (EveryByte * CtrlZ);
        if ((word & HighBits) || ((z - EveryByte) & ~z & HighBits))
            break;
        i += 8;
    }
#endif
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80 && p[i] != CtrlZ)
        ++i;
    return i;
}

// Appends the Windows-1252 form of the UTF-8 text [p, p + n) to out until out holds limit
// characters. A byte that starts no well-formed sequence becomes "?"; that happens only to an input
// that changed after it was found to be UTF-8.
void AppendConverted(std::string& out, const char* p, std::size_t n, std::size_t limit) {
    std::size_t i = 0;
    while (i < n && out.size() < limit) {
        const std::size_t ascii = AsciiRun(p + i, n - i);
        out.append(p + i, std::min(ascii, limit - out.size()));
        i += ascii;
        if (i == n || out.size() >= limit)
            break;
        const std::size_t length = Utf8SequenceLength(p + i, n - i);
        if (length == 0) {
            out += Windows1252Replacement;
            ++i;
        } else {
            AppendWindows1252Form(out, Utf8CodePoint(p + i, length));
            i += length;
        }
    }
    // A written-out form ("beta") may run past the limit.
    if (out.size() > limit)
        out.resize(limit);
}

constexpr std::uint64_t NoEnd = std::numeric_limits<std::uint64_t>::max();

// What the check of one stretch of the text found.
struct Stretch {
    // Continuation bytes that open the stretch: the end of a sequence that began before it.
    std::size_t leading = 0;
    // Bytes past the stretch that its last sequence takes.
    std::size_t overhang = 0;
    // A Ctrl-Z in the stretch ends the text; nothing after it was looked at.
    bool ctrlZ = false;
    // Every sequence that begins in the stretch, up to a Ctrl-Z, is well-formed.
    bool wellFormed = true;
    bool multiByte = false;
};

// Checks the UTF-8 sequences that begin in [from, to) of the text, reading blocks of block bytes into
// bytes. Only the first stretch of the text starts where a sequence must begin.
Stretch CheckStretch(ImportSource& source, std::uint64_t from, std::uint64_t to, bool first, char* bytes,
                     std::size_t block) {
    Stretch stretch;
    bool opening = !first;
    std::uint64_t at = from;
    while (at < to) {
        const std::size_t got = source.Read(at, bytes, block);
        const bool last = got < block;
        const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(got, to - at));
        std::size_t i = 0;
        if (opening) {
            opening = false;
            while (i < got && i < LongestSequence && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
                ++i;
            if (i == LongestSequence) {
                stretch.wellFormed = false;
                return stretch;
            }
            stretch.leading = i;
        }
        while (i < limit) {
            i += AsciiRunToCtrlZ(bytes + i, limit - i);
            if (i >= limit)
                break;
            if (bytes[i] == CtrlZ) {
                stretch.ctrlZ = true;
                return stretch;
            }
            const std::size_t length = Utf8SequenceLength(bytes + i, got - i);
            if (length == 0) {
                // A sequence that the end of the block may have cut is looked at again in the next.
                if (!last && got - i < LongestSequence)
                    break;
                stretch.wellFormed = false;
                return stretch;
            }
            stretch.multiByte = true;
            i += length;
        }
        at += i;
        if (last)
            break;
    }
    stretch.overhang = at > to ? static_cast<std::size_t>(at - to) : 0;
    return stretch;
}

// The first byte of [p, end) that is a CR, an LF or a Ctrl-Z or, WithHigh, above 0x7F; end when there
// is none. Sixteen bytes at a time where SSE2 is (every x86-64), otherwise eight at a time, which also
// stops at the other bytes below 0x1B (the one that borrows in the subtraction is a byte below 0x1B;
// only bytes above a true stop can be flagged falsely, so the lowest flag is true). The caller looks at
// the byte.
template <bool WithHigh> const char* FindStop(const char* p, const char* end) {
#if defined(FOLIAN_SSE2_SCAN)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                           _mm_cmpeq_epi8(bytes, ctrlZ))));
        if constexpr (WithHigh)
            stops |= static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (stops)
            return p + std::countr_zero(stops);
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t word = Load(p);
            std::uint64_t stops = (word - EveryByte * (CtrlZ + 1)) & ~word & HighBits;
            if constexpr (WithHigh)
                stops |= word & HighBits;
            if (stops)
                return p + std::countr_zero(stops) / 8;
            p += 8;
        }
    }
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n' || c == CtrlZ || (WithHigh && c >= 0x80))
            return p;
    }
    return end;
}

bool EndsLine(char c) {
    return c == '\r' || c == '\n' || c == CtrlZ;
}

// The CR, LF or Ctrl-Z that ends the line in [p, end), or end. Sets high at the first byte above 0x7F;
// a caller that has no use for those passes high set.
const char* FindLineEnd(const char* p, const char* end, bool& high) {
    while (!high) {
        p = FindStop<true>(p, end);
        if (p == end || EndsLine(*p))
            return p;
        if (static_cast<unsigned char>(*p) >= 0x80)
            high = true;
        ++p;
    }
    for (;;) {
        p = FindStop<false>(p, end);
        if (p == end || EndsLine(*p))
            return p;
        ++p;
    }
}

} // namespace

LineReader::LineReader(ImportSource& source, std::size_t blockSize, std::size_t stretchSize, bool threads)
    : source(source), blockSize(std::max<std::size_t>(blockSize, 1)),
      stretchSize(std::max<std::size_t>(stretchSize, 1)),
      buffer(new char[std::max<std::size_t>(2 * this->blockSize, LongestSequence)]),
      spare(new char[std::max<std::size_t>(2 * this->blockSize, LongestSequence)]), readAhead(threads) {
    Decide();
}

LineReader::LineReader(ImportSource& source, std::uint64_t from, bool convert, std::size_t blockSize)
    : source(source), blockSize(std::max<std::size_t>(blockSize, 1)), stretchSize(1),
      buffer(new char[std::max<std::size_t>(2 * this->blockSize, LongestSequence)]),
      spare(new char[std::max<std::size_t>(2 * this->blockSize, LongestSequence)]), offset(from),
      lineStart(from), readAhead(false), convert(convert) {}

void LineReader::Decide() {
    char head[ByteOrderMark.size()];
    std::size_t size = source.Read(0, head, sizeof head);
    if (const void* z = std::memchr(head, CtrlZ, size))
        size = static_cast<std::size_t>(static_cast<const char*>(z) - head);
    const std::uint64_t begin = std::string_view(head, size) == ByteOrderMark ? ByteOrderMark.size() : 0;
    offset = begin;

    // Well-formed UTF-8 up to the first Ctrl-Z, with at least one multi-byte sequence. A large input
    // is checked in stretches side by side; the last one, or the only one, goes to the end.
    const std::optional<std::uint64_t> known = source.Size();
    const std::uint64_t length = known && *known > begin ? *known - begin : 0;
    const std::size_t count = static_cast<std::size_t>(
        std::clamp<std::uint64_t>((length + stretchSize - 1) / stretchSize, 1, MaxStretches));
    const std::size_t block = std::max(blockSize, LongestSequence);
    std::vector<Stretch> stretches(count);
    std::vector<std::exception_ptr> errors(count);
    const auto check = [&](std::size_t k, char* bytes) {
        const std::uint64_t from = begin + length * k / count;
        const std::uint64_t to = k + 1 == count ? NoEnd : begin + length * (k + 1) / count;
        try {
            stretches[k] = CheckStretch(source, from, to, k == 0, bytes, block);
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    if (count > 1 && readAhead && std::thread::hardware_concurrency() > 1) {
        for (std::size_t k = 1; k < count; ++k) {
            try {
                helpers.emplace_back([&check, k, block] {
                    const std::unique_ptr<char[]> bytes(new char[block]);
                    check(k, bytes.get());
                });
            } catch (const std::system_error&) {
                break; // no thread to be had: the stretches left are checked here
            }
        }
    }
    check(0, buffer.get());
    for (std::size_t k = helpers.size() + 1; k < count; ++k)
        check(k, buffer.get());
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }

    bool wellFormed = true;
    bool multiByte = false;
    for (std::size_t k = 0; k < count; ++k) {
        const Stretch& stretch = stretches[k];
        // The continuation bytes that open a stretch are those of the last sequence of the one before.
        if (!stretch.wellFormed || (k > 0 && stretch.leading != stretches[k - 1].overhang)) {
            wellFormed = false;
            break;
        }
        multiByte = multiByte || stretch.multiByte;
        if (stretch.ctrlZ)
            break;
    }
    convert = wellFormed && multiByte;
}

void LineReader::Fill() {
    // The start of a line that goes on is put in front of the new block. It is shorter than a block:
    // a longer one has been gathered out of the buffer.
    const std::size_t kept = filled - at;
    std::size_t got;
    if (readingAhead) {
        readingAhead = false;
        reader.Wait();
        got = ahead;
    } else {
        got = source.Read(offset, spare.get() + blockSize, blockSize);
    }
    std::memcpy(spare.get() + blockSize - kept, buffer.get() + at, kept);
    std::swap(buffer, spare);
    at = blockSize - kept;
    filled = blockSize + got;
    readEnd = filled;
    offset += got;
    // A Ctrl-Z among the bytes is found by the line scan, which ends the text there.
    if (got < blockSize) {
        exhausted = true;
        return;
    }
    if (!readAhead)
        return;
    // The next block is read into the other buffer while the lines of this one are taken.
    readingAhead = true;
    char* const into = spare.get() + blockSize;
    reader.Start([this, into, from = offset] { ahead = source.Read(from, into, blockSize); });
}

void LineReader::SkipLineFeed() {
    if (!skipLineFeed)
        return;
    skipLineFeed = false;
    if (at == filled && !exhausted)
        Fill();
    if (at < filled && buffer[at] == '\n')
        ++at;
}

std::optional<std::uint64_t> LineReader::RestStart() {
    SkipLineFeed();
    if (exhausted)
        return std::nullopt;
    return Unread();
}

bool LineReader::Next(std::size_t limit, std::string_view& raw) {
    SkipLineFeed();
    lineStart = Unread();
    // Of a line longer than a block only its start is kept: enough bytes for limit characters even
    // when every one of them is a four-byte sequence.
    const std::size_t keep = LongestSequence * (limit + 1);
    const auto gather = [this, keep](const char* from, std::size_t length) {
        if (line.size() < keep)
            line.append(from, std::min(length, keep - line.size()));
    };
    bool gathered = false; // the start of the line is in line, out of the buffer
    bool high = !convert;  // a byte above 0x7F was seen; only a converting reader looks for them
    std::size_t scanned = 0;
    for (;;) {
        if (at == filled) {
            if (!exhausted) {
                Fill();
                continue;
            }
            if (!gathered)
                return false;
            raw = Finish(line.data(), line.size(), high, limit);
            return true;
        }
        const char* const begin = buffer.get() + at;
        const char* end = buffer.get() + filled;
        const char* const stop = FindLineEnd(begin + scanned, end, high);
        if (stop != end && *stop == CtrlZ) {
            // The text ends here: nothing after the Ctrl-Z is read.
            filled = static_cast<std::size_t>(stop - buffer.get());
            end = stop;
            exhausted = true;
            if (at == filled)
                continue;
        }
        if (stop == end && !exhausted) {
            // The line goes on in the next block; a long one leaves the buffer.
            scanned = filled - at;
            if (gathered || scanned >= blockSize) {
                if (!gathered)
                    line.clear();
                gather(begin, scanned);
                gathered = true;
                at = filled;
                scanned = 0;
            }
            Fill();
            continue;
        }
        const auto length = static_cast<std::size_t>(stop - begin);
        at += length;
        if (stop != end) {
            ++at;
            if (*stop == '\r') {
                if (at < filled) {
                    if (buffer[at] == '\n')
                        ++at;
                } else if (!exhausted) {
                    skipLineFeed = true;
                }
            }
        }
        if (gathered) {
            gather(begin, length);
            raw = Finish(line.data(), line.size(), high, limit);
        } else {
            raw = Finish(begin, length, high, limit);
        }
        return true;
    }
}

std::string_view LineReader::Finish(const char* begin, std::size_t length, bool high, std::size_t limit) {
    if (convert && high) {
        converted.clear();
        AppendConverted(converted, begin, length, limit);
        return converted;
    }
    return {begin, std::min(length, limit)};
}

std::string_view LineText(std::string_view raw) {
    std::string_view text = raw.substr(0, 150);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text.empty() ? text : text.substr(0, 1);
    return text.substr(first);
}
