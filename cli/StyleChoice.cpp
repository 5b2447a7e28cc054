/*
 * Opens a style file and settles, as a record number, which of its styles a command works with.
 */
#include "cli/StyleChoice.h"

#include "cli/CliSupport.h"
#include "styles/StyleList.h"
#include "styles/StyleMessages.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

void OpenStyleFile(StyleFile& file, const std::string& path, FileAccess access) {
    // Only a file that does not exist gets the hint about style-add; a path that fails for another
    // reason goes on to the checks below.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        Fail(path, "no such style file (style-add makes one; --styles names another)");
    CheckWholeRecords(path, StyleRecordSize, "style file");
    if (!file.OpenExisting(path, access))
        FailToOpen(path, access);
}

std::int32_t FindStyle(const StyleFile& file, const std::string& utf8Name) {
    const std::optional<std::int32_t> number = FindStyleByName(file, RecordText(utf8Name));
    if (!number)
        Fail(file.Path(), "no style named \"" + utf8Name + "\"");
    return *number;
}

std::int32_t ChooseStyle(const StyleFile& file, const std::optional<std::string>& utf8Name,
                         StyleRecord& styleBuffer) {
    // Loaded even when a name is given, because the header promises callers that styleBuffer is
    // left as loading the list leaves it.
    const StyleList list = LoadStyleList(file, styleBuffer);
    if (utf8Name)
        return FindStyle(file, *utf8Name);
    if (!IsStyleRecordNumber(list.currentStyle))
        Fail(file.Path(), std::string(ChooseStyleMessage.text) +
                              " No style's name begins with DEFAULT: name one with --style.");
    return list.currentStyle;
}
