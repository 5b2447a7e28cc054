/*
 * Turns XPM text into bitmaps and draws lines, fills, pictures and text through a QPainter.
 * Resource pictures come from a cache or through DecodeXpm, which tries a small reader first and
 * Qt second. A DeviceContext keeps its drawing state beside a painter it does not own: pen and
 * background reach the painter when they are set, brush and text colour when they are used. A
 * Canvas owns an image with its painter and context; it is drawn on through Dc() until Finish
 * takes the picture, and Dc() must not be called after that.
 */
#include "platform/Drawing.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/QtSupport.h"
#include "platform/ResourceScript.h"

namespace platform {

// Copies of a Bitmap share one Impl, so copying costs no pixels. A bitmap without an Impl is a
// null bitmap.
struct Bitmap::Impl {
    QImage image;
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(const Bitmap&) = default;
Bitmap& Bitmap::operator=(const Bitmap&) = default;

namespace {

// A null image gives a bitmap without an Impl, so a failed decode ends as a null Bitmap. Other
// images are brought to ARGB32, whatever format Qt's decoder chose.
Bitmap FromImage(QImage image) {
    Bitmap bitmap;
    if (!image.isNull()) {
        bitmap.impl = std::make_shared<Bitmap::Impl>();
        bitmap.impl->image = image.convertToFormat(QImage::Format_ARGB32);
    }
    return bitmap;
}

// The quoted strings of an XPM file, in order; comments are skipped.
std::vector<std::string_view> XpmStrings(std::string_view text) {
    std::vector<std::string_view> strings;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "/*") == 0) {
            const size_t end = text.find("*/", at + 2);
            // An unclosed comment takes the rest of the text with it, so a quote inside it does
            // not start a string.
            at = end == std::string_view::npos ? text.size() : end + 2;
        } else if (text[at] == '"') {
            const size_t end = text.find('"', at + 1);
            if (end == std::string_view::npos) {
                break; // an unterminated string: the picture is cut short
            }
            // The strings are views into text and stay valid only while its buffer lives. A
            // backslash has no special meaning: the next quote ends the string.
            strings.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            ++at;
        }
    }
    return strings;
}

