#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/StatusPopup.h"
#include "mainwin/FolianApplication.h"
#include "mainwin/ProjectCommands.h"
#include "platform/testing/ScriptedUser.h"
#include "platform/testing/TestApplication.h"

// Starts the program as a user would, with a scripted user answering the About box, and
// ends it when the test ends.
class MainWindowTest : public ::testing::Test {
protected:
    platform::testing::ScriptedUser user;
    // Otherwise an empty style file is made if there is none.
    bool startWithoutStyleFile = false;
    // Runs while the start-up's About box is up, before the user closes it.
    std::function<void()> whileAboutShown;

    MainWindow& Start(std::vector<std::string> parameters = {}) {
        user.HandleDialog("ABOUT", [this](platform::Dialog& about) {
            if (whileAboutShown) {
                whileAboutShown();
            }
            about.PressButton(platform::IDOK);
        });
        // Without a style file in the working directory the start-up says so after the About box.
        if (startWithoutStyleFile) {
            std::remove("revirir.st1");
            user.AnswerMessageBox("StyleFile Not Found, creating one", "Wait a sec", platform::IDOK);
        } else if (std::FILE* styles = std::fopen("revirir.st1", "ab")) {
            std::fclose(styles);
        }
        commandLine = {"folian"};
        commandLine.insert(commandLine.end(), parameters.begin(), parameters.end());
        argv.clear();
        for (std::string& argument : commandLine) {
            argv.push_back(argument.data());
        }
        argc = static_cast<int>(argv.size());
        application = std::make_unique<FolianApplication>(argc, argv.data());
        return application->StartMainWindow();
    }

    MainWindow& Main() { return *application->Main(); }
    const DdeServer& Dde() const { return application->Dde(); }
    ProjectWindow* OpenProjectWindow() const {
        return application->Commands().Projects().OpenProjectWindow();
    }
    // The list windows beside the main window: FolianView, and the search-results windows still open.
    ListViewWindow& FolianView() { return application->Lists().FolianView(); }
    std::vector<ListViewWindow*> SearchResultsWindows() {
        return application->Lists().SearchResultsWindows();
    }

    void TearDown() override {
        CloseStatusPopup(); // tests share one process when run from the test program directly
        application.reset();
        platform::testing::ProcessMessages();
    }

    std::unique_ptr<FolianApplication> application;

private:
    std::vector<std::string> commandLine;
    std::vector<char*> argv;
    int argc = 0;
};
