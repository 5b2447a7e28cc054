#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/QtSupport.h"

namespace platform::clipboard {

namespace {
// Word processors read RTF under either name.
const QStringList rtfTypes = {QStringLiteral("text/rtf"), QStringLiteral("text/richtext")};
} // namespace

void Put(const std::vector<std::pair<std::string, std::string>>& formats) {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats) {
        if (format == TextFormat) {
            data->setText(ToQt(bytes));
        } else if (format == RtfFormat) {
            for (const QString& type : rtfTypes) {
                data->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
            }
        } else {
            data->setData(QStringLiteral("application/x-folianex-") + QString::fromStdString(format),
                          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> Get(std::string_view format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        return std::nullopt;
    }
    if (format == TextFormat) {
        return data->hasText() ? std::optional<std::string>(FromQt(data->text())) : std::nullopt;
    }
    QStringList types = format == RtfFormat ? rtfTypes
                                            : QStringList{QStringLiteral("application/x-folianex-") +
                                                          QString::fromStdString(std::string(format))};
    for (const QString& type : types) {
        if (data->hasFormat(type)) {
            return data->data(type).toStdString();
        }
    }
    return std::nullopt;
}

} // namespace platform::clipboard
