#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/Drawing.h"

// The base of every dialog and dialog window of the program but the main window: static texts
// and buttons stand transparently on a pattern made from the bitmap "BITBACK"; edit controls are
// white with dark blue text.
// Edit controls of every window: white, with dark blue text.
void UseEditColours(platform::ControlColours& colours);

class PatternDialog : public platform::Dialog {
public:
    PatternDialog(platform::Window* parent, std::string resourceName);

    const platform::Brush& PatternBrush() const { return patternBrush; }

private:
    platform::LResult ControlColours(const platform::Message& message);

    platform::Bitmap pattern;
    platform::Brush patternBrush;
};
