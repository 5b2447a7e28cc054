#pragma once

#include <cstdint>
#include <string>

#include "platform/Drawing.h"
#include "platform/Window.h"

// A picture button of the main window: an owner-drawn button of the template that paints its
// bitmap inside a bevelled frame and reports the mouse passing over it to its window.
class BitmapButton {
public:
    BitmapButton(platform::Window& parent, std::uint16_t id, std::string bitmapName);

    std::uint16_t Id() const { return id; }
    const platform::Bitmap& Picture() const { return bitmap; }

    // Binds to the control of that id once the window exists.
    void Bind();
    void Draw(const platform::DrawItemInfo& item) const;

private:
    platform::Window& parent;
    std::uint16_t id;
    platform::Bitmap bitmap;
};
