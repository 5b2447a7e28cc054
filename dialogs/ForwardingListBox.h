#pragma once

#include "platform/Control.h"
#include "platform/Window.h"

// A list box that hands right-button clicks to its window, which opens its pop-up menu.
class ForwardingListBox {
public:
    // Binds to the list box with this id; the window must have been created.
    ForwardingListBox(platform::Window& parent, int id);

    platform::ListBox& Control() const { return listBox; }

private:
    platform::ListBox& listBox;
};
