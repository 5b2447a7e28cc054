#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/ForwardingListBox.h"
#include "dialogs/PatternDialog.h"
#include "projects/ProjectFile.h"
#include "store/ReferenceStore.h"

// The window of the open project, from the template "PROJECT" with the menu "PROJECTMENU": one
// line per reference in list box 101, rebuilt from the file on every refresh broadcast. Its
// "Project Options" move references within the project and paste in the record clipboard; a right
// click on the list opens the same commands as a pop-up. However the window goes, the project
// ends with it.
class ProjectWindow : public PatternDialog {
public:
    // WM_USER+99, also the main window's button-hover message.
    static constexpr unsigned RefreshMessage = platform::WM_USER + 99;
    static constexpr int ListId = 101;

    // `destroyed` runs once the window is being destroyed, whatever destroys it.
    ProjectWindow(platform::Window& owner, ProjectFile& project, ReferenceStore& store,
                  std::function<void()> destroyed);
    ~ProjectWindow() override;

    // The refresh message to every top-level window, after each change to the project file.
    static void BroadcastRefresh();
    // A project holds as many records as a reference file; a paste or append beyond that is refused.
    static void ReportProjectFull(platform::Window* owner);

    void RefreshProjectList();
    platform::ListBox& List() const { return list->Control(); }

protected:
    void SetupWindow() override;

private:
    // The selected line's index, or nothing after the default beep.
    std::optional<std::int32_t> SelectedIndex();
    // "File is read-only" for a change to a project opened for reading only: true when refused.
    bool RefuseReadOnly();
    void CopyReference();
    void CutReference();
    void PasteReference();
    void PasteAtEnd();
    void ShowReference();
    void OpenPopupMenu(const platform::Message& message);
    // It opens where it covers none of the program's windows on show, the main window above all,
    // and inside the screen.
    void PlaceClearOfShownWindows();

    ProjectFile& project;
    ReferenceStore& store;
    std::function<void()> destroyed;
    std::unique_ptr<ForwardingListBox> list;
};
