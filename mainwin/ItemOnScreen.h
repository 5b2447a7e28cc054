#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/ReferenceRecord.h"
#include "store/ReferenceStore.h"

namespace platform {
class Window;
}

// The item the main window shows: the session's CurrentRecord in Authors (111), Title (112), the
// source line (113) and Abstract (114), the counters (660, 661), and the texts as the user last saw
// them unchanged, against which a change is told.
class ItemOnScreen {
public:
    ItemOnScreen(platform::Window& window, const ReferenceStore& store) : window(window), store(store) {}

    // CurrentRecord in the controls, remembered as unchanged.
    void ShowTexts();
    // The texts of the controls as they are now, remembered as the item unchanged. `blank`: the
    // empty item of New Item or the start-up.
    void Remember(bool blank = false);
    // The counters: record CurrentIndex of the file's count, "NEW" for the new item.
    void ShowCounters();
    void ShowPendingCounters();
    // The controls emptied for a new item, which keeps the source of the record shown before.
    void ShowEmpty();
    void ShowSourceLine(std::string_view text);

    // The user edited Authors, Title or Abstract: changes that are not yet in CurrentRecord.
    bool TextsChanged() const;
    // The texts, or the source through Citation Source, changed since the item was remembered.
    bool Changed() const { return TextsChanged() || sourceChanged; }
    // Remembered as the empty item of New Item or the start-up.
    bool Blank() const { return blank; }

    // CurrentRecord with the texts the user typed, and how many of the typed characters their
    // fields cannot keep as they were.
    ReferenceRecord WithTexts() const;
    std::size_t ReplacedInTexts() const;
    // After a save: the controls that do not show their field as stored take the stored text.
    void ShowStoredTexts();

private:
    platform::Window& window;
    const ReferenceStore& store;
    // The record and the three texts read back from their controls, whether Citation Source has
    // changed the record since, and whether the item started empty.
    ReferenceRecord record;
    std::string authors, title, abstract;
    bool sourceChanged = false;
    bool blank = false;
};
