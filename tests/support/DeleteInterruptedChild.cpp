// The child of DeleteReliabilityTest: starts the program on FOLIAN_DELETE_FILE, shows record
// FOLIAN_DELETE_INDEX and deletes it, with the process killed at the file operation that
// FOLIAN_KILL_OPERATION ("write" or "truncate"), FOLIAN_KILL_AT (the nth call, from 1) and, for a
// torn write, FOLIAN_KILL_BYTES name. Reaching the end alive is a failure of its own.

#include <cstdlib>
#include <optional>
#include <string>

#include "store/FileFaults.h"
#include "window/RecordWindowTest.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class DeleteInterruptedChild : public RecordWindowTest {};

TEST_F(DeleteInterruptedChild, DeletesUntilKilled) {
    const std::string path = Variable("FOLIAN_DELETE_FILE");
    ASSERT_FALSE(path.empty());
    const int index = std::atoi(Variable("FOLIAN_DELETE_INDEX").c_str());
    const FileOperation operation =
        Variable("FOLIAN_KILL_OPERATION") == "truncate" ? FileOperation::Truncate : FileOperation::Write;
    const int nth = std::atoi(Variable("FOLIAN_KILL_AT").c_str());
    const std::string bytes = Variable("FOLIAN_KILL_BYTES");

    Start({path});
    Main().ShowRecord(index);
    ASSERT_EQ(Main().Store().CurrentIndex, index);
    user.AnswerMessageBox("Are You Sure?", "Delete Record", platform::IDYES);
    FileFaults::Kill(operation, nth,
                     bytes.empty() ? std::nullopt : std::optional<std::size_t>(std::stoul(bytes)));
    Choose(207);
    ADD_FAILURE() << "the delete ended without reaching the operation to be killed at";
}

} // namespace
