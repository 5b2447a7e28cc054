/*
 * Converts text, paths and colours between the program's own types and Qt's, and catches errors at
 * the border. Program text is Windows-1252 and reaches QString by way of UTF-8, while file paths
 * use the local 8-bit encoding, so the two pairs of functions must not be mixed.
 */
#include "platform/QtSupport.h"

#include <QColor>

#include <exception>

#include "platform/Application.h"
#include "store/Windows1252.h"

namespace platform {

QString ToQt(std::string_view ansi) {
    std::string utf8 = Windows1252ToUtf8(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return Utf8ToWindows1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString ToQtPath(std::string_view nativePath) {
    return QString::fromLocal8Bit(nativePath.data(), static_cast<qsizetype>(nativePath.size()));
}

std::string FromQtPath(const QString& path) {
    return path.toLocal8Bit().toStdString();
}

QString TitleFor(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral(" ") : caption;
}
// A caption that really is one blank also comes back empty, since both give the same title.
QString CaptionOf(const QString& title) {
    return title == QStringLiteral(" ") ? QString() : title;
}

QColor ToQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        Application::ReportFatalError(error.what());
    } catch (...) {
        Application::ReportFatalError("An unexpected error ended the program.");
    }
}

} // namespace platform
