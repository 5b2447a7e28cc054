#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/ForwardingListBox.h"
#include "dialogs/PatternDialog.h"

class MainWindow;

// The list window "FOLVIEW": references one per line, sorted, next to the main window. Clicking a
// line shows its reference; selected lines are the tagged ones, which Export Reference(s) and Export
// To File... format together. This class is the FolianView window over the whole file; the
// search-results windows derive from it.
class ListViewWindow : public PatternDialog {
public:
    static constexpr int ListId = 202;
    static constexpr std::size_t MaxTagged = 1000;
    static constexpr std::size_t ExportBufferSize = 16384;
    // Lines of up to 255 characters can be scrolled into view.
    static constexpr int HorizontalExtent = 1000;

    explicit ListViewWindow(MainWindow& main);

    // Builds the window from its template, fills it and shows it.
    void Open();
    // The FolianView set-up again on the open window: topmost, the list filled afresh, the caption.
    void Refill();

    bool IsFolianView() const { return folianView; }
    platform::ListBox& List() const;

    // As counted at the start of the last tagged export.
    std::int16_t TaggedCount = 0;
    std::array<std::int16_t, MaxTagged> TaggedItems{};

protected:
    ListViewWindow(MainWindow& main, bool folianView);
    void SetupWindow() override;
    // The variant's own filling of the list, caption and placing.
    virtual void SetUpList();

    MainWindow& main;

private:
    void BuildCommands();
    void ShowCurrentLine();
    void DoubleClicked();
    void OpenPopupMenu(platform::LParam point);
    void ToggleStayOnTop();
    void Close();
    std::int16_t CountTagged();
    // Print Selected Items...: the tagged references, through the print dialog.
    void PrintSelected();
    void CollectTagged();
    // Command 101; true when the clipboard received the tagged references.
    bool ExportReferences();
    void ExportToFile();

    bool folianView;
    std::unique_ptr<ForwardingListBox> list;
    // Exist only while a tagged export runs.
    std::unique_ptr<std::string> PlainExport, RtfExport;
    bool KeepExportBuffers = false;
};