// Takes one non-negative number off the front of text, so that calls in a row read a header field
// by field: "16 16 4 1" becomes " 16 4 1" after the first. The loop is needed because from_chars
// does not skip blanks. A missing, negative or overflowing number gives false.
bool ReadNumber(std::string_view& text, int& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < 0) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The colour of one colour line's "c" key: #RRGGBB or None; anything else is left to Qt.
std::optional<QRgb> XpmColour(std::string_view spec) {
    // The key counts only between two spaces or two tabs, so a c inside a longer word is passed
    // over. Both forms are three characters long, which is what key + 3 skips.
    size_t key = spec.find(" c ");
    if (key == std::string_view::npos) {
        key = spec.find("\tc\t");
    }
    if (key == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = spec.substr(key + 3);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    const size_t end = value.find_first_of(" \t");
    if (end != std::string_view::npos) {
        if (value.find_first_not_of(" \t", end) != std::string_view::npos) {
            return std::nullopt; // further keys (m, s, g): Qt weighs them
        }
        value = value.substr(0, end);
    }
    if (value.size() == 4 && (value[0] == 'N' || value[0] == 'n') && value.substr(1) == "one") {
        return QRgb(0); // transparent, as Qt reads None
    }
    if (value.size() != 7 || value[0] != '#') {
        return std::nullopt;
    }
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        if ((digits[i] = HexDigit(value[static_cast<size_t>(i) + 1])) < 0) {
            return std::nullopt;
        }
    }
    // Two hex digits make one channel: #C08000 gives 12 * 16 + 0 = 192, 8 * 16 + 0 = 128 and 0.
    // qRgb adds full alpha.
    return qRgb(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

// The pictures as the resource script's drawing tool writes them: one character a pixel and
// #RRGGBB colours. Null when the picture has another form.
QImage DecodeSimpleXpm(const std::vector<std::string_view>& strings) {
    if (strings.empty()) {
        return {};
    }
    std::string_view header = strings[0];
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // The counts are checked before anything is indexed. The strings are the header, one line for
    // each colour and one for each row, so "16 16 4 1" needs at least 1 + 4 + 16 = 21. More than
    // 256 colours would not fit the one-character keys or the table.
    if (!ReadNumber(header, width) || !ReadNumber(header, height) || !ReadNumber(header, colours) ||
        !ReadNumber(header, perPixel) || perPixel != 1 || width == 0 || height == 0 || colours == 0 ||
        colours > 256 || strings.size() < 1 + static_cast<size_t>(colours) + static_cast<size_t>(height)) {
        return {};
    }
    QRgb table[256];
    bool known[256] = {};
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = strings[static_cast<size_t>(i)];
        // The first character is the pixel's key and may itself be a space or a c, so it is cut
        // off before the colour is looked for.
        const std::optional<QRgb> colour = line.size() > 1 ? XpmColour(line.substr(1)) : std::nullopt;
        if (!colour) {
            return {};
        }
        // A plain char may be signed, and a code above 127 would then give a negative index. If
        // two lines have the same key, the later one wins.
        const auto key = static_cast<unsigned char>(line[0]);
        table[key] = *colour;
        known[key] = true;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        const std::string_view row = strings[static_cast<size_t>(1 + colours + y)];
        // A longer row is accepted and its surplus ignored; a shorter one would be read past its
        // end.
        if (row.size() < static_cast<size_t>(width)) {
            return {};
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto key = static_cast<unsigned char>(row[static_cast<size_t>(x)]);
            // The table starts uninitialised, and known tells which entries a colour line has
            // filled. A character without a colour gives the whole picture up to Qt's decoder.
            if (!known[key]) {
                return {};
            }
            line[x] = table[key];
        }
    }
    return image;
}

Bitmap LoadResourceImage(const std::optional<std::string>& file) {
    if (!file) {
        return {};
    }
    // Each file is decoded once and kept under its name until the program ends; callers get copies
    // that share the pixels.
    static std::map<std::string, Bitmap> cache;
    if (auto found = cache.find(*file); found != cache.end()) {
        return found->second;
    }
    QFile resource(QStringLiteral(":/folian/") + QString::fromStdString(*file));
    Bitmap bitmap;
    if (resource.open(QIODevice::ReadOnly)) {
        const QByteArray text = resource.readAll();
        bitmap = DecodeXpm(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    }
    // A file that could not be opened or decoded is stored too, as a null bitmap, so later calls
    // do not try it again.
    cache[*file] = bitmap;
    return bitmap;
}

Qt::BrushStyle HatchOf(HatchStyle hatch) {
    switch (hatch) {
    case HatchStyle::Horizontal:
        return Qt::HorPattern;
    case HatchStyle::Vertical:
        return Qt::VerPattern;
    case HatchStyle::ForwardDiagonal:
        return Qt::FDiagPattern;
    case HatchStyle::BackDiagonal:
        return Qt::BDiagPattern;
    case HatchStyle::Cross:
        return Qt::CrossPattern;
    case HatchStyle::DiagonalCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::HorPattern;
}

} // namespace

Bitmap DecodeXpm(std::string_view text) {
    // Every picture of the program is XPM text. Decoding it here spares the start-up Qt's
    // image reader, which would load every image format plug-in to ask it about the file.
    const std::vector<std::string_view> strings = XpmStrings(text);
    QImage image = DecodeSimpleXpm(strings);
    if (image.isNull() && !strings.empty()) {
        // Other forms (several characters a pixel, named colours) go to Qt's own decoder.
        std::vector<std::string> copies(strings.begin(), strings.end());
        // Qt takes null-terminated strings, which views into the file are not. The copies must
        // outlive this list, whose pointers lead into them.
        std::vector<const char*> lines;
        for (const std::string& copy : copies) {
            lines.push_back(copy.c_str());
        }
        // Qt reads as many strings as the header promises: a short picture is not handed over.
        std::string_view header = strings[0];
        int width = 0, height = 0, colours = 0, perPixel = 0;
        // For example, "32 32 300 2" promises 1 + 300 + 32 = 333 strings. ReadNumber refuses
        // negative numbers, so the casts to size_t cannot wrap.
        if (ReadNumber(header, width) && ReadNumber(header, height) && ReadNumber(header, colours) &&
            ReadNumber(header, perPixel) &&
            copies.size() >= 1 + static_cast<size_t>(colours) + static_cast<size_t>(height)) {
            image = QImage(lines.data());
        }
    }
    return FromImage(std::move(image));
}

Bitmap Bitmap::Load(std::string_view name) {
    return LoadResourceImage(Resources().FindBitmapFile(name));
}
Bitmap Bitmap::LoadIcon(std::string_view name) {
    return LoadResourceImage(Resources().FindIconFile(name));
}

// A width or height of zero or less makes a null QImage, and so a null bitmap.
Bitmap Bitmap::Blank(int width, int height, Colour fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ToQColor(fill));
    return FromImage(image);
}

bool Bitmap::IsNull() const {
    return !impl || impl->image.isNull();
}
int Bitmap::Width() const {
    return IsNull() ? 0 : impl->image.width();
}
int Bitmap::Height() const {
    return IsNull() ? 0 : impl->image.height();
}

// Alpha is dropped, so a None pixel, stored as 0, reads as black. A null bitmap or a place outside
// the picture gives a default Colour.
Colour Bitmap::Pixel(int x, int y) const {
    if (IsNull() || !impl->image.valid(x, y)) {
        return {};
    }
    QRgb rgb = impl->image.pixel(x, y);
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Cheap to call for each drawing: QImage shares its pixels until one of the copies is written to.
QImage ImageOf(const Bitmap& bitmap) {
    return bitmap.IsNull() ? QImage() : bitmap.impl->image;
}

Brush Brush::Solid(Colour colour) {
    Brush brush;
    brush.kind = Kind::Solid;
    brush.colour = colour;
    return brush;
}

Brush Brush::Hatched(HatchStyle hatch, Colour colour) {
    Brush brush;
    brush.kind = Kind::Hatched;
    brush.hatch = hatch;
    brush.colour = colour;
    return brush;
}

Brush Brush::Pattern(const Bitmap& bitmap) {
    Brush brush;
    brush.kind = Kind::Pattern;
    brush.pattern = bitmap;
    return brush;
}

// A hollow brush and a pattern without a picture both become NoBrush, which paints nothing and
// which Rectangle tests for.
QBrush ToQBrush(const Brush& brush) {
    switch (brush.kind) {
    case Brush::Kind::Hollow:
        return QBrush(Qt::NoBrush);
    case Brush::Kind::Solid:
        return QBrush(ToQColor(brush.colour));
    case Brush::Kind::Hatched:
        return QBrush(ToQColor(brush.colour), HatchOf(brush.hatch));
    case Brush::Kind::Pattern:
        return brush.pattern.IsNull() ? QBrush(Qt::NoBrush) : QBrush(ImageOf(brush.pattern));
    }
    return QBrush(Qt::NoBrush);
}

Brush GetStockBrush(StockBrush which) {
    switch (which) {
    case StockBrush::White:
        return Brush::Solid(Rgb(255, 255, 255));
    case StockBrush::LightGrey:
        return Brush::Solid(Rgb(192, 192, 192));
    case StockBrush::Grey:
        return Brush::Solid(Rgb(128, 128, 128));
    case StockBrush::DarkGrey:
        return Brush::Solid(Rgb(64, 64, 64));
    case StockBrush::Black:
        return Brush::Solid(Rgb(0, 0, 0));
    case StockBrush::Hollow:
        return Brush::Hollow();
    }
    return Brush::Hollow();
}

Colour GetSystemColour(SystemColour which) {
    switch (which) {
    case SystemColour::Window:
        return Rgb(255, 255, 255);
    case SystemColour::WindowText:
        return Rgb(0, 0, 0);
    case SystemColour::GrayText:
        return Rgb(128, 128, 128);
    case SystemColour::ButtonFace:
        return Rgb(192, 192, 192);
    }
    return Rgb(0, 0, 0);
}

// The setters return the old value from these fields, so that a caller can select it back
// afterwards. The painter belongs to the context's creator and must outlive the context.
struct DeviceContext::Impl {
    QPainter* painter = nullptr;
    Pen pen;
    Brush brush = Brush::Solid(Rgb(255, 255, 255));
    BackgroundMode mode = BackgroundMode::Opaque;
    Colour text = Rgb(0, 0, 0);
    Colour background = Rgb(255, 255, 255);

    void ApplyPen() {
        if (pen.style == PenStyle::Null) {
            painter->setPen(Qt::NoPen);
        } else {
            // Widths are in the window's pixels, which a high-density screen makes two or more of
            // its own: a hairline would thin the frames and bevels against the pictures.
            QPen qpen(ToQColor(pen.colour));
            // Qt takes a width of 0 as a hairline whatever the scale, so it is raised to 1.
            qpen.setWidth(std::max(pen.width, 1));
            qpen.setCosmetic(false);
            painter->setPen(qpen);
        }
    }
    void ApplyBackground() {
        painter->setBackgroundMode(mode == BackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        painter->setBackground(QBrush(ToQColor(background)));
    }
};

DeviceContext::DeviceContext(void* painter) : impl(std::make_unique<Impl>()) {
    // The pointer must be a QPainter already active on its device, since the pixel ratio is read
    // from that device below.
    impl->painter = static_cast<QPainter*>(painter);
    impl->painter->setRenderHint(QPainter::Antialiasing, false);
    // Pictures are drawn in the window's pixels. Whole multiples of a screen's pixels keep them
    // sharp by repeating each pixel; other scales would repeat some and not others.
    const QPaintDevice* device = impl->painter->device();
    const qreal scale = device ? device->devicePixelRatioF() : 1.0;
    // A scale of 2.0 equals its floor and leaves smoothing off; 1.5 differs from 1 and turns it
    // on.
    impl->painter->setRenderHint(QPainter::SmoothPixmapTransform, scale != std::floor(scale));
    impl->ApplyPen();
    impl->ApplyBackground();
}

DeviceContext::~DeviceContext() = default;

Pen DeviceContext::SelectPen(const Pen& pen) {
    Pen old = impl->pen;
    impl->pen = pen;
    impl->ApplyPen();
    return old;
}

// There is nothing to apply here: Rectangle converts the brush each time it fills.
Brush DeviceContext::SelectBrush(const Brush& brush) {
    Brush old = impl->brush;
    impl->brush = brush;
    return old;
}

BackgroundMode DeviceContext::SetBackgroundMode(BackgroundMode mode) {
    BackgroundMode old = impl->mode;
    impl->mode = mode;
    impl->ApplyBackground();
    return old;
}

// The colour is only stored; DrawText hands it to the painter for the length of one call.
Colour DeviceContext::SetTextColour(Colour colour) {
    Colour old = impl->text;
    impl->text = colour;
    return old;
}

Colour DeviceContext::SetBackgroundColour(Colour colour) {
    Colour old = impl->background;
    impl->background = colour;
    impl->ApplyBackground();
    return old;
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    // The rectangle covers left..right-1 and top..bottom-1; the pen draws its edge inside.
    if (right - left < 1 || bottom - top < 1) {
        return;
    }
    // With left 10 and right 20 the area covers pixels 10..19 and the fill 11..18. The frame below
    // runs from 10.5 to 19.5, so a pen one pixel wide covers pixels 10 and 19 whole.
    QRect area(left, top, right - left, bottom - top);
    QBrush fill = ToQBrush(impl->brush);
    if (fill.style() != Qt::NoBrush) {
        impl->painter->fillRect(area.adjusted(1, 1, -1, -1), fill);
    }
    if (impl->pen.style != PenStyle::Null) {
        // The inside is painted already, so drawRect must draw the frame alone.
        impl->painter->setBrush(Qt::NoBrush);
        impl->painter->drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    }
}

// Fills without a frame and uses neither the selected pen nor the selected brush.
void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    impl->painter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQBrush(brush));
}

void DeviceContext::Polyline(const std::vector<Point>& points) {
    // Like the window system's polyline, the last point itself is not drawn.
    if (points.size() < 2 || impl->pen.style == PenStyle::Null) {
        return;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        QPoint from(points[i - 1].x, points[i - 1].y);
        QPoint to(points[i].x, points[i].y);
        if (i == points.size() - 1) {
            // The step is the last segment's direction, -1, 0 or 1 on each axis. From (0,0) to
            // (5,0) it is (1,0), so the line stops at (4,0).
            QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
            to -= step;
            // This holds only when the last two points coincide, and then there is nothing to
            // draw.
            if (to == from - step) {
                continue;
            }
        }
        // Through the pixels' centres, so that a line covers its pixels whole at any scale.
        impl->painter->drawLine(QLineF(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5)));
    }
}

