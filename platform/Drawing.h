#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Pens, brushes, bitmaps and the device context that windows paint with.
namespace platform {

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
constexpr Colour Rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

enum class SystemColour { Window, WindowText, GrayText, ButtonFace };
Colour GetSystemColour(SystemColour which);

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// An image loaded from the resources (or made in memory). Copies share the pixels.
class Bitmap {
public:
    Bitmap();
    ~Bitmap();
    Bitmap(const Bitmap&);
    Bitmap& operator=(const Bitmap&);

    // A bitmap or icon resource by name, matched without regard to case; null if there is none.
    static Bitmap Load(std::string_view name);
    static Bitmap LoadIcon(std::string_view name);
    static Bitmap Blank(int width, int height, Colour fill);

    bool IsNull() const;
    int Width() const;
    int Height() const;
    Colour Pixel(int x, int y) const;

    struct Impl;
    std::shared_ptr<Impl> impl;
};

// A picture from the text of an XPM file, the form of the program's pictures; null if the text
// is not a picture.
Bitmap DecodeXpm(std::string_view text);

enum class PenStyle { Solid, Null };
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour;
};

enum class HatchStyle { Horizontal, Vertical, ForwardDiagonal, BackDiagonal, Cross, DiagonalCross };

class Brush {
public:
    enum class Kind { Hollow, Solid, Hatched, Pattern };
    Brush() = default; // hollow
    static Brush Solid(Colour colour);
    static Brush Hatched(HatchStyle hatch, Colour colour);
    static Brush Pattern(const Bitmap& bitmap);
    static Brush Hollow() { return Brush(); }

    Kind kind = Kind::Hollow;
    Colour colour;
    HatchStyle hatch = HatchStyle::Horizontal;
    Bitmap pattern;
};

enum class StockBrush { White, LightGrey, Grey, DarkGrey, Black, Hollow };
Brush GetStockBrush(StockBrush which);

enum class BackgroundMode { Transparent = 1, Opaque = 2 };

// DrawText formats.
enum : unsigned {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_SINGLELINE = 0x0020,
    DT_WORDBREAK = 0x0010,
    DT_NOPREFIX = 0x0800,
};

// Draws onto a window, a control or a bitmap; pens, brushes and modes selected into it are
// values, so nothing has to be deleted afterwards. Texts are Windows-1252.
class DeviceContext {
public:
    explicit DeviceContext(void* painter); // the platform's painter
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    BackgroundMode SetBackgroundMode(BackgroundMode mode);
    Colour SetTextColour(Colour colour);
    Colour SetBackgroundColour(Colour colour);

    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const Rect& rect, const Brush& brush);
    void Polyline(const std::vector<Point>& points);
    void SetPixel(int x, int y, Colour colour);
    // Copies width x height pixels of the bitmap from (sourceX, sourceY) to (x, y), unscaled.
    void BitBlt(int x, int y, int width, int height, const Bitmap& bitmap, int sourceX = 0, int sourceY = 0);
    void DrawText(std::string_view text, const Rect& rect, unsigned format);
    void DrawBitmap(int x, int y, const Bitmap& bitmap);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A bitmap in memory to draw on, for pictures made by the program and for tests of drawing code.
// Drawing is in its width x height; scale gives it that many pixels for each, as a high-density
// screen does, and the finished picture has the pixels.
class Canvas {
public:
    Canvas(int width, int height, Colour fill, double scale = 1.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    DeviceContext& Dc();
    // Ends the drawing and returns the picture; the canvas is not drawn on afterwards.
    Bitmap Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// WM_DRAWITEM: lParam points at this.
enum : int { ODT_BUTTON = 4 };
enum : unsigned { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : unsigned { ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_FOCUS = 0x10 };
struct DrawItemInfo {
    int controlType = ODT_BUTTON;
    int controlId = 0;
    unsigned action = ODA_DRAWENTIRE;
    unsigned state = 0;
    DeviceContext* dc = nullptr;
    Rect rect;
};

// WM_CTLCOLOR: wParam points at this, lParam carries the control's handle and its type, as
// MakeControlLParam(handle, type). A handler sets the colours and the brush and returns non-zero;
// a window that does not answer gets the default look.
enum : int {
    CTLCOLOR_EDIT = 1,
    CTLCOLOR_LISTBOX = 2,
    CTLCOLOR_BTN = 3,
    CTLCOLOR_DLG = 4,
    CTLCOLOR_STATIC = 6
};
struct ControlColours {
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    bool textColourSet = false;
    Colour textColour;
    bool backgroundColourSet = false;
    Colour backgroundColour;
    Brush brush;

    void SetTextColour(Colour c) {
        textColour = c;
        textColourSet = true;
    }
    void SetBackgroundColour(Colour c) {
        backgroundColour = c;
        backgroundColourSet = true;
    }
};

// WM_PAINT: wParam points at the DeviceContext for the window's client area.

} // namespace platform
