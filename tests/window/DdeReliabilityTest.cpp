// The DDE server under abuse from other processes of the same user, played by a thread of raw
// socket clients: garbage, an endless line, a line cut off by a vanishing client, a client that
// never speaks, and a hundred clients at once. Meanwhile the window keeps handling its messages.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RecordWindowTest.h"
#include "mainwin/DdeServer.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "platform/UnixSocketAddress.h"
#include "platform/Window.h"
#include "styles/StarterStyles.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

int Connect(const std::string& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const UnixSocketAddress address(path);
    if (descriptor >= 0 && address.Valid() && ::connect(descriptor, address.Address(), address.Size()) == 0) {
        return descriptor;
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return -1;
}

// False when the server closed the connection first.
bool Send(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(descriptor, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

struct Reply {
    std::string text;
    bool closed = false;
};

// Reads from every descriptor until each has sent `until` or closed, or the time is up.
std::vector<Reply> Collect(const std::vector<int>& descriptors, const std::string& until, int timeoutMs) {
    std::vector<Reply> replies(descriptors.size());
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto done = [&](std::size_t i) {
        return replies[i].closed || replies[i].text.find(until) != std::string::npos;
    };
    while (Clock::now() < end) {
        std::vector<pollfd> waiting;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            if (!done(i)) {
                waiting.push_back({descriptors[i], POLLIN, 0});
                which.push_back(i);
            }
        }
        if (waiting.empty()) {
            break;
        }
        if (::poll(waiting.data(), waiting.size(), 50) <= 0) {
            continue;
        }
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            if (!waiting[k].revents) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(waiting[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                replies[which[k]].text.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                replies[which[k]].closed = true;
            }
        }
    }
    return replies;
}

// A window that posts itself messages and counts those delivered.
class Probe : public Window {
public:
    static constexpr unsigned PingMessage = WM_USER + 77;
    Probe() {
        Create({"probe", 0, 0, 10, 10});
        OnMessage(PingMessage, [this](const Message&) {
            ++delivered;
            return LResult(0);
        });
    }
    void Ping() { platform::PostMessage(Handle(), PingMessage, 0, 0); }
    int delivered = 0;
};

} // namespace

class DdeReliabilityTest : public RecordWindowTest {
protected:
    std::string previousDirectory;
    void SetUp() override {
        char buffer[4096];
        previousDirectory = getcwd(buffer, sizeof buffer);
        ASSERT_EQ(chdir(directory.Path().c_str()), 0);
        SeedStyleFile(directory.Path());
    }
    void TearDown() override {
        RecordWindowTest::TearDown();
        ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
    }
};

TEST_F(DdeReliabilityTest, AbuseFromOtherProcessesNeitherCrashesNorBlocksTheServer) {
    StartWith("refs.bib", 1);
    ASSERT_NE(Dde().Listener(), nullptr);
    const std::string path = Dde().Listener()->Path();
    constexpr int Crowd = 100;

    struct Figures {
        int answered = 0, refused = 0, unanswered = 0;
        bool silentLetGo = false, answeredAfterEndlessLine = false, answeredAfterGarbage = false;
        std::size_t endlessBytes = 0;
    } figures;
    std::atomic<bool> finished{false};

    std::thread abusers([&] {
        const int silent = Connect(path); // connects and never says a word

        // Random bytes, newlines among them, then a proper initiate on the same connection.
        const int garbage = Connect(path);
        std::mt19937 random(9);
        std::string bytes(256 * 1024, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        Send(garbage, bytes + "\nINITIATE 7 Folian Folianex\n");
        figures.answeredAfterGarbage =
            Collect({garbage}, "ENDINITIATE 7", 3000)[0].text.find("ACK 7 ") != std::string::npos;

        // A line without end for over a second, then its end and an initiate.
        const int endless = Connect(path);
        const std::string chunk(64 * 1024, 'A');
        const auto until = Clock::now() + std::chrono::milliseconds(1500);
        while (Clock::now() < until && Send(endless, chunk)) {
            figures.endlessBytes += chunk.size();
        }
        Send(endless, "\nINITIATE 8 Folian Folianex\n");
        figures.answeredAfterEndlessLine =
            Collect({endless}, "ENDINITIATE 8", 3000)[0].text.find("ACK 8 ") != std::string::npos;

        // Cut off in the middle of a line.
        const int truncated = Connect(path);
        Send(truncated, "POKE 1 2 Refere");
        ::close(truncated);

        // A hundred at once, each with one initiate.
        std::vector<int> crowd;
        for (int i = 0; i < Crowd; ++i) {
            crowd.push_back(Connect(path));
        }
        for (int i = 0; i < Crowd; ++i) {
            if (crowd[i] >= 0) {
                Send(crowd[i], "INITIATE " + std::to_string(i + 1) + " Folian Folianex\n");
            }
        }
        const std::vector<Reply> replies = Collect(crowd, "ENDINITIATE", 5000);
        for (int i = 0; i < Crowd; ++i) {
            if (replies[i].text.find("ACK " + std::to_string(i + 1) + " ") != std::string::npos) {
                ++figures.answered;
            } else if (replies[i].closed || crowd[i] < 0) {
                ++figures.refused;
            } else {
                ++figures.unanswered;
            }
            if (crowd[i] >= 0) {
                ::close(crowd[i]);
            }
        }
        // The silent client, the quietest of all, made room for the crowd.
        figures.silentLetGo = silent >= 0 && Collect({silent}, "\n", 100)[0].closed;
        for (int descriptor : {silent, garbage, endless}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
        finished = true;
    });

    // A message posted now waits at most for the pass of the event loop that follows: the longest
    // pass is the longest the window was held.
    Probe probe;
    Clock::duration longestPass{};
    while (!finished) {
        probe.Ping();
        const auto start = Clock::now();
        platform::testing::ProcessMessages();
        longestPass = std::max(longestPass, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    abusers.join();
    platform::testing::ProcessMessages();

    const auto worstMs = std::chrono::duration_cast<std::chrono::milliseconds>(longestPass).count();
    std::printf("crowd of %d: %d answered, %d refused, %d unanswered; endless line %zu bytes; "
                "%d posted messages handled, the longest pass of the event loop %lld ms\n",
                Crowd, figures.answered, figures.refused, figures.unanswered, figures.endlessBytes,
                probe.delivered, static_cast<long long>(worstMs));
    EXPECT_TRUE(figures.answeredAfterGarbage);
    EXPECT_TRUE(figures.answeredAfterEndlessLine);
    EXPECT_TRUE(figures.silentLetGo);
    // Every client of the crowd is either served or turned away at once; none is left hanging.
    EXPECT_EQ(figures.unanswered, 0);
    EXPECT_GE(figures.answered, 1);
    EXPECT_LE(figures.answered, static_cast<int>(dde::MaxConnections));
    EXPECT_EQ(figures.answered + figures.refused, Crowd);
    EXPECT_LT(worstMs, 2000);
    EXPECT_GT(probe.delivered, 0);

    // And it serves on.
    dde::Client after;
    ASSERT_TRUE(after.Connect(path));
    EXPECT_EQ(after.Initiate("Folian", "Folianex", 2000).size(), 1u);
}

// File names come from the user only: an imported file or a poked text that holds names of files
// (its own fields, as the text of a reference) makes none of them, and reads none.
TEST_F(DdeReliabilityTest, NothingInAnImportedFileOrAPokedTextNamesAFile) {
    const std::string planted = directory.File("planted.bib");
    WriteBytes(directory.File("input.txt"), "PMID- 1\nTI  - " + planted +
                                                "\nSO  - ../planted.bib\nAU  - planted.bib\n"
                                                "PMID- 2\nTI  - tempfile.bib\nSO  - " +
                                                planted + "\n");
    StartWith("refs.bib", 1);
    user.ChooseFile(directory.File("input.txt"));
    Main().GetMenu()->Choose(301);
    dde::Client client;
    ASSERT_TRUE(client.Connect());
    const auto answers = client.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(client.Poke(answers[0].server, "../planted.bib", "$a.planted.bib/t.revirir.st1/y.1990/", 2000),
              DdeAcknowledged);
    ExpectScriptUsed();

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"input.txt", "refs.bib", "revirir.st1"}));
    EXPECT_FALSE(std::filesystem::exists(directory.Path() + "/../planted.bib"));
    // Everything went into the open file, as references.
    const std::vector<ReferenceRecord> records = ReadRecords(directory.File("refs.bib"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(FieldText(records[1].Title), planted);
    EXPECT_EQ(FieldText(records[2].Title), "tempfile.bib");
    EXPECT_EQ(FieldText(records[3].Authors), "planted.bib");
    EXPECT_EQ(FieldText(records[3].Title), "revirir.st1");
}
