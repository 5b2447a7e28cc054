#include "dialogs/TextExportDialog.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/Profile.h"

namespace {

constexpr std::string_view ProfileSection = "Folianex";
constexpr std::string_view ProfileKey = "ExportEncoding";

// The items of the choice, in the order of TextEncoding; also the profile's values.
constexpr std::string_view EncodingNames[] = {"Windows-1252", "UTF-8"};

int IndexOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? 1 : 0;
}

} // namespace

TextEncoding RememberedExportEncoding() {
    const std::string value = platform::GetProfileString(ProfileSection, ProfileKey, EncodingNames[0]);
    // Written by hand, the value may come in any case; anything else is the records' own encoding.
    const bool utf8 =
        value.size() == EncodingNames[1].size() &&
        std::equal(value.begin(), value.end(), EncodingNames[1].begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    return utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

TextExportDialog::TextExportDialog(platform::Window* owner, std::string initialText,
                                   DefaultExtension withExtension)
    : ExtensionSaveDialog(owner, std::move(initialText), withExtension) {
    OfferChoice("&Encoding:", {std::string(EncodingNames[0]), std::string(EncodingNames[1])},
                IndexOf(RememberedExportEncoding()));
}

std::optional<std::string> TextExportDialog::Run() {
    std::optional<std::string> path = ExtensionSaveDialog::Run();
    if (path) {
        // A profile that cannot be written costs only the choice next time, not the export.
        platform::WriteProfileString(ProfileSection, ProfileKey, EncodingNames[IndexOf(Encoding())]);
    }
    return path;
}

TextEncoding TextExportDialog::Encoding() const {
    return Chosen() == 1 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}
