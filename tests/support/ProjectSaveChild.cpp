// The child of concurrent_project_saves.sh: the program started in FOLIAN_WORK_DIR opens the
// project FOLIAN_PROJECT, makes the file FOLIAN_READY, waits for FOLIAN_GO to appear and then saves
// the project as FOLIAN_TARGET with Save Project, the scripted user choosing the name. Two of them
// told at once are two windows saving at the same moment.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "window/RecordWindowTest.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class ProjectSaveChild : public RecordWindowTest {};

TEST_F(ProjectSaveChild, SavesTheProjectWhenTold) {
    const std::string work = Variable("FOLIAN_WORK_DIR");
    const std::string project = Variable("FOLIAN_PROJECT");
    const std::string target = Variable("FOLIAN_TARGET");
    const std::string ready = Variable("FOLIAN_READY");
    const std::string go = Variable("FOLIAN_GO");
    ASSERT_FALSE(work.empty() || project.empty() || target.empty() || ready.empty() || go.empty());
    // Both programs work in one directory, as two windows of one user's --home do.
    std::filesystem::current_path(work);
    Start();
    user.ChooseFile(project);
    Choose(702);
    ASSERT_TRUE(Main().GetSession().ProjectOpen());

    std::ofstream(ready).close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(go)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never told to save";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    user.ChooseFile(target);
    Choose(703);
    ExpectScriptUsed();
    EXPECT_EQ(Main().GetSession().Project().Path(), target);
}

} // namespace
