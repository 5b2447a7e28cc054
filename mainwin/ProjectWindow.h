#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/ForwardingListBox.h"
#include "dialogs/PatternDialog.h"
#include "session/SessionChange.h"

class ProjectFile;
class Session;
struct Outcome;

// The window of the open project, from the template "PROJECT" with the menu "PROJECTMENU": one
// line per reference in list box 101, rebuilt from the file whenever the session announces a change
// to the project. Its "Project Options" move references within the project and paste in the record
// clipboard; a right click on the list opens the same commands as a pop-up. However the window
// goes, the project ends with it.
class ProjectWindow : public PatternDialog, public SessionObserver {
public:
    static constexpr int ListId = 101;

    // `destroyed` runs once the window is being destroyed, whatever destroys it.
    ProjectWindow(platform::Window& owner, Session& session, std::function<void()> destroyed);
    ~ProjectWindow() override;

    void SessionChanged(const SessionChange& change) override;

    void RefreshProjectList();
    platform::ListBox& List() const { return list->Control(); }

protected:
    void SetupWindow() override;

private:
    // The selected line's index, or nothing after the default beep.
    std::optional<std::int32_t> SelectedIndex();
    // "File is read-only" for a change to a project opened for reading only, "The project is full"
    // for one it has no room for: true when refused.
    bool Refused(const Outcome& outcome);
    void CopyReference();
    void CutReference();
    void PasteReference();
    void PasteAtEnd();
    void ShowReference();
    void OpenPopupMenu(const platform::Message& message);
    // It opens where it covers none of the program's windows on show, the main window above all,
    // and inside the screen.
    void PlaceClearOfShownWindows();

    Session& session;
    const ProjectFile& project;
    std::function<void()> destroyed;
    std::unique_ptr<ForwardingListBox> list;
};
