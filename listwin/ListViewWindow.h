#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ForwardingListBox.h"
#include "dialogs/PatternDialog.h"
#include "session/SessionChange.h"

class Session;
class SessionHost;
struct ReferenceRecord;
struct TaggedExport;
enum class ProjectAppends;

// The list window "FOLVIEW": references one per line, sorted, next to the main window. Clicking a
// line shows its reference; selected lines are the tagged ones, which Export Reference(s) and Export
// To File... format together. This class is the FolianView window over the whole file; the
// search-results windows derive from it. While the window is open its lines follow every change
// the session announces.
class ListViewWindow : public PatternDialog, public SessionObserver {
public:
    static constexpr int ListId = 202;
    static constexpr std::size_t MaxTagged = 1000;
    // Lines of up to 255 characters can be scrolled into view.
    static constexpr int HorizontalExtent = 1000;

    // owner: the main window, which host speaks for.
    ListViewWindow(platform::Window* owner, Session& session, SessionHost& host);
    ~ListViewWindow() override;

    // Builds the window from its template, fills it and shows it.
    void Open();
    // FolianView lists the whole file: a stored record's line shows it as stored, an added one gains
    // a line, a deleted record or a file replaced fills the window afresh, records appended fill the
    // list afresh, and the window closes with the file.
    void SessionChanged(const SessionChange& change) override;

    bool IsFolianView() const { return folianView; }
    platform::ListBox& List() const;

    // As counted at the start of the last tagged export.
    std::int16_t TaggedCount = 0;
    std::array<std::int16_t, MaxTagged> TaggedItems{};

protected:
    ListViewWindow(platform::Window* owner, Session& session, SessionHost& host, bool folianView);
    void SetupWindow() override;
    // The variant's own filling of the list, caption and placing.
    virtual void SetUpList();
    // True when the lines stand where they were put rather than in the sorted order.
    virtual bool LinesKeepTheirPlaces() const { return false; }
    // The text of list line `line` for the reference at `index`, stored as `record`.
    virtual std::string LineText(int line, std::uint32_t index, const ReferenceRecord& record) const;
    // `record` was stored at `index`, as a new record at the end of the file when `added`: the lines
    // of that reference show it as stored, in their sorted place, tagged as before, and FolianView,
    // which lists the whole file, gains a line for an added one.
    void RecordSaved(std::int32_t index, const ReferenceRecord& record, bool added);

    Session& session;
    SessionHost& host;

private:
    void BuildCommands();
    // The FolianView set-up again on the open window: topmost, the list filled afresh, the caption.
    void Refill();
    // Only the list filled afresh (and the caption), scrolled as it was: the window stays as the user
    // left it.
    void RefillLines();
    // The lines of every reference of the open file, and the main window's caption.
    void FillLines();
    void ShowCurrentLine();
    void DoubleClicked();
    void OpenPopupMenu(platform::LParam point);
    void ToggleStayOnTop();
    void Close();
    std::int16_t CountTagged();
    // Print Selected Items...: the tagged references, through the print dialog.
    void PrintSelected();
    void CollectTagged();
    // Command 101: the tagged references on the clipboard.
    void ExportReferences();
    // Command 102: the tagged references as a file.
    void ExportToFile();
    // Asks and formats the tagged references; nothing when the user said no or they are too many.
    std::optional<TaggedExport> ExportTagged(ProjectAppends appends);

    // The tagged references' record numbers, as collected.
    std::vector<std::int32_t> TaggedReferences();

    bool folianView;
    std::unique_ptr<ForwardingListBox> list;
};
