// The window's own timings for bench/run.sh: the real program on the offscreen platform, a
// scripted user answering it as the window tests do.
//
//     window_bench fill FILE.bib RUNS     seconds to open FolianView on FILE, one line per run
//     window_bench delete FILE.bib RUNS   seconds for Delete Record of record 1 of a copy of FILE
//     window_bench dups FILE.bib RUNS     seconds for Find Duplicates until its window is filled, on a
//                                         copy of FILE whose every odd record repeats the one before
//     window_bench startup                start-up to the main window shown, then exit (timed outside)
//     window_bench rss FILE.bib           peak resident set in kB with FILE open and FolianView shown
//
// Run it in a scratch directory with private XDG directories: it writes a style file there, and
// the program takes the per-user instance lock.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/StatusPopup.h"
#include "listwin/ListViewWindow.h"
#include "mainwin/FolianApplication.h"
#include "platform/Control.h"
#include "platform/Menu.h"
#include "platform/testing/ScriptedUser.h"
#include "platform/testing/TestApplication.h"

namespace {

using Clock = std::chrono::steady_clock;

// One run of the program, as a user starts it with a file on the command line.
class Session {
public:
    explicit Session(const std::string& bibPath) {
        user.PressInDialog("ABOUT", platform::IDOK);
        if (std::FILE* styles = std::fopen("revirir.st1", "ab")) {
            std::fclose(styles);
        }
        words = {"folian"};
        if (!bibPath.empty()) {
            words.push_back(bibPath);
        }
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argc = static_cast<int>(argv.size());
        application = std::make_unique<FolianApplication>(argc, argv.data());
        application->StartMainWindow();
        platform::testing::ProcessMessages();
    }

    ~Session() {
        if (Lists().FolianView().IsCreated()) {
            Lists().FolianView().Destroy();
        }
        CloseStatusPopup();
        application.reset();
        platform::testing::ProcessMessages();
    }

    MainWindow& Main() { return *application->Main(); }
    ListWindows& Lists() { return application->Lists(); }
    void Choose(int command) { Main().GetMenu()->Choose(command); }

    platform::testing::ScriptedUser user;

private:
    std::vector<std::string> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<FolianApplication> application;
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A run whose script went astray measured something else: say so and fail.
bool ScriptKept(const Session& session) {
    const bool failed = ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
    if (failed || !session.user.Unused().empty()) {
        std::fprintf(stderr, "window_bench: the program did not answer as scripted\n");
        return false;
    }
    return true;
}

int Fill(const std::string& bib, int runs) {
    for (int run = 0; run < runs; ++run) {
        Session session(bib);
        const auto start = Clock::now();
        session.Choose(401);
        platform::testing::ProcessMessages();
        const double seconds = Seconds(start);
        if (!ScriptKept(session) || !session.Lists().FolianView().IsVisible()) {
            return 1;
        }
        std::printf("%.6f\n", seconds);
    }
    return 0;
}

int Delete(const std::string& bib, int runs) {
    const std::string copy = "delete-bench.bib";
    for (int run = 0; run < runs; ++run) {
        std::filesystem::copy_file(bib, copy, std::filesystem::copy_options::overwrite_existing);
        const auto before = std::filesystem::file_size(copy);
        Session session(std::filesystem::absolute(copy).string());
        session.user.AnswerMessageBox("Are You Sure?", "Delete Record", platform::IDYES);
        const auto start = Clock::now();
        session.Choose(207);
        platform::testing::ProcessMessages();
        const double seconds = Seconds(start);
        if (!ScriptKept(session) || std::filesystem::file_size(copy) + 4442 != before) {
            return 1;
        }
        std::printf("%.6f\n", seconds);
    }
    std::filesystem::remove(copy);
    return 0;
}

int Duplicates(const std::string& bib, int runs) {
    // The most lines the window can have to list: every record in a group of two.
    const std::string copy = "dups-bench.bib";
    {
        std::ifstream in(bib, std::ios::binary);
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        std::vector<char> record(4442), previous(4442);
        for (long index = 0; in.read(record.data(), 4442); ++index) {
            out.write(index % 2 == 1 ? previous.data() : record.data(), 4442);
            previous.swap(record);
        }
    }
    for (int run = 0; run < runs; ++run) {
        Session session(std::filesystem::absolute(copy).string());
        const auto start = Clock::now();
        session.Choose(405);
        platform::testing::ProcessMessages();
        const double seconds = Seconds(start);
        const std::vector<ListViewWindow*> results = session.Lists().SearchResultsWindows();
        if (!ScriptKept(session) || results.size() != 1 || results.front()->List().Count() < 2) {
            return 1;
        }
        results.front()->Destroy();
        std::printf("%.6f\n", seconds);
    }
    std::filesystem::remove(copy);
    return 0;
}

int Startup() {
    Session session("");
    return ScriptKept(session) && session.Main().IsVisible() ? 0 : 1;
}

int PeakMemory(const std::string& bib) {
    Session session(bib);
    session.Choose(401);
    platform::testing::ProcessMessages();
    if (!ScriptKept(session) || !session.Lists().FolianView().IsVisible()) {
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: window_bench fill|delete|dups FILE.bib RUNS | startup | rss FILE.bib\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::testing::StartTestApplication(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "startup") {
        return Startup();
    }
    if (args.size() == 2 && args[0] == "rss") {
        return PeakMemory(args[1]);
    }
    if (args.size() == 3 && (args[0] == "fill" || args[0] == "delete" || args[0] == "dups")) {
        const int runs = std::atoi(args[2].c_str());
        if (runs < 1) {
            return Usage();
        }
        if (args[0] == "dups") {
            return Duplicates(args[1], runs);
        }
        return args[0] == "fill" ? Fill(args[1], runs) : Delete(args[1], runs);
    }
    return Usage();
}