void DeviceContext::SetPixel(int x, int y, Colour colour) {
    impl->painter->fillRect(x, y, 1, 1, ToQColor(colour));
}

void DeviceContext::BitBlt(int x, int y, int width, int height, const Bitmap& bitmap, int sourceX,
                           int sourceY) {
    if (bitmap.IsNull() || width <= 0 || height <= 0) {
        return;
    }
    // Source and target have the same width and height, so the bitmap is not stretched in the
    // context's coordinates.
    impl->painter->drawImage(QRect(x, y, width, height), ImageOf(bitmap),
                             QRect(sourceX, sourceY, width, height));
}

void DeviceContext::DrawBitmap(int x, int y, const Bitmap& bitmap) {
    if (!bitmap.IsNull()) {
        impl->painter->drawImage(QPoint(x, y), ImageOf(bitmap));
    }
}

void DeviceContext::DrawText(std::string_view text, const Rect& rect, unsigned format) {
    int flags = 0;
    // DT_CENTER wins when DT_RIGHT is set as well; with neither, the text is aligned left.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    // Qt draws text with the pen. The selected pen has to come back afterwards, or the next
    // Rectangle or Polyline would be drawn in the text colour.
    QPen old = impl->painter->pen();
    impl->painter->setPen(ToQColor(impl->text));
    impl->painter->drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), flags, ToQt(text));
    impl->painter->setPen(old);
}

