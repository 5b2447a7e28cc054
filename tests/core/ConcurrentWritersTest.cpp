// Several processes writing one reference or style file at once, as folian-cli, a second session and
// the window's clients do: every record any of them appends must land, none over another.

#include "store/FileLock.h"
#include "store/ReferenceFile.h"
#include "styles/StyleFile.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs each writer in a forked child; all start together once every child exists. True when every
// child ended with status 0.
bool RunTogether(int writers, const std::function<void(int)>& write) {
    int gate[2];
    if (::pipe(gate) != 0)
        return false;
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            char go;
            const bool started = ::read(gate[0], &go, 1) == 0; // the parent closes the gate
            int status = started ? 0 : 3;
            try {
                if (started)
                    write(writer);
            } catch (...) {
                status = 2;
            }
            ::_exit(status);
        }
        if (child > 0)
            children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool allDone = static_cast<int>(children.size()) == writers;
    for (const pid_t child : children) {
        int status = 0;
        allDone =
            ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

ReferenceRecord Numbered(int writer, int n) {
    return MakeRecord({{"Authors", "writer " + std::to_string(writer)}, {"Title", std::to_string(n)}});
}

std::multiset<std::string> Keys(const std::string& path) {
    std::multiset<std::string> keys;
    for (const ReferenceRecord& record : ReadRecords(path))
        keys.insert(std::string(FieldText(record.Authors)) + "/" + std::string(FieldText(record.Title)));
    return keys;
}

std::multiset<std::string> Expected(int writers, int perWriter) {
    std::multiset<std::string> keys;
    for (int writer = 0; writer < writers; ++writer)
        for (int n = 0; n < perWriter; ++n)
            keys.insert("writer " + std::to_string(writer) + "/" + std::to_string(n));
    return keys;
}

class ConcurrentWritersTest : public testing::Test {
protected:
    ScratchDirectory scratch;
    std::string path = scratch.File("refs.bib");
};

// As an import writes: positioned at the end once, then batch after batch. Each batch must go at
// the end as it is when written, not where the end was when the import began.
TEST_F(ConcurrentWritersTest, ImportsIntoOneFileKeepEveryRecord) {
    WriteBib(path, {{{"Authors", "before"}, {"Title", "0"}}});
    constexpr int Writers = 4, Batches = 30, BatchSize = 8;
    ASSERT_TRUE(RunTogether(Writers, [&](int writer) {
        ReferenceFile file;
        if (!file.OpenExisting(path))
            throw 1;
        file.SeekEnd();
        for (int batch = 0; batch < Batches; ++batch) {
            std::vector<ReferenceRecord> records;
            for (int i = 0; i < BatchSize; ++i)
                records.push_back(Numbered(writer, batch * BatchSize + i));
            file.WriteRecords(records);
        }
    }));
    std::multiset<std::string> expected = Expected(Writers, Batches * BatchSize);
    expected.insert("before/0");
    EXPECT_EQ(Keys(path), expected);
    EXPECT_EQ(ReadBytes(path).size() % ReferenceRecordSize, 0u);
}

// The window's Save Item and a poked reference append one record at a time, each reporting the
// index it was given; two writers never get the same one.
TEST_F(ConcurrentWritersTest, SingleAppendsLandWhereTheySay) {
    WriteBib(path, {});
    constexpr int Writers = 6, PerWriter = 40;
    const std::string indices = scratch.File("indices");
    ASSERT_TRUE(RunTogether(Writers, [&](int writer) {
        ReferenceFile file;
        if (!file.OpenExisting(path))
            throw 1;
        std::string said;
        for (int n = 0; n < PerWriter; ++n)
            said += std::to_string(file.Append(Numbered(writer, n))) + " " + std::to_string(writer) + " " +
                    std::to_string(n) + "\n";
        WriteBytes(indices + std::to_string(writer), said);
    }));
    EXPECT_EQ(Keys(path), Expected(Writers, PerWriter));
    const std::vector<ReferenceRecord> records = ReadRecords(path);
    for (int writer = 0; writer < Writers; ++writer) {
        const std::string said = ReadBytes(indices + std::to_string(writer));
        std::size_t at = 0;
        while (at < said.size()) {
            const std::size_t end = said.find('\n', at);
            int index = 0, from = 0, n = 0;
            ASSERT_EQ(std::sscanf(said.substr(at, end - at).c_str(), "%d %d %d", &index, &from, &n), 3);
            ASSERT_LT(index, static_cast<int>(records.size()));
            EXPECT_EQ(FieldText(records[index].Title), std::to_string(n)) << "index " << index;
            at = end + 1;
        }
    }
}

// Twenty style-adds at once, into a style file that some of them find missing and create.
TEST_F(ConcurrentWritersTest, StylesAddedAtOnceAllLand) {
    const std::string styles = scratch.File("revirir.st1");
    constexpr int Writers = 20, PerWriter = 5;
    ASSERT_TRUE(RunTogether(Writers, [&](int writer) {
        StyleFile file;
        if (!file.OpenExisting(styles))
            file.OpenOrCreate(styles);
        for (int n = 0; n < PerWriter; ++n) {
            StyleRecord style;
            StoreField(style.StyleName, "style " + std::to_string(writer) + "/" + std::to_string(n));
            file.Append(style);
        }
    }));
    StyleFile file;
    ASSERT_TRUE(file.OpenExisting(styles));
    ASSERT_EQ(file.Count(), Writers * PerWriter);
    std::set<std::string> names;
    for (std::int32_t i = 0; i < file.Count(); ++i)
        names.insert(std::string(FieldText(file.Read(i).StyleName)));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Writers * PerWriter));
}

