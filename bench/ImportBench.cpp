// Times the NLM import of a MEDLINE file of 30,000 records into a new reference file, and the parts
// of it: the import without writing the file, and the reading of lines alone. The file is generated
// here, deterministically, so no download is needed, or named (bench/run.sh makes
// build/bench/inputs/medline-30000.txt):
//     import_bench [records | FILE] [runs]

#include "import/ImportFormat.h"
#include "import/LineReader.h"
#include "import/StoreImportHost.h"
#include "store/ReferenceStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds the whole MEDLINE text in memory. A record takes 31 lines plus two per author, so 33 to
// 47 with its closing blank line.
std::string Generate(int records) {
    // Three of the seven surnames have letters outside ASCII, so the generated text is not plain
    // ASCII. The count must match the next() % 7 below.
    static const char* surnames[] = {"Müller", "Smith",  "Øster",   "García-López",
                                     "Nguyen", "Okafor", "Kowalski"};
    // The asterisk is MEDLINE's mark for a major topic, on a heading or on its qualifier. The loop
    // below writes all six into every record.
    static const char* headings[] = {"Humans", "*Heart Failure/drug therapy",
                                     "Aged",   "Myocardium/*pathology",
                                     "Female", "Treatment Outcome"};
    std::string text;
    // An estimate of the bytes per record that spares repeated reallocation; a longer text would
    // still grow as needed.
    text.reserve(static_cast<std::size_t>(records) * 1800);
    unsigned seed = 12345;
    // A linear congruential generator whose unsigned arithmetic wraps by definition. The comma
    // expression first updates seed, then returns its bits 16 to 30, a number from 0 to 32767.
    // With the fixed seed, the same record count gives the same text.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < records; ++i) {
        text += "PMID- " + std::to_string(30000000 + i) + "\nOWN - NLM\nSTAT- MEDLINE\n";
        text += "DP  - " + std::to_string(1985 + next() % 40) + " Mar 12\n";
        // The title runs over two lines; the six leading spaces mark the second as a continuation
        // of the TI field, as with the abstract's lines below.
        text += "TI  - A randomised study of treatment number " + std::to_string(i) +
                " in patients with chronic heart\n      failure and reduced ejection fraction.\n";
        text += "PG  - " + std::to_string(next() % 900 + 1) + "-9\n";
        text += "AB  - BACKGROUND: Heart failure remains common in older adults and carries a poor\n";
        for (int line = 0; line < 8; ++line)
            text += "      prognosis despite treatment. METHODS: We followed patients for two years and\n";
        text += "      recorded outcomes.\n";
        const int authors = 1 + static_cast<int>(next() % 8);
        for (int a = 0; a < authors; ++a) {
            // One draw serves both lines, so FAU and AU name the same author.
            const char* surname = surnames[next() % 7];
            text += std::string("FAU - ") + surname + ", Anna\nAU  - " + surname + " A\n";
        }
        text += "LA  - eng\nPT  - Journal Article\nTA  - Eur Heart J\nJT  - European heart journal\n";
        text += "VI  - " + std::to_string(next() % 60) + "\nIP  - " + std::to_string(next() % 12 + 1) + "\n";
        for (int h = 0; h < 6; ++h)
            text += std::string("MH  - ") + headings[h] + "\n";
        // The empty line separates this record from the next.
        text += "SO  - Eur Heart J. 2019 Mar 12;40(11):101-9.\n\n";
    }
    return text;
}

// Stands in for the user during a timed import: the target is answered from the constructor's
// argument and nothing is shown, except that messages go to stderr.
class BenchHost : public StoreImportHost {
public:
    BenchHost(ReferenceStore& store, std::string target)
        : StoreImportHost(store.file), target(std::move(target)) {}
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view text, std::string_view) override {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }

protected:
    std::optional<std::string> AskTargetFile() override { return target; }
    void TargetCreated(const std::string&) override {}
    void ShowRecord(std::int32_t) override {}

