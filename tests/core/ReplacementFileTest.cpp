#include "store/ReplacementFile.h"
#include "store/FileFaults.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two ways a whole file is written: through ReplacementFile, and by a writer that opens the
// new file beside the target by name.
struct Writer {
    const char* name;
    std::function<void(const std::string& target, const std::string& text)> write;
};

const Writer writers[] = {
    {"ReplacementFile",
     [](const std::string& target, const std::string& text) {
         ReplacementFile file(target);
         file.Write(text);
         file.Commit();
     }},
    {"writer by name",
     [](const std::string& target, const std::string& text) {
         ReplacementFile file(target, {.byName = true});
         WriteBytes(file.ScratchName(), text);
         file.Commit();
     }},
};

// An access ACL as the system keeps it in system.posix_acl_access: the owner rw, user nobody rw,
// the group r, the mask rw, others nothing.
std::string AclGivingNobodyWrite() {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    put(2, 4); // version
    const std::uint32_t anyone = 0xffffffff;
    const std::uint32_t entries[][3] = {
        {0x01, 6, anyone}, {0x02, 6, 65534}, {0x04, 4, anyone}, {0x10, 6, anyone}, {0x20, 0, anyone}};
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return bytes;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

struct stat StatOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

bool MakesUnnamedFiles(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

// Runs body in a child process and returns its exit status, or -1 when it was killed.
int InChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 99; // the child never returns into the test program
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ReplacementFileTest : public testing::Test {
protected:
    void TearDown() override { FileFaults::Clear(); }

    ScratchDirectory scratch;
    std::string target = scratch.File("out.ris");
};

TEST_F(ReplacementFileTest, TheNewFileKeepsTheOldOnesModeAttributesAndAcl) {
    WriteBytes(target, "probe");
    if (::setxattr(target.c_str(), "user.x", "1", 1, 0) != 0) {
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    }
    const std::string acl = AclGivingNobodyWrite();
    const bool takesAcls =
        ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        WriteBytes(target, "old\n");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_EQ(::setxattr(target.c_str(), "user.x", "kept", 4, 0), 0);
        if (takesAcls) {
            ASSERT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        }
        const mode_t mode = StatOf(target).st_mode & 07777; // 0660 with the ACL's mask, else 0640
        writer.write(target, "new\n");
        EXPECT_EQ(ReadBytes(target), "new\n");
        EXPECT_EQ(StatOf(target).st_mode & 07777, mode);
        EXPECT_EQ(Attribute(target, "user.x"), "kept");
        if (takesAcls) {
            EXPECT_EQ(Attribute(target, "system.posix_acl_access"), acl);
        }
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{"out.ris"});
    }
}

TEST_F(ReplacementFileTest, RootReplacingAUsersFileLeavesItTheUsers) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        WriteBytes(target, "old\n");
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        writer.write(target, "new\n");
        EXPECT_EQ(StatOf(target).st_uid, 65534u);
        EXPECT_EQ(StatOf(target).st_gid, 65534u);
    }
}

// Renaming over one name would leave the other names with the old content.
TEST_F(ReplacementFileTest, AFileWithSeveralNamesIsWrittenInPlace) {
    const std::string other = scratch.File("other-name.ris");
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        std::filesystem::remove(other);
        WriteBytes(target, "old content, longer than the new\n");
        ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
        const ino_t inode = StatOf(target).st_ino;
        writer.write(target, "new\n");
        EXPECT_EQ(ReadBytes(target), "new\n");
        EXPECT_EQ(ReadBytes(other), "new\n");
        EXPECT_EQ(StatOf(target).st_ino, inode);
        EXPECT_EQ(StatOf(target).st_nlink, 2u);
        EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"other-name.ris", "out.ris"}));
    }
}

// The old content is overwritten part way: the whole new file stays beside it, and the message
// says where.
TEST_F(ReplacementFileTest, AFailureWritingInPlaceKeepsAWholeCopyBeside) {
    WriteBytes(target, "old content\n");
    ASSERT_EQ(::link(target.c_str(), scratch.File("other-name.ris").c_str()), 0);
    FileFaults::ShortWrite(2, 3, ENOSPC); // the first write is the new file's, the second the copy's
    try {
        ReplacementFile file(target);
        file.Write("new content\n");
        file.Commit();
        ADD_FAILURE() << "no failure";
    } catch (const FileError& error) {
        const std::string prefix =
            "Write failed on " + target + ": No space left on device; the whole new file is kept as ";
        const std::string message = error.what();
        ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
        const std::string copy = message.substr(prefix.size());
        EXPECT_EQ(ReadBytes(copy), "new content\n");
        EXPECT_EQ(std::filesystem::path(copy).parent_path(), scratch.Path());
        EXPECT_EQ(std::filesystem::path(copy).filename().string().rfind(".out.ris.new-", 0), 0u) << copy;
    }
}