// The order of the members matters: the last is destroyed first, so the context goes before the
// painter it uses, and the painter before its image.
struct Canvas::Impl {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<DeviceContext> dc;
};

Canvas::Canvas(int width, int height, Colour fill, double scale) : impl(std::make_unique<Impl>()) {
    scale = scale > 0 ? scale : 1.0;
    // A canvas of 100 by 40 at scale 1.5 gets 150 by 60 pixels but is still drawn on in
    // coordinates of 100 by 40. Each side has at least one pixel, because Qt cannot paint on a
    // null image.
    impl->image = QImage(std::max(static_cast<int>(std::lround(width * scale)), 1),
                         std::max(static_cast<int>(std::lround(height * scale)), 1), QImage::Format_ARGB32);
    // The ratio has to be set before the painter starts, which takes its scaling from the image;
    // the DeviceContext reads it too.
    impl->image.setDevicePixelRatio(scale);
    impl->image.fill(ToQColor(fill));
    impl->painter = std::make_unique<QPainter>(&impl->image);
    impl->dc = std::make_unique<DeviceContext>(impl->painter.get());
}

Canvas::~Canvas() {
    impl->dc.reset();
    impl->painter.reset();
}

DeviceContext& Canvas::Dc() {
    return *impl->dc;
}

Bitmap Canvas::Finish() {
    // Painting has to end before the image is changed and handed out, and the context goes first
    // because it points to the painter.
    impl->dc.reset();
    impl->painter.reset();
    impl->image.setDevicePixelRatio(1.0); // the picture is its pixels
    // The bitmap has the scaled size: the canvas of 100 by 40 at 1.5 gives one of 150 by 60.
    return FromImage(impl->image);
}

} // namespace platform
