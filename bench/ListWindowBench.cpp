// The list windows as the user meets them, over a file of 32767 references (145 MB): the real
// program on Qt's offscreen platform, FolianView opened from the menu and Find run through its
// dialog, each timed until the window has been filled and painted.
//
//     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIAN_BENCH=ON
//     ninja -C build-bench listwindow_bench && build-bench/bench/listwindow_bench

#include "BenchReferences.h"
#include "listwin/ListViewWindow.h"
#include "mainwin/FolianApplication.h"
#include "platform/Application.h"
#include "platform/Control.h"
#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/testing/ScriptedUser.h"
#include "platform/testing/TestApplication.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A private HOME, XDG directories and working directory, so that the program started here reads
// and writes none of the user's files and meets no running instance.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "folian-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        for (const char* sub : {"home", "config", "data", "runtime", "work"})
            mkdir((root / sub).c_str(), 0700);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        unsetenv("FOLIANEX_SHOW");
        std::filesystem::current_path(root / "work");
        // An empty style file, so that start-up asks nothing about it.
        std::fclose(std::fopen("revirir.st1", "ab"));
    }
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(root, ignored);
    }

private:
    std::filesystem::path root;
};

struct Program {
    testing::ScriptedUser user;
    std::unique_ptr<FolianApplication> application;

    Program(const std::string& path) {
        arguments = {"folian", path};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argc = static_cast<int>(argv.size());
        user.PressInDialog("ABOUT", IDOK);
        application = std::make_unique<FolianApplication>(argc, argv.data());
        application->StartMainWindow();
        testing::ProcessMessages();
    }

    MainWindow& Main() { return *application->Main(); }
    ListWindows& Lists() { return application->Lists(); }

private:
    std::vector<std::string> arguments;
    std::vector<char*> argv;
    int argc = 0;
};

Program* program = nullptr;

// Command 401 until the filled window has been painted.
void BM_OpenFolianView(benchmark::State& state) {
    MainWindow& main = program->Main();
    int lines = 0;
    for (auto _ : state) {
        main.GetMenu()->Choose(401);
        testing::ProcessMessages();
        state.PauseTiming();
        lines = program->Lists().FolianView().List().Count();
        program->Lists().FolianView().GetMenu()->Choose(109);
        testing::ProcessMessages();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}

// The Find button until the results window has been filled and painted.
void BM_Find(benchmark::State& state, const char* query, bool caseSensitive, bool searchAbstract) {
    MainWindow& main = program->Main();
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program->user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
            dialog.ItemAs<Edit>(101).SetText(query);
            dialog.ItemAs<Button>(104).SetChecked(caseSensitive);
            dialog.ItemAs<Button>(105).SetChecked(searchAbstract);
            state.ResumeTiming();
            dialog.PressButton(IDOK);
        });
        main.GetMenu()->Choose(212);
        testing::ProcessMessages();
        state.PauseTiming();
        hits = 0;
        for (ListViewWindow* results : program->Lists().SearchResultsWindows()) {
            hits = results->List().Count();
            results->GetMenu()->Choose(109);
        }
        testing::ProcessMessages();
        state.ResumeTiming();
    }
    state.counters["hits"] = hits;
}

} // namespace

BENCHMARK(BM_OpenFolianView)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_one_term, "smith", false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_one_term_case, "Smith", true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_three_terms, "smith & (heart failure | lung)", false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_three_terms_case, "Smith & (heart failure | lung)", true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, abstracts_rare_terms, "zebra & (unicorn | okapi)", false, true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BenchReferences references;
    Sandbox sandbox;
    testing::StartTestApplication(argc, argv);
    {
        Program started(references.Path());
        program = &started;
        benchmark::RunSpecifiedBenchmarks();
        program = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
