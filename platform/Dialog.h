#pragma once

#include <string>

#include "platform/Window.h"

namespace platform {

// A window whose contents come from a dialog template: controls at their dialog-unit places,
// converted from the template's font. Modeless with Create(), modal with Execute().
class Dialog : public Window {
public:
    Dialog(Window* parent, std::string templateName);
    ~Dialog() override;

    const std::string& TemplateName() const { return templateName; }

    // Builds the window from its template and runs SetupWindow; it stays until destroyed.
    void Create();
    // Builds the window, runs it modally and destroys it; returns the id given to EndDialog.
    int Execute();
    void EndDialog(int result);
    bool IsModal() const { return modal; }
    bool HasEnded() const { return ended; }
    int Result() const { return result; }

    // What the user does: presses the button with this id (a push button's click).
    void PressButton(int id);

protected:
    LResult DefaultHandling(const Message& message) override;

private:
    std::string templateName;
    bool modal = false;
    bool ended = false;
    int result = 0;
};

} // namespace platform
