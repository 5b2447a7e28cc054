#pragma once

#include "dialogs/PatternDialog.h"

// The About box: the product, what it is for, its version.
class AboutDialog : public PatternDialog {
public:
    explicit AboutDialog(platform::Window* parent) : PatternDialog(parent, "ABOUT") {}
};