// Two imports that both find the target missing: the second must not empty what the first wrote.
TEST_F(ConcurrentWritersTest, ImportsThatBothCreateTheTargetKeepEveryRecord) {
    constexpr int Writers = 8, PerWriter = 25;
    ASSERT_TRUE(RunTogether(Writers, [&](int writer) {
        ReferenceFile file;
        file.OpenOrCreate(path);
        file.SeekEnd();
        for (int n = 0; n < PerWriter; ++n)
            file.WriteRecords(std::vector<ReferenceRecord>{Numbered(writer, n)});
    }));
    EXPECT_EQ(Keys(path), Expected(Writers, PerWriter));
}

// Another writer holds the lock; this one waits for it and then writes after it, not before.
TEST_F(ConcurrentWritersTest, AWriterWaitsForTheLock) {
    WriteBib(path, {});
    std::promise<void> holding;
    std::thread holder([&] {
        ReferenceFile other;
        ASSERT_TRUE(other.OpenExisting(path));
        const FileLock lock = other.LockForWriting();
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.Append(Numbered(1, 0));
    });
    holding.get_future().wait();
    ReferenceFile file;
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Append(Numbered(2, 0)), 1);
    holder.join();
    ASSERT_EQ(ReadRecords(path).size(), 2u);
    EXPECT_EQ(FieldText(ReadRecords(path)[0].Authors), "writer 1");
}

class LockTimeoutTest : public ConcurrentWritersTest {
protected:
    void SetUp() override {
        FileLock::SetWaitLimit(std::chrono::milliseconds(100));
        WriteBib(path, {{{"Authors", "kept"}}});
        ASSERT_TRUE(holder.OpenExisting(path));
    }
    void TearDown() override { FileLock::SetWaitLimit(std::chrono::milliseconds(5000)); }

    template <typename Action> void ExpectRefused(Action action, FileOperation operation) {
        const std::string before = ReadBytes(path);
        try {
            action();
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Operation(), operation);
            EXPECT_EQ(std::string(error.what()),
                      std::string(FileOperationName(operation)) + " failed on " + path +
                          ": another program kept the file locked for 100 ms, so nothing was written");
        }
        EXPECT_EQ(ReadBytes(path), before);
    }

    ReferenceFile holder;
};

TEST_F(LockTimeoutTest, AWriterThatCannotGetTheLockWritesNothing) {
    {
        const FileLock lock = holder.LockForWriting();
        ReferenceFile file;
        ASSERT_TRUE(file.OpenExisting(path));
        ExpectRefused([&] { file.Append(Numbered(0, 0)); }, FileOperation::Write);
        ExpectRefused([&] { file.ReplaceRecord(0, Numbered(0, 0)); }, FileOperation::Write);
        ExpectRefused([&] { file.WriteRecords(std::vector<ReferenceRecord>(3, Numbered(0, 0))); },
                      FileOperation::Write);
        file.Seek(0);
        ExpectRefused([&] { file.Truncate(); }, FileOperation::Truncate);
        ExpectRefused([&] { ReferenceFile().Create(path); }, FileOperation::Create);
        StyleFile styles;
        ASSERT_TRUE(styles.OpenExisting(path));
        ExpectRefused([&] { styles.Append(StyleRecord{}); }, FileOperation::Write);
    }
    // Once the holder lets go, the same writer goes through.
    ReferenceFile file;
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Append(Numbered(0, 0)), 1);
}

} // namespace