// The names of this process's open streams are written through the stream, as "-" is: a stream
// the shell opened with >> goes on appending, and the file it writes is never renamed over.
TEST_F(ReplacementFileTest, AnOpenStreamsNameIsWrittenThroughTheStream) {
    const std::string log = scratch.File("log.txt");
    WriteBytes(log, "earlier\n");
    const int stream = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(stream, 0);
    const std::string number = std::to_string(stream);
    ASSERT_EQ(::symlink(("/dev/fd/" + number).c_str(), scratch.File("link").c_str()), 0);
    const ino_t inode = StatOf(log).st_ino;
    std::string expected = "earlier\n";
    for (const std::string& name : {"/dev/fd/" + number, "/proc/self/fd/" + number,
                                    "/proc/self/fd/../fd/" + number, scratch.File("link")}) {
        SCOPED_TRACE(name);
        ReplacementFile file(name);
        file.Write(name + "\n");
        file.Commit();
        expected += name + "\n";
        EXPECT_EQ(ReadBytes(log), expected);
        EXPECT_EQ(StatOf(log).st_ino, inode);
        EXPECT_THROW(ReplacementFile(name, {.byName = true}), FileError);
    }
    ::close(stream);
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"link", "log.txt"}));
}

// Nothing can be renamed over a pipe or a device without putting a plain file in its place (root
// could do that to /dev/null): it is written where it is.
TEST_F(ReplacementFileTest, ATargetThatIsNoRegularFileIsWrittenWhereItIs) {
    const std::string pipe = scratch.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        // Open for reading first, so that the writer's open does not wait for a reader.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        writer.write(pipe, "through the pipe\n");
        char buffer[64] = {};
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
                  "through the pipe\n");
        EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{"pipe"});
    }
}

TEST_F(ReplacementFileTest, AKilledWriterLeavesNothingBesideItsTarget) {
    if (!MakesUnnamedFiles(scratch.Path())) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    WriteBytes(target, "old\n");
    const int status = InChild([this] {
        FileFaults::Kill(FileOperation::Write, 2, 4);
        ReplacementFile file(target);
        file.Write("first\n");
        file.Write("second\n");
        file.Commit();
        return 0;
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ReadBytes(target), "old\n");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"out.ris"});
}

// Where no unnamed file can be made, a killed writer leaves its named file; the next replacement
// of the same target removes it once nobody has written it for a while, and leaves alone the
// young ones (a writer may be busy with them) and those of other files.
TEST_F(ReplacementFileTest, TheNextWriteClearsOldLeftoversOfKilledWriters) {
    WriteBytes(target, "old\n");
    const int status = InChild([this] {
        FileFaults::Fail(FileOperation::Create, 1, EOPNOTSUPP);
        FileFaults::Kill(FileOperation::Write, 1, 2);
        ReplacementFile file(target);
        file.Write("first\n");
        return 0;
    });
    ASSERT_EQ(status, -1);
    std::vector<std::string> left = scratch.Names();
    ASSERT_EQ(left.size(), 2u);
    const std::string killed = scratch.File(left[0]);
    EXPECT_EQ(left[0].rfind(".out.ris.new-", 0), 0u) << left[0];
    EXPECT_EQ(ReadBytes(killed), "fi");

    const std::string young = scratch.File(".out.ris.new-Young1");
    const std::string otherFiles = scratch.File(".other.ris.new-Old123");
    const std::string notOurs = scratch.File(".out.ris.new-longer-name");
    for (const std::string& name : {young, otherFiles, notOurs}) {
        WriteBytes(name, "x");
    }
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : {killed, otherFiles, notOurs}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), anHourAgo, 0), 0);
    }
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        writer.write(target, "new\n");
        EXPECT_EQ(ReadBytes(target), "new\n");
        EXPECT_EQ(scratch.Names(), (std::vector<std::string>{".other.ris.new-Old123", ".out.ris.new-Young1",
                                                             ".out.ris.new-longer-name", "out.ris"}));
    }
}

// The user may write the file but not the folder, where the new file would be made: the message
// names the folder as the cause.
TEST_F(ReplacementFileTest, AFolderThatCannotBeWrittenIsNamedAsTheCause) {
    const std::string folder = scratch.File("nd");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/out.ris";
    WriteBytes(file, "old\n");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int status = InChild([&] {
            ::close(pipeEnds[0]);
            if (::geteuid() == 0) {
                // Root without the power to override permissions meets them as their owner does.
                __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
                __user_cap_data_struct data[2] = {};
                if (::syscall(SYS_capget, &header, data) != 0) {
                    return 77;
                }
                data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                if (::syscall(SYS_capset, &header, data) != 0) {
                    return 77;
                }
            }
            std::string message = "no failure";
            try {
                writer.write(file, "new\n");
            } catch (const FileError& error) {
                message = error.what();
            }
            return ::write(pipeEnds[1], message.data(), message.size()) >= 0 ? 0 : 1;
        });
        ::close(pipeEnds[1]);
        std::string message;
        char buffer[512];
        for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            message.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(pipeEnds[0]);
        if (status == 77) {
            GTEST_SKIP() << "root here cannot give up overriding permissions";
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(message, "Create failed on " + file + ": Permission denied: the folder " + folder +
                               " cannot be written, and the file is replaced by a new one written beside it");
        EXPECT_EQ(ReadBytes(file), "old\n");
    }
}

} // namespace
