#pragma once

#include <cstdint>

#include "dialogs/PatternDialog.h"
#include "styles/StyleFile.h"
#include "styles/StyleRecord.h"

// "Style Editor" (template STYLEEDIT): a new style (NewStyleItem) or a change to style `record` of
// the style file. Set-up reads the record into the style buffer and shows it (a new style starts
// from the template's texts); Save collects the controls into the buffer and writes it at the
// record, or at the end for a new style; Cancel writes nothing.
class StyleEditorDialog : public PatternDialog {
public:
    StyleEditorDialog(platform::Window* parent, StyleFile& file, StyleRecord& styleBuffer,
                      std::int32_t record);

    bool IsNewStyle() const { return record == NewStyleItem; }
    // After Execute() returned IDOK: the record number written.
    std::int32_t SavedRecord() const { return savedRecord; }

protected:
    void SetupWindow() override;

private:
    void Save();
    StyleRecord Collected() const;
    int CheckedIn(int firstButton) const; // 1-6, or 0 when no button of the group is checked
    void Check(int id, bool checked = true);
    bool IsChecked(int id) const;

    StyleFile& file;
    StyleRecord& styleBuffer;
    std::int32_t record;
    std::int32_t savedRecord = -1;
};