private:
    std::string target;
};

// Counts the references and writes nothing: the import's own work without the file system's.
class NullHost : public ImportHost {
public:
    // Also what RecordCount reports, so the import sees the number grow with each reference it
    // hands over.
    std::int32_t count = 0;
    bool FileOpen() const override { return true; }
    std::int32_t RecordCount() const override { return count; }
    bool OpenTarget() override { return true; }
    void WriteReference(const ReferenceRecord&) override { ++count; }
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    void ShowFirstRecord() override {}
};

// The median of runs timings of run; before runs untimed ahead of each.
template <typename Run, typename Before> double Median(int runs, Run run, Before before) {
    // Needs runs of at least 1, since an empty list has no middle element. For an even number the
    // upper of the two middle timings is returned: with 4 runs, the third smallest.
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        before();
        // The clock starts after before has finished, and being steady it is unaffected by changes
        // to the system time.
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

template <typename Run> double Median(int runs, Run run) {
    return Median(runs, run, [] {});
}

} // namespace

int main(int argc, char** argv) {
    const std::string given = argc > 1 ? argv[1] : "30000";
    // An argument with any character other than a digit is a file name: "5000" generates 5000
    // records, while "5000.txt" or "./5000" is read as a file.
    const bool named = !given.empty() && given.find_first_not_of("0123456789") != std::string::npos;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto directory = std::filesystem::temp_directory_path() / "folianex-import-bench";
    std::filesystem::create_directories(directory);
    const std::string input = named ? given : (directory / "pubmed.txt").string();
    const std::string target = (directory / "bench.bib").string();
    if (!named) {
        const std::string text = Generate(std::atoi(given.c_str()));
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its size is read below.
        std::ofstream(input, std::ios::binary) << text;
    }
    std::printf("input: %s, %ju bytes\n", input.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(input)));

    // Set by every run of the import; the count printed is the last run's.
    std::int32_t records = 0;
    // As bench/measure.py times it: the target of the run before is removed untimed.
    const double whole = Median(
        runs,
        [&] {
            // Each run starts from a fresh store. On the first run there may be no old target,
            // which remove accepts without an error.
            ReferenceStore store;
            BenchHost host(store, target);
            const ImportResult result = ImportFile(input, ImportFormat::Nlm, host);
            // Closed inside the timed function, so that the cost of closing counts towards the
            // import.
            store.file.Close();
            records = result.written;
        },
        [&] { std::filesystem::remove(target); });
    std::printf("NLM import of %d records into a new file: median %.3f s over %d runs\n", records, whole,
                runs);

    // Opens and parses the same input as above but drops the references, so the difference from
    // the whole import is roughly the cost of storing them.
    const double parsing = Median(runs, [&] {
        NullHost host;
        const auto source = ImportFileSource::Open(input);
        ImportFrom(*source, ImportFormat::Nlm, host);
    });
    std::printf("  the same without writing the file: median %.3f s\n", parsing);

    std::size_t lines = 0;
    const double reading = Median(runs, [&] {
        const auto source = ImportFileSource::Open(input);
        LineReader reader(*source);
        std::string_view raw;
        // Reset in each run, or the total would add up over all of them.
        lines = 0;
        while (reader.Next(2500, raw))
            ++lines;
    });
    std::printf("  of which reading its %zu lines: median %.3f s\n", lines, reading);

    // Only constructs the reader and asks for no line. The reading time above includes the same
    // construction, so these figures nest and must not be added together.
    const double deciding = Median(runs, [&] {
        const auto source = ImportFileSource::Open(input);
        LineReader reader(*source);
    });
    std::printf("  of which deciding on the conversion: median %.3f s\n", deciding);
    // Takes the generated input and the last run's target with it; a named input is read from
    // where it lies.
    std::filesystem::remove_all(directory);
    return 0;
}
