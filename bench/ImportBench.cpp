// Times the NLM import of a generated MEDLINE file of 30,000 records into a new reference file.
// The file is generated here, deterministically, so no download is needed:
//     import_bench [records] [runs]

#include "import/ImportFormat.h"
#include "import/StoreImportHost.h"
#include "store/ReferenceStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Generate(int records) {
    static const char* surnames[] = {"Müller", "Smith",  "Øster",   "García-López",
                                     "Nguyen", "Okafor", "Kowalski"};
    static const char* headings[] = {"Humans", "*Heart Failure/drug therapy",
                                     "Aged",   "Myocardium/*pathology",
                                     "Female", "Treatment Outcome"};
    std::string text;
    text.reserve(static_cast<std::size_t>(records) * 1800);
    unsigned seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < records; ++i) {
        text += "PMID- " + std::to_string(30000000 + i) + "\nOWN - NLM\nSTAT- MEDLINE\n";
        text += "DP  - " + std::to_string(1985 + next() % 40) + " Mar 12\n";
        text += "TI  - A randomised study of treatment number " + std::to_string(i) +
                " in patients with chronic heart\n      failure and reduced ejection fraction.\n";
        text += "PG  - " + std::to_string(next() % 900 + 1) + "-9\n";
        text += "AB  - BACKGROUND: Heart failure remains common in older adults and carries a poor\n";
        for (int line = 0; line < 8; ++line)
            text += "      prognosis despite treatment. METHODS: We followed patients for two years and\n";
        text += "      recorded outcomes.\n";
        const int authors = 1 + static_cast<int>(next() % 8);
        for (int a = 0; a < authors; ++a) {
            const char* surname = surnames[next() % 7];
            text += std::string("FAU - ") + surname + ", Anna\nAU  - " + surname + " A\n";
        }
        text += "LA  - eng\nPT  - Journal Article\nTA  - Eur Heart J\nJT  - European heart journal\n";
        text += "VI  - " + std::to_string(next() % 60) + "\nIP  - " + std::to_string(next() % 12 + 1) + "\n";
        for (int h = 0; h < 6; ++h)
            text += std::string("MH  - ") + headings[h] + "\n";
        text += "SO  - Eur Heart J. 2019 Mar 12;40(11):101-9.\n\n";
    }
    return text;
}

class BenchHost : public StoreImportHost {
public:
    BenchHost(ReferenceStore& store, std::string target)
        : StoreImportHost(store), target(std::move(target)) {}
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view text, std::string_view) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }

protected:
    std::optional<std::string> AskTargetFile() override { return target; }
    void TargetCreated(const std::string&) override {}
    void ShowRecord() override {}

private:
    std::string target;
};

// Counts the references and writes nothing: the import's own work without the file system's.
class NullHost : public ImportHost {
public:
    std::int32_t count = 0;
    bool FileOpen() const override { return true; }
    std::int32_t RecordCount() const override { return count; }
    bool OpenTarget() override { return true; }
    void WriteReference(const ReferenceRecord&) override { ++count; }
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    void ShowFirstRecord() override {}
};

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto directory = std::filesystem::temp_directory_path() / "folianex-import-bench";
    std::filesystem::create_directories(directory);
    const std::string input = (directory / "pubmed.txt").string();
    const std::string target = (directory / "bench.bib").string();
    {
        const std::string text = Generate(records);
        std::ofstream(input, std::ios::binary) << text;
        std::printf("input: %d records, %zu bytes\n", records, text.size());
    }
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        ReferenceStore store;
        BenchHost host(store, target);
        const auto start = std::chrono::steady_clock::now();
        const ImportResult result = ImportFile(input, ImportFormat::Nlm, host);
        const auto end = std::chrono::steady_clock::now();
        store.file.Close();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        if (result.written != records) {
            std::fprintf(stderr, "wrote %d of %d records\n", result.written, records);
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("NLM import of %d PubMed records: median %.3f s, best %.3f s over %d runs\n", records,
                seconds[seconds.size() / 2], seconds.front(), runs);
    std::vector<double> parsing;
    std::ifstream stream(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    for (int run = 0; run < runs; ++run) {
        NullHost host;
        const auto start = std::chrono::steady_clock::now();
        ImportText(bytes, ImportFormat::Nlm, host);
        parsing.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(parsing.begin(), parsing.end());
    std::printf("of which reading the text in memory, without the files: median %.3f s\n",
                parsing[parsing.size() / 2]);
    std::filesystem::remove_all(directory);
    return 0;
}
