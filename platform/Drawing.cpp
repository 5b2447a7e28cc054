#include "platform/Drawing.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

#include "platform/QtSupport.h"
#include "platform/ResourceScript.h"

namespace platform {

struct Bitmap::Impl {
    QImage image;
};

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(const Bitmap&) = default;
Bitmap& Bitmap::operator=(const Bitmap&) = default;

namespace {

Bitmap FromImage(QImage image) {
    Bitmap bitmap;
    if (!image.isNull()) {
        bitmap.impl = std::make_shared<Bitmap::Impl>();
        bitmap.impl->image = image.convertToFormat(QImage::Format_ARGB32);
    }
    return bitmap;
}

Bitmap LoadResourceImage(const std::optional<std::string>& file) {
    if (!file) {
        return {};
    }
    static std::map<std::string, Bitmap> cache;
    if (auto found = cache.find(*file); found != cache.end()) {
        return found->second;
    }
    Bitmap bitmap = FromImage(QImage(QStringLiteral(":/folian/") + QString::fromStdString(*file)));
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

Bitmap Bitmap::Load(std::string_view name) { return LoadResourceImage(Resources().FindBitmapFile(name)); }
Bitmap Bitmap::LoadIcon(std::string_view name) { return LoadResourceImage(Resources().FindIconFile(name)); }

Bitmap Bitmap::Blank(int width, int height, Colour fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ToQColor(fill));
    return FromImage(image);
}

bool Bitmap::IsNull() const { return !impl || impl->image.isNull(); }
int Bitmap::Width() const { return IsNull() ? 0 : impl->image.width(); }
int Bitmap::Height() const { return IsNull() ? 0 : impl->image.height(); }

Colour Bitmap::Pixel(int x, int y) const {
    if (IsNull() || !impl->image.valid(x, y)) {
        return {};
    }
    QRgb rgb = impl->image.pixel(x, y);
    return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QImage ImageOf(const Bitmap& bitmap) { return bitmap.IsNull() ? QImage() : bitmap.impl->image; }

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
            QPen qpen(ToQColor(pen.colour));
            qpen.setWidth(pen.width <= 1 ? 0 : pen.width); // width 0: exactly one pixel
            painter->setPen(qpen);
        }
    }
    void ApplyBackground() {
        painter->setBackgroundMode(mode == BackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        painter->setBackground(QBrush(ToQColor(background)));
    }
};

DeviceContext::DeviceContext(void* painter) : impl(std::make_unique<Impl>()) {
    impl->painter = static_cast<QPainter*>(painter);
    impl->painter->setRenderHint(QPainter::Antialiasing, false);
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
    QRect area(left, top, right - left, bottom - top);
    QBrush fill = ToQBrush(impl->brush);
    if (fill.style() != Qt::NoBrush) {
        impl->painter->fillRect(area.adjusted(1, 1, -1, -1), fill);
    }
    if (impl->pen.style != PenStyle::Null) {
        impl->painter->setBrush(Qt::NoBrush);
        impl->painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
}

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
            QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
            to -= step;
            if (to == from - step) {
                continue;
            }
        }
        impl->painter->drawLine(from, to);
    }
}

void DeviceContext::SetPixel(int x, int y, Colour colour) { impl->painter->fillRect(x, y, 1, 1, ToQColor(colour)); }

void DeviceContext::BitBlt(int x, int y, int width, int height, const Bitmap& bitmap, int sourceX, int sourceY) {
    if (bitmap.IsNull() || width <= 0 || height <= 0) {
        return;
    }
    impl->painter->drawImage(QRect(x, y, width, height), ImageOf(bitmap), QRect(sourceX, sourceY, width, height));
}

void DeviceContext::DrawBitmap(int x, int y, const Bitmap& bitmap) {
    if (!bitmap.IsNull()) {
        impl->painter->drawImage(QPoint(x, y), ImageOf(bitmap));
    }
}

void DeviceContext::DrawText(std::string_view text, const Rect& rect, unsigned format) {
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    QPen old = impl->painter->pen();
    impl->painter->setPen(ToQColor(impl->text));
    impl->painter->drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), flags, ToQt(text));
    impl->painter->setPen(old);
}

struct Canvas::Impl {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<DeviceContext> dc;
};

Canvas::Canvas(int width, int height, Colour fill) : impl(std::make_unique<Impl>()) {
    impl->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    impl->image.fill(ToQColor(fill));
    impl->painter = std::make_unique<QPainter>(&impl->image);
    impl->dc = std::make_unique<DeviceContext>(impl->painter.get());
}

Canvas::~Canvas() {
    impl->dc.reset();
    impl->painter.reset();
}

DeviceContext& Canvas::Dc() { return *impl->dc; }

Bitmap Canvas::Finish() {
    impl->dc.reset();
    impl->painter.reset();
    return FromImage(impl->image);
}

} // namespace platform
