// Find and the FolianView list over a file of the format's maximum size: 32767 references, 145 MB,
// generated the same way on every run.
//
//     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIAN_BENCH=ON
//     ninja -C build-bench listsearch_bench && build-bench/bench/listsearch_bench

#include "BenchReferences.h"
#include "listsearch/FindSearch.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordWalk.h"
#include "store/ReferenceFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

// The generated file, made once per run, and the reference file over it.
struct BenchFile {
    BenchFile() {
        if (!file.OpenExisting(path)) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }

    BenchReferences references;
    const std::string& path = references.Path();
    ReferenceFile file;
};

BenchFile& Bench() {
    static BenchFile bench;
    return bench;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MaxRecords *
                            static_cast<std::int64_t>(ReferenceRecordSize));
}

// What reading the file costs at best: the whole file in 1 MB reads.
void BM_ReadFileInBlocks(benchmark::State& state) {
    const std::string& path = Bench().path;
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::size_t total = 0;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            total += static_cast<std::size_t>(in.gcount());
        benchmark::DoNotOptimize(total);
    }
    SetBytes(state);
}

// Every record through the file layer, one read of a record each.
void BM_WalkRecords(benchmark::State& state) {
    ReferenceFile& file = Bench().file;
    for (auto _ : state) {
        RecordWalk walk(file);
        ReferenceRecord record;
        std::size_t sum = 0;
        while (walk.Next(record))
            sum += static_cast<unsigned char>(record.Title[0]);
        benchmark::DoNotOptimize(sum);
    }
    SetBytes(state);
}

// Records read one at a time by several threads at once, as the slices of a search do a block at a
// time: what every read's check for an armed test fault costs when nothing is armed.
void BM_ReadRecordsOneByOne(benchmark::State& state) {
    const ReferenceFile& file = Bench().file;
    constexpr std::int32_t PerThread = 4096;
    const std::int32_t first = static_cast<std::int32_t>(state.thread_index()) * PerThread % MaxRecords;
    ReferenceRecord record;
    for (auto _ : state) {
        std::size_t sum = 0;
        for (std::int32_t i = first; i < std::min(first + PerThread, MaxRecords); ++i) {
            file.ReadRecords(i, std::span(&record, 1));
            sum += static_cast<unsigned char>(record.Title[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * PerThread);
}

void BM_Find(benchmark::State& state, const char* typed, FindSettings settings) {
    ReferenceFile& file = Bench().file;
    const std::string query = FindQueryText(typed, settings.CaseSensitive);
    std::size_t hits = 0;
    for (auto _ : state) {
        const FindOutcome outcome = FindReferences(file, query, settings);
        hits = outcome.hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    SetBytes(state);
}

// Find without the reads: the searchable text and the terms of one walk's block of references, which
// stays in the cache, again and again.
void BM_SearchOneBlock(benchmark::State& state, const char* typed, FindSettings settings) {
    std::vector<ReferenceRecord> block(64);
    Bench().file.ReadRecords(0, block);
    const std::string query = FindQueryText(typed, settings.CaseSensitive);
    SearchExpression expression;
    expression.Build(query);
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const ReferenceRecord& record : block) {
            const std::size_t length = WriteSearchableText(record, settings, expression.SearchText);
            hits += expression.Matches(std::string_view(expression.SearchText.data(), length), query) ==
                    SearchResult::Match;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * block.size() * ReferenceRecordSize));
}

void BM_BuildReferenceList(benchmark::State& state) {
    ReferenceFile& file = Bench().file;
    for (auto _ : state) {
        std::vector<ListItem> items = BuildReferenceList(file);
        benchmark::DoNotOptimize(items.data());
    }
    SetBytes(state);
}

// The sort alone, on lines already built.
void BM_SortListItems(benchmark::State& state) {
    const std::vector<ListItem> built = BuildReferenceList(Bench().file);
    std::vector<ListItem> unsorted = built;
    std::mt19937 random(1);
    std::shuffle(unsorted.begin(), unsorted.end(), random);
    for (auto _ : state) {
        std::vector<ListItem> items = unsorted;
        const auto start = std::chrono::steady_clock::now();
        SortListItems(items);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(items.data());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

} // namespace

BENCHMARK(BM_ReadFileInBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsOneByOne)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_three_terms, "smith & (heart failure | lung)", FindSettings{false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_three_terms_case, "Smith & (heart failure | lung)",
                  FindSettings{true, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, no_abstracts_three_terms, "smith & (heart failure | lung)",
                  FindSettings{false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_rare_terms, "zebra & (unicorn | okapi)", FindSettings{false, true})
    ->Unit(benchmark::kMillisecond);
// As bench/run.sh times folian-cli find: three terms joined by "|", abstracts searched.
BENCHMARK_CAPTURE(BM_Find, abstracts_three_alternatives, "kidney | smith | rat", FindSettings{false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchOneBlock, abstracts_three_alternatives, "kidney | smith | rat",
                  FindSettings{false, true})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneBlock, abstracts_three_alternatives_case, "kidney | Smith | rat",
                  FindSettings{true, true})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildReferenceList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortListItems)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
