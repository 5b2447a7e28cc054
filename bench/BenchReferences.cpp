/*
 * Writes a reference file by dumping raw ReferenceRecord images one after another, with contents
 * drawn from a generator that has a fixed seed. The constructor does all the work: for each record
 * MakeReference draws the fields, taking its longer texts from Phrase, which picks words out of
 * the shared Vocabulary. The stream closes when the constructor ends, so the file is complete
 * before a caller can ask for its path.
 */
#include "BenchReferences.h"

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A vocabulary of 4096 made-up words from syllables, and a few real ones that queries look for, each
// about as frequent as any other word.
const std::vector<std::string>& Vocabulary() {
    static const std::vector<std::string> words = [] {
        static constexpr std::array<const char*, 16> syllables = {
            "ka", "lo", "mi", "ne", "su", "ta", "ri", "po", "ve", "da", "gu", "he", "ci", "fa", "bo", "xe"};
        std::vector<std::string> made;
        // The index is read as three base-16 digits, lowest first, so no two made words are equal:
        // 291 has the digits 3, 2 and 1 and gives "nemilo".
        for (int i = 0; i < 4096; ++i)
            made.push_back(std::string(syllables[i % 16]) + syllables[(i / 16) % 16] + syllables[i / 256]);
        for (const char* real : {"heart", "failure", "lung", "rat", "kidney", "liver", "smith"})
            made.push_back(real);
        return made;
    }();
    return words;
}

constexpr std::array<const char*, 8> Surnames = {"Smith", "Jones",  "Brown", "Miller",
                                                 "Davis", "Wilson", "Moore", "Taylor"};

// Adds random words until one no longer fits, so the result never exceeds maxLength. The smallest
// limit passed here is 10 and the longest word has 7 letters, so a phrase holds at least one word.
std::string Phrase(std::mt19937& random, std::size_t maxLength, bool capital) {
    const std::vector<std::string>& words = Vocabulary();
    std::string text;
    while (true) {
        std::string word = words[random() % words.size()];
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, 'k' (0x6B) into 'K'
        // (0x4B); every word in the vocabulary starts with such a letter.
        if (capital && text.empty())
            word[0] = static_cast<char>(word[0] & ~0x20);
        if (text.size() + word.size() + 1 > maxLength)
            return text;
        if (!text.empty())
            text += ' ';
        text += word;
    }
}

ReferenceRecord MakeReference(std::mt19937& random) {
    ReferenceRecord record;
    std::string authors;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
        if (!authors.empty())
            authors += ", ";
        authors += std::string(Surnames[random() % Surnames.size()]) + " " +
                   static_cast<char>('A' + random() % 26) + static_cast<char>('A' + random() % 26);
    }
    StoreField(record.Authors, authors);
    StoreField(record.Title, Phrase(random, 40 + random() % 160, true));
    StoreField(record.Year, std::to_string(1960 + random() % 40));
    StoreSource(record, Phrase(random, 10 + random() % 50, true));
    StoreField(record.Volume, std::to_string(random() % 200));
    StoreField(record.Pages, std::to_string(random() % 900) + "-" + std::to_string(random() % 900));
    StoreField(record.Abstract, Phrase(random, 800 + random() % 2072, true));
    StoreField(record.Keywords, "MH:" + Phrase(random, 20 + random() % 170, true));
    return record;
}

} // namespace

// The process id keeps benchmarks running at the same time apart; two objects in one process would
// share the file.
BenchReferences::BenchReferences()
    : path((std::filesystem::temp_directory_path() / ("folian-bench-" + std::to_string(::getpid()) + ".bib"))
               .string()) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(32767);
    for (int i = 0; i < MaxRecords; ++i) {
        const ReferenceRecord record = MakeReference(random);
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
}

BenchReferences::~BenchReferences() {
    // With an error code, remove reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
