#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/Application.h"
#include "platform/QtSupport.h"
#include "store/ReplacementFile.h"

namespace platform::clipboard {

namespace {
// Word processors read RTF under either name.
const QStringList rtfTypes = {QStringLiteral("text/richtext"), QStringLiteral("text/rtf")};

// Without a display the window system's clipboard lives in one process only. A file in the private
// runtime directory stands in for it, so that a second process (a DDE client) sees what we put.
bool UsesStore() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The path is empty when there is no private runtime folder; WriteStore then writes nothing and
// ReadStore returns no formats.
std::string StorePath() {
    std::string directory = Application::RuntimeDirectory();
    return directory.empty() ? std::string() : directory + "/clipboard";
}

using Formats = std::vector<std::pair<std::string, std::string>>;

// Each format as "name\nlength\nbytes".
void WriteStore(const Formats& formats) {
    const std::string path = StorePath();
    if (path.empty()) {
        return;
    }
    std::string bytes;
    for (const auto& [format, data] : formats) {
        bytes += format + "\n" + std::to_string(data.size()) + "\n" + data;
    }
    // Readers see the old contents or the new, never half. A store that cannot be written leaves
    // the clipboard as other processes saw it last.
    try {
        ReplacementFile file(path, {.newFileMode = 0600, .faultsApply = false});
        file.Write(bytes);
        file.Commit();
    } catch (const FileError&) {
    }
}

Formats ReadStore() {
    Formats formats;
    const std::string path = StorePath();
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        return formats;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t nameEnd = bytes.find('\n', at);
        // A missing first line break is passed on as npos, so the one test below catches both
        // cases.
        const std::size_t lengthEnd = nameEnd == std::string::npos ? nameEnd : bytes.find('\n', nameEnd + 1);
        if (lengthEnd == std::string::npos) {
            break;
        }
        std::size_t length = 0;
        auto [end, error] = std::from_chars(bytes.data() + nameEnd + 1, bytes.data() + lengthEnd, length);
        // The digits must fill the whole line, so "5x" is refused. The length is compared with the
        // bytes left rather than added to the position, which a huge length could make overflow.
        if (error != std::errc() || end != bytes.data() + lengthEnd ||
            length > bytes.size() - lengthEnd - 1) {
            break; // a damaged store counts from there on as empty
        }
        formats.emplace_back(bytes.substr(at, nameEnd - at), bytes.substr(lengthEnd + 1, length));
        // For "CF_TEXT\n5\nab\ncd" nameEnd is 7 and lengthEnd is 9, so the data is bytes 10 to 14
        // and the next name would start at 15.
        at = lengthEnd + 1 + length;
    }
    return formats;
}

// Kept for comparing addresses only; the clipboard owns the object and may delete it, so it must
// not be dereferenced.
const QMimeData* lastPut = nullptr;

// Text that an edit control cuts or copies goes to the window system's clipboard; the store
// follows it so that Get and other processes see it too.
void FollowEditControls() {
    // Put and Get both call this each time; the flag keeps a second listener from being connected.
    static bool following = false;
    if (following || !UsesStore()) {
        return;
    }
    following = true;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data != lastPut && data->hasText()) {
            WriteStore({{std::string(TextFormat), FromQt(data->text())}});
        }
    });
}

} // namespace

void Put(const std::vector<std::pair<std::string, std::string>>& formats) {
    FollowEditControls();
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats) {
        if (format == TextFormat) {
            data->setText(ToQt(bytes));
        } else if (format == RtfFormat) {
            // The same bytes go under both names, so a reader that knows just one of them finds
            // the text.
            for (const QString& type : rtfTypes) {
                data->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
            }
        } else {
            // Get builds the same private type name from the format; the two must stay alike or
            // such data is not found again.
            data->setData(QStringLiteral("application/x-folianex-") + QString::fromStdString(format),
                          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    // This has to come before setMimeData, which can emit dataChanged while it runs; the listener
    // then already knows the data as Put's own.
    lastPut = data;
    QGuiApplication::clipboard()->setMimeData(data);
    if (UsesStore()) {
        WriteStore(formats);
    }
}

std::optional<std::string> Get(std::string_view format) {
    FollowEditControls();
    // The file alone decides here: a format missing from it is reported as absent, without asking
    // Qt.
    if (UsesStore()) {
        for (const auto& [name, bytes] : ReadStore()) {
            if (name == format) {
                return bytes;
            }
        }
        return std::nullopt;
    }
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
    // The types are tried in their listed order, and the first one present supplies the data.
    for (const QString& type : types) {
        if (data->hasFormat(type)) {
            return data->data(type).toStdString();
        }
    }
    return std::nullopt;
}

} // namespace platform::clipboard
