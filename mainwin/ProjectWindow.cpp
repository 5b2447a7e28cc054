#include "mainwin/ProjectWindow.h"

#include <string>
#include <utility>
#include <vector>

#include "dialogs/FileRefusals.h"
#include "dialogs/WindowPlacement.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"
#include "projects/ProjectListLine.h"
#include "session/Session.h"
#include "store/FileCaption.h"

using namespace platform;

namespace {

enum : int {
    CopyReferenceCommand = 101,
    CutReferenceCommand = 102,
    PasteReferenceCommand = 103,
    CloseProjectCommand = 104,
    PasteAtEndCommand = 105,
};

} // namespace

ProjectWindow::ProjectWindow(Window& owner, Session& session, std::function<void()> destroyed)
    : PatternDialog(&owner, "PROJECT"), session(session), project(session.Project()),
      destroyed(std::move(destroyed)) {
    OnCommand(CopyReferenceCommand, [this] { CopyReference(); });
    OnCommand(CutReferenceCommand, [this] { CutReference(); });
    OnCommand(PasteReferenceCommand, [this] { PasteReference(); });
    OnCommand(PasteAtEndCommand, [this] { PasteAtEnd(); });
    OnCommand(CloseProjectCommand, [this] { CloseWindow(); });
    OnControl(ListId, [this](int notification) {
        if (notification == LBN_DBLCLK) {
            ShowReference();
        }
    });
    OnMessage(WM_RBUTTONDOWN, [this](const Message& message) {
        OpenPopupMenu(message);
        return LResult(0);
    });
    OnMessage(WM_DESTROY, [this](const Message&) {
        list.reset();
        if (auto done = std::exchange(this->destroyed, nullptr)) {
            done();
        }
        return LResult(0);
    });
    session.Subscribe(*this);
}

// The handlers above use this object, so the window goes while it is still whole.
ProjectWindow::~ProjectWindow() {
    session.Unsubscribe(*this);
    Destroy();
}

void ProjectWindow::SessionChanged(const SessionChange& change) {
    if (change.kind == SessionChange::Kind::ProjectChanged) {
        RefreshProjectList();
    }
}

void ProjectWindow::SetupWindow() {
    PatternDialog::SetupWindow();
    list = std::make_unique<ForwardingListBox>(*this, ListId);
    RefreshProjectList();
    PlaceClearOfShownWindows();
}

void ProjectWindow::PlaceClearOfShownWindows() {
    // Not shown yet, the window has no title bar: room is kept for one.
    constexpr int TitleBarRoom = 32;
    const auto box = [](const Rect& r) { return ScreenBox{r.left, r.top, r.right, r.bottom}; };
    std::vector<ScreenBox> keepClear;
    Window* main = Parent();
    if (main && main->IsVisible()) {
        keepClear.push_back(box(main->ScreenRect()));
    }
    for (Window* shown : ShownWindows()) {
        if (shown != this && shown != main) {
            keepClear.push_back(box(shown->ScreenRect()));
        }
    }
    ScreenBox own = box(ScreenRect());
    own.bottom += TitleBarRoom;
    const ScreenBox place = PlaceClearOf(own, keepClear, box(WorkArea()));
    MoveTo(place.left, place.top);
}

void ProjectWindow::RefreshProjectList() {
    if (!list) {
        return;
    }
    // Save Project moves the work to another file: the caption names the one being written.
    if (project.IsOpen()) {
        SetCaptionUtf8(FileCaption("Project : ", project.Path()));
    }
    // The file's size is read afresh for every count, so the list follows appends made anywhere.
    std::vector<std::pair<std::string, std::uint32_t>> items;
    if (project.IsOpen()) {
        std::uint32_t index = 0;
        for (std::string& line : project.ListLines()) {
            items.emplace_back(std::move(line), index++);
        }
    }
    List().ResetContent();
    List().SetItems(items);
}

std::optional<std::int32_t> ProjectWindow::SelectedIndex() {
    const int selected = List().CurrentSelection();
    // A line left over from a file that has since shrunk counts as no selection.
    if (selected < 0 || selected >= project.Count()) {
        MessageBeep();
        return std::nullopt;
    }
    return selected;
}

void ProjectWindow::CopyReference() {
    if (const auto index = SelectedIndex()) {
        session.CopyFromProject(*index);
    }
}

bool ProjectWindow::Refused(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::ReadOnly:
        ReportReadOnlyFile(this);
        return true;
    case Outcome::Kind::Full:
        ReportProjectFull(this);
        return true;
    default:
        return false;
    }
}

// A change to a project opened for reading only is refused before a line is looked at.
void ProjectWindow::CutReference() {
    if (project.IsReadOnly()) {
        Refused(Outcome(Outcome::Kind::ReadOnly));
    } else if (const auto index = SelectedIndex()) {
        Refused(session.CutFromProject(*index));
    }
}

void ProjectWindow::PasteReference() {
    if (project.IsReadOnly()) {
        Refused(Outcome(Outcome::Kind::ReadOnly));
    } else if (const auto index = SelectedIndex()) {
        Refused(session.PasteIntoProject(*index));
    }
}

void ProjectWindow::PasteAtEnd() {
    Refused(session.PasteAtEndOfProject());
}

void ProjectWindow::ShowReference() {
    if (const auto index = SelectedIndex()) {
        MessageBox(this, ProjectReferenceText(project.Read(*index)), "Reference", MB_OK);
    }
}

void ProjectWindow::OpenPopupMenu(const Message& message) {
    // The point is in the list's client area; the menu opens where the button went down.
    const Rect place = List().ScreenRect();
    const int x = static_cast<std::int16_t>(message.lParam & 0xFFFF);
    const int y = static_cast<std::int16_t>((message.lParam >> 16) & 0xFFFF);
    TrackPopupMenu(*this, "PROJECTMENU", 0, place.left + x, place.top + y);
}
