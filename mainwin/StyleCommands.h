#pragma once

#include <cstdint>

class MainWindow;
class Session;
namespace platform {
class ComboBox;
}

// The "Journal Style" box and the Style Editor: loading the style list at start-up, choosing a
// style, and command 402 "Edit Style...".
class StyleCommands {
public:
    StyleCommands(MainWindow& window, Session& session);

    void EditStyle();

private:
    platform::ComboBox& StyleBox();
    void LoadStyles();
    void ChooseStyle();
    void ShowSavedStyle(std::int32_t record, bool isNew);

    MainWindow& window;
    Session& session;
};
